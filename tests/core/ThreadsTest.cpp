// Independent scenes on several threads at once, each thread with its own loader and
// processors: loading, processing, saving, building the MESH graph, splitting it into
// components and releasing. Each thread's results must be those of a run alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "orvex/core/detail/ParsingPool.h"
#include "orvex/kernel/Cloner.h"
#include "orvex/kernel/MemReleaser.h"
#include "orvex/kernel/X3DProcessor.h"
#include "orvex/mesh/ConnectedComComputer.h"
#include "orvex/mesh/Core.h"
#include "orvex/mesh/Mesh.h"
#include "orvex/mesh/MeshBuilder.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/Geometry3D.h"
#include "orvex/x3d/Text.h"
#include "orvex/x3d/io/FileValidator.h"
#include "orvex/x3d/io/Loader.h"
#include "orvex/x3d/io/SceneSaver.h"
#include "orvex/x3d/processors/BBoxUpdater.h"
#include "orvex/x3d/processors/CoordMerger.h"
#include "orvex/x3d/processors/WorldCoordTranslator.h"
#include "support/GraphCompare.h"
#include "support/TestSupport.h"

using namespace Orvex;

namespace {

enum class Reader { fast, xerces };

std::unique_ptr<X3DLoader> makeLoader(Reader reader) {
    if (reader == Reader::fast) return std::make_unique<X3D::FastLoader>();
    return std::make_unique<X3D::Loader>();
}

// Where the tests write: by full path, in the directory the test started in.
std::filesystem::path const startDirectory = std::filesystem::current_path();

std::string savePath(std::string const& name) { return (startDirectory / name).string(); }

// Runs `work(thread)` on `threads` threads at once and waits for them all. Each thread
// deletes the shared processors and loaders it took before it ends.
void onThreads(int threads, std::function<void(int)> const& work) {
    std::atomic<int> waiting{threads};
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t) {
        running.emplace_back([&, t] {
            // Start together, so that the threads overlap from the first node on.
            --waiting;
            while (waiting.load() > 0) std::this_thread::yield();
            work(t);
            X3DProcessor::removeAllInstances();
            X3DLoader::removeAllInstances();
        });
    }
    for (std::thread& t : running) t.join();
}

// Shapes with a mesh and faces of the meshes in a MESH graph.
std::string meshCensus(X3DAbstractNode* root) {
    auto const counts = OrvexTest::meshCensus(root);
    return std::to_string(counts.first) + " shapes, " + std::to_string(counts.second) + " faces";
}

// Everything one thread does with one file, as text to compare with a run alone: the
// loaded graph, the validation, the copy, the merged and flattened copy with its boxes as
// saved, and the components of the MESH graph.
std::string workOn(std::string const& path, Reader reader, std::string const& saveAs) {
    std::unique_ptr<X3DLoader> loader = makeLoader(reader);
    X3D::Scene* root = loader->load(path.c_str(), false);
    if (!root) return "not loadable";
    std::ostringstream out;
    out << OrvexTest::nodesOf(root).size() << " nodes";

    X3D::FileValidator validator;
    out << (validator.validate(root) ? ", valid" : ", invalid");

    Cloner cloner;
    auto* copy = dynamic_cast<X3D::Scene*>(cloner.clone(root, true));
    if (copy) {
        std::string const difference = OrvexTest::graphDifference(root, copy);
        out << (difference.empty() ? ", copied" : ", copy differs: " + difference);
        X3D::CoordMerger().merge(copy);
        X3D::WorldCoordTranslator().translate(copy);
        X3D::BBoxUpdater().update(copy, true);
        X3D::SceneSaver saver;
        out << (saver.saveAs(copy, saveAs) ? "\n" + OrvexTest::readFile(saveAs) : "\nnot saved");
    }

    X3D::LibraryMeshBuilder builder;
    MESH::X3DNode* mesh = builder.build(root);
    if (mesh) {
        MESH::ConnectedComComputer computer;
        computer.compute(mesh);
        out << "\n" << meshCensus(mesh);
    }

    MemReleaser releaser;
    releaser.release(mesh);
    releaser.release(copy);
    releaser.release(root);
    return out.str();
}

