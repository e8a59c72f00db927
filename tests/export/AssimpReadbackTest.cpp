// Every corpus file that loads, exported to OBJ, PLY and STL and read back by another
// program (the assimp command line tool): it must find the faces we wrote and the box
// around them. A scene without triangles gives files with nothing in them, which assimp
// refuses; those are checked byte for byte instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "orvex/orvex.h"
#include "support/TestSupport.h"

namespace {

using namespace Orvex;
using namespace Orvex::X3D;

// What `assimp info` prints: "Faces: N", "Minimum point (x y z)", "Maximum point (x y z)".
struct Report {
    long faces = -1;
    SFVec3f low, high;
    bool boxed = false;
    std::string text;
};

bool haveAssimp() {
    return OrvexTest::commandOutput("assimp version 2>/dev/null").find("ssimp") !=
           std::string::npos;
}

Report readBack(std::string const& file) {
    Report r;
    // Raw: assimp's clean-up steps would count degenerate triangles apart.
    std::istringstream lines(OrvexTest::commandOutput("assimp info '" + file + "' -r 2>&1"));
    int boxes = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line.back() == '%') continue;  // its progress lines
        r.text += line + "\n";
        auto valueAfter = [&](char const* key) {
            std::size_t const at = line.find(key);
            return at == std::string::npos ? std::string()
                                           : line.substr(at + std::string(key).size());
        };
        std::string v;
        if (!(v = valueAfter("Faces:")).empty()) r.faces = std::stol(v);
        for (auto [key, point] :
             {std::make_pair("Minimum point", &r.low), std::make_pair("Maximum point", &r.high)}) {
            if ((v = valueAfter(key)).empty()) continue;
            std::replace(v.begin(), v.end(), '(', ' ');
            std::istringstream(v) >> point->x >> point->y >> point->z;
            ++boxes;
        }
    }
    r.boxed = boxes == 2;
    return r;
}

// The faces another program finds in a file, and the box around their corners.
struct Expected {
    long faces = 0;
    SFVec3f low{1e30f, 1e30f, 1e30f}, high{-1e30f, -1e30f, -1e30f};

    void add(SFVec3f const& p) {
        low = SFVec3f(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = SFVec3f(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
};

Expected triangles(SceneMeshes const& meshes) {
    Expected e;
    for (ExportMesh const& m : meshes.meshes) {
        e.faces += static_cast<long>(m.triangles.size());
        for (auto const& t : m.triangles)
            for (std::uint32_t c : t) e.add(m.positions[c]);
    }
    return e;
}

// OBJ keeps the lines and points too: each segment of a line and each point is a face.
Expected withLines(SceneMeshes const& meshes) {
    Expected e = triangles(meshes);
    for (ExportLines const& l : meshes.lines) {
        for (auto const& s : l.strips) {
            e.faces += static_cast<long>(l.isPoints ? s.size() : s.size() - 1);
            for (std::uint32_t c : s) e.add(l.positions[c]);
        }
    }
    return e;
}

void expectSame(Report const& r, Expected const& e, std::string const& what) {
    EXPECT_EQ(r.faces, e.faces) << what << "\n" << r.text;
    ASSERT_TRUE(r.boxed) << what << "\n" << r.text;
    float const dx = e.high.x - e.low.x, dy = e.high.y - e.low.y, dz = e.high.z - e.low.z;
    // assimp prints six decimals, hence the floor.
    float const slack = std::max(1e-4f * std::sqrt(dx * dx + dy * dy + dz * dz), 2e-6f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(r.low.f_data()[i], e.low.f_data()[i], slack) << what << " low " << i;
        EXPECT_NEAR(r.high.f_data()[i], e.high.f_data()[i], slack) << what << " high " << i;
    }
}

// A file with nothing to write in it: no vertex, no face.
void expectEmpty(std::string const& stem, std::string const& extension) {
    std::string const b = OrvexTest::readFile(stem + extension);
    if (extension == ".obj") {
        EXPECT_EQ(b, "# Orvex OBJ export\nmtllib " + stem + ".mtl\n");
    } else if (extension == ".ply") {
        EXPECT_EQ(b,
                  "ply\nformat binary_little_endian 1.0\ncomment Orvex PLY export\n"
                  "element vertex 0\nproperty float x\nproperty float y\nproperty float z\n"
                  "property float nx\nproperty float ny\nproperty float nz\nelement face 0\n"
                  "property list uchar int vertex_indices\nend_header\n");
    } else {
        ASSERT_EQ(b.size(), 84u);
        EXPECT_EQ(b.substr(80), std::string(4, '\0'));
    }
}

class AssimpReadback : public testing::TestWithParam<OrvexTest::CorpusEntry> {};

TEST_P(AssimpReadback, FindsOurFacesAndBox) {
    ORVEX_REQUIRE_CORPUS();
    // Installed with the rest (scripts/install-deps.sh): missing, it is a broken setup.
    ASSERT_TRUE(haveAssimp()) << "no assimp command: run scripts/install-deps.sh";
    if (GetParam().malformed) GTEST_SKIP() << "the file does not parse";
    std::string const path = std::string(ORVEX_CORPUS_DIR) + "/" + GetParam().file;
    Loader loader;
    loader.setProfile(Profile::full());
    Scene* scene = loader.load(path.c_str(), false);
    if (!scene) GTEST_SKIP() << "the file does not load";
    SceneMeshes meshes;
    ASSERT_TRUE(extractSceneMeshes(scene, meshes));
    std::string const stem = OrvexTest::corpusTestName(GetParam().file);
    struct Format {
        char const* extension;
        bool (*write)(Scene*, std::string const&);
        bool keepsLines;
    } const formats[] = {
        {".obj", [](Scene* s, std::string const& f) { return OBJExporter().write(s, f); }, true},
        {".ply", [](Scene* s, std::string const& f) { return PLYExporter().write(s, f); }, false},
        {".stl", [](Scene* s, std::string const& f) { return STLExporter().write(s, f); }, false},
    };
    for (Format const& f : formats) {
        std::string const file = stem + f.extension;
        ASSERT_TRUE(f.write(scene, file)) << file;
        Expected const e = f.keepsLines ? withLines(meshes) : triangles(meshes);
        if (e.faces > 0)
            expectSame(readBack(file), e, file);
        else
            expectEmpty(stem, f.extension);
    }
    OrvexTest::release(scene);
}

INSTANTIATE_TEST_SUITE_P(Corpus, AssimpReadback, testing::ValuesIn(OrvexTest::corpusManifest()),
                         [](testing::TestParamInfo<OrvexTest::CorpusEntry> const& i) {
                             return OrvexTest::corpusTestName(i.param.file);
                         });

}  // namespace