// Shared nodes, transforms to flatten, points to merge, a primitive and a broken index.
std::string const smallScene = OrvexTest::scene(R"(
  <Transform DEF='left' translation='-2 0 0' scale='2 1 1'>
    <Shape DEF='quad'><Appearance><Material diffuseColor='1 0 0'/></Appearance>
      <IndexedFaceSet coordIndex='0 1 2 3 -1 4 5 6 -1 7 8 9 -1'>
        <Coordinate point='0 0 0 1 0 0 1 1 0 0 1 0 0 0 0 1 0 0 5 5 5 7 7 7 8 8 8 9 9 9'/>
      </IndexedFaceSet></Shape>
  </Transform>
  <Transform translation='2 0 0' rotation='0 1 0 1.5'>
    <Shape USE='quad'/>
    <Group><Shape><Box size='1 2 3'/></Shape></Group>
  </Transform>
  <Shape><IndexedFaceSet coordIndex='0 1 7 -1'><Coordinate point='0 0 0 1 0 0 0 1 0'/>
  </IndexedFaceSet></Shape>)");

struct Case {
    Reader reader;
    int threads;
};

std::string nameOf(Case const& c) {
    return (c.reader == Reader::fast ? "Fast" : "Xerces") + std::to_string(c.threads);
}

void PrintTo(Case const& c, std::ostream* os) { *os << nameOf(c); }

class ThreadsOnOneFile : public testing::TestWithParam<Case> {};

// The reported crash: threads with their own loader loading one file over and over raced
// on the type registry as nodes were made and released.
TEST_P(ThreadsOnOneFile, LoadAndReleaseThirtyTimes) {
    std::string const file = savePath("threads.x3d");
    OrvexTest::writeFile(file, smallScene);
    std::unique_ptr<X3DLoader> alone = makeLoader(GetParam().reader);
    X3D::Scene* expected = alone->load(file.c_str(), false);
    ASSERT_NE(expected, nullptr);

    std::atomic<int> good{0};
    onThreads(GetParam().threads, [&](int) {
        std::unique_ptr<X3DLoader> loader = makeLoader(GetParam().reader);
        MemReleaser releaser;
        for (int i = 0; i < 30; ++i) {
            X3D::Scene* root = loader->load(file.c_str(), false);
            if (root && OrvexTest::graphDifference(expected, root).empty()) ++good;
            releaser.release(root);
        }
    });
    EXPECT_EQ(good.load(), 30 * GetParam().threads);
    OrvexTest::release(expected);
}

INSTANTIATE_TEST_SUITE_P(Threads, ThreadsOnOneFile,
                         testing::Values(Case{Reader::fast, 2}, Case{Reader::fast, 4},
                                         Case{Reader::xerces, 4}),
                         [](testing::TestParamInfo<Case> const& param) {
                             return nameOf(param.param);
                         });

TEST(Threads, WholeRoadOnEightThreadsGivesWhatOneGives) {
    std::string const file = savePath("road.x3d");
    OrvexTest::writeFile(file, smallScene);
    std::string const expected = workOn(file, Reader::fast, savePath("road-alone.x3d"));
    ASSERT_NE(expected.find("shapes"), std::string::npos) << expected;

    std::vector<std::string> results(8);
    onThreads(8, [&](int t) {
        Reader const reader = t % 2 ? Reader::xerces : Reader::fast;
        for (int i = 0; i < 5; ++i)
            results[t] = workOn(file, reader, savePath("road-" + std::to_string(t) + ".x3d"));
    });
    for (int t = 0; t < 8; ++t) EXPECT_EQ(results[t], expected) << "thread " << t;
}

// Eight threads share the corpus: each file goes to two of them, which reach it at
// different times, so that the threads work on different files and, at times, on the same.
TEST(Threads, CorpusOnEightThreadsGivesWhatOneGives) {
    ORVEX_REQUIRE_CORPUS();
    std::vector<std::string> files;
    for (std::string const& f : OrvexTest::corpusFiles())
        files.push_back(std::string(ORVEX_CORPUS_DIR) + "/" + f);
    std::vector<std::string> expected;
    std::string const alone = savePath("alone.x3d");
    for (std::string const& f : files) expected.push_back(workOn(f, Reader::fast, alone));

    int const threads = 8;
    std::vector<std::vector<std::string>> results(threads, std::vector<std::string>(files.size()));
    onThreads(threads, [&](int t) {
        std::string const saveAs = savePath("corpus-" + std::to_string(t) + ".x3d");
        // Threads t and t + 4 take the same files, one from the first, one from the last.
        std::vector<std::size_t> mine;
        for (std::size_t f = t % 4; f < files.size(); f += 4) mine.push_back(f);
        if (t >= 4) std::reverse(mine.begin(), mine.end());
        for (std::size_t f : mine) results[t][f] = workOn(files[f], Reader::fast, saveAs);
    });
    for (int t = 0; t < threads; ++t) {
        for (std::size_t f = t % 4; f < files.size(); f += 4)
            EXPECT_EQ(results[t][f], expected[f]) << files[f] << " on thread " << t;
    }
}

// A face set of `side` x `side` points, its lists long enough for many pieces.
std::string gridScene(int side) {
    std::string points, faces;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            points +=
                std::to_string(x) + " " + std::to_string(y) + " 0." + std::to_string(x * y) + ", ";
            if (x + 1 < side && y + 1 < side) {
                int const i = y * side + x;
                faces += std::to_string(i) + " " + std::to_string(i + 1) + " " +
                         std::to_string(i + side) + " -1 ";
            }
        }
    return OrvexTest::scene("<Shape><IndexedFaceSet coordIndex='" + faces +
                            "'><Coordinate point='" + points + "'/></IndexedFaceSet></Shape>");
}

// Loads on several threads at once share the one parsing pool: the lists of one load at a
// time are read on it, the others' on their own threads. Each load gives what one gives.
TEST(Threads, SplitListsOnFourThreadsGiveWhatOneGives) {
    std::string const file = savePath("grid.x3d");
    OrvexTest::writeFile(file, gridScene(120));
    X3D::Scene* expected = X3D::FastLoader().load(file.c_str(), false);
    ASSERT_NE(expected, nullptr);
    detail::ForcedParallelParsing forced(4);
    std::atomic<int> good{0};
    onThreads(4, [&](int t) {
        std::unique_ptr<X3DLoader> loader = makeLoader(t % 2 ? Reader::xerces : Reader::fast);
        MemReleaser releaser;
        for (int i = 0; i < 3; ++i) {
            X3D::Scene* root = loader->load(file.c_str(), false);
            if (root && OrvexTest::graphDifference(expected, root).empty()) ++good;
            releaser.release(root);
        }
    });
    EXPECT_EQ(good.load(), 4 * 3);
    OrvexTest::release(expected);
}

}  // namespace

// Text shares one font cache between threads: forms made at once are those made alone.
TEST(Threads, TextFormsOnEightThreadsGiveWhatOneGives) {
    auto form = [](char const* family, char const* style) {
        auto* text = new X3D::Text();
        auto* fontStyle = new X3D::FontStyle();
        fontStyle->setFamily(MFString{family});
        fontStyle->setStyle(style);
        text->setFontStyle(fontStyle);
        text->setString(MFString{"Threads share", "one font cache"});
        std::size_t points = 0;
        {
            X3D::StandardFormPtr const f = text->newStandardForm();
            auto* faces = dynamic_cast<X3D::IndexedFaceSet*>(f.get());
            auto* coord = faces ? dynamic_cast<X3D::Coordinate*>(faces->getCoord()) : nullptr;
            points = coord ? coord->getPoint().size() : 0;
        }
        MemReleaser().release(text);
        return points;
    };
    char const* const families[] = {"SANS", "SERIF", "TYPEWRITER", "No Such Family"};
    char const* const styles[] = {"PLAIN", "BOLD"};
    std::vector<std::size_t> results(8), expected(8);
    onThreads(8, [&](int t) {
        for (int i = 0; i < 4; ++i) results[t] = form(families[t % 4], styles[t / 4]);
    });
    for (int t = 0; t < 8; ++t) {
        expected[t] = form(families[t % 4], styles[t / 4]);
        EXPECT_GT(expected[t], 0u);
        EXPECT_EQ(results[t], expected[t]) << "thread " << t;
    }
}
