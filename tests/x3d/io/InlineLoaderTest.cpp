/*
 * Checks how InlineLoader replaces Inline nodes in a scene graph with the content of the files
 * they name. The tests write small X3D files, get a scene from a file or a string, run the inliner
 * over it and compare the resulting children and the log. Both matter, because an Inline whose
 * file is missing stays in the graph and is reported by a warning. The last test runs two loads on
 * two threads to show that relative urls follow the including file, not the process.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "orvex/kernel/Progress.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/Grouping.h"
#include "orvex/x3d/Networking.h"
#include "orvex/x3d/Shape.h"
#include "orvex/x3d/io/InlineLoader.h"
#include "orvex/x3d/io/Loader.h"
#include "support/TestSupport.h"

using namespace Orvex;
using namespace Orvex::X3D;

using OrvexTest::scene;

namespace {

// Looks at direct children only and keeps their order, so an expected list also fixes where
// inlined nodes land among their siblings.
std::vector<std::string> typesOf(X3DAbstractNode* node) {
    std::vector<std::string> names;
    for (X3DAbstractNode* c : node->getChildList()) names.push_back(c->getTypeName());
    return names;
}

bool logHas(std::string const& prefix) {
    for (std::string const& line : OrvexTest::logLines())
        if (line.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
}

}  // namespace

// Two levels of inclusion: main.x3d pulls in inner.x3d, whose own Inline pulls in deepest.x3d. The
// second Group goes from Switch, Inline to Switch, Transform, Inline and ends as Switch,
// Transform, Shape, so the inliner must look again at what it has just inserted.
TEST(InlineLoader, ReplacesInlinesPassAfterPass) {
    std::string dir = OrvexTest::makeTempDir("inl");
    OrvexTest::writeFile(dir + "/inner.x3d", scene("<Transform/><Inline url='\"deepest.x3d\"'/>"));
    OrvexTest::writeFile(dir + "/deepest.x3d", scene("<Shape/>"));
    OrvexTest::writeFile(
        dir + "/main.x3d",
        scene("<Group><Box/></Group><Group><Switch/><Inline url='\"inner.x3d\"'/></Group>"));
    Loader loader;
    Scene* root = loader.load((dir + "/main.x3d").c_str(), false);
    ASSERT_NE(root, nullptr);
    InlineLoader inliner;
    inliner.load(root, false);
    X3DAbstractNode* group = root->getChildList()[1];
    EXPECT_EQ(typesOf(group), (std::vector<std::string>{"Switch", "Transform", "Shape"}));
    OrvexTest::release(root);
}

// Covers four Inlines that a plain run leaves alone: one with load='false', one whose file has no
// Scene, one whose file is missing and one without a url.
TEST(InlineLoader, LoadFalseNeedsForceAndFailuresStay) {
    OrvexTest::writeFile("part.x3d", scene("<Group/>"));
    OrvexTest::writeFile("notscene.x3d", "<X3D><Group/></X3D>");
    Scene* root = OrvexTest::loadString(
        scene("<Inline load='false' url='\"part.x3d\"'/><Inline url='\"notscene.x3d\"'/>"
              "<Inline url='\"missing.x3d\"'/><Inline/>"));
    ASSERT_NE(root, nullptr);
    InlineLoader inliner;
    inliner.load(root, false);
    EXPECT_EQ(typesOf(root), (std::vector<std::string>{"Inline", "Inline", "Inline", "Inline"}));
    inliner.load(root, true);
    // Forcing expands only the first one. Its Group shows up last, behind the three that remain,
    // so the content is appended to the parent rather than put in the slot of the Inline.
    EXPECT_EQ(typesOf(root), (std::vector<std::string>{"Inline", "Inline", "Inline", "Group"}));
    OrvexTest::release(root);
}

// Without a stop, self.x3d would add itself for ever, and ping.x3d and pong.x3d would do so in
// turn. The test asks that load returns and warns, and leaves open how many copies are made first.
TEST(InlineLoader, SelfInclusionStops) {
    OrvexTest::writeFile("self.x3d", scene("<Group/><Inline url='\"self.x3d\"'/>"));
    OrvexTest::writeFile("ping.x3d", scene("<Inline url='\"pong.x3d\"'/>"));
    OrvexTest::writeFile("pong.x3d", scene("<Transform/><Inline url='\"ping.x3d\"'/>"));
    Loader loader;
    for (char const* file : {"self.x3d", "ping.x3d"}) {
        // Cleared per file, so that the warning for the first cycle cannot satisfy the check for
        // the second.
        OrvexTest::clearLog();
        Scene* root = loader.load(file, false);
        ASSERT_NE(root, nullptr);
        InlineLoader inliner;
        inliner.load(root, false);
        EXPECT_TRUE(logHas("warning: Inline ")) << file;
        OrvexTest::release(root);
    }
}

TEST(InlineLoader, RemoteUrlsAreNotFetched) {
    OrvexTest::clearLog();
    Scene* root = OrvexTest::loadString(scene("<Inline url='\"http://127.0.0.1:9/a.x3d\"'/>"));
    ASSERT_NE(root, nullptr);
    InlineLoader inliner;
    inliner.load(root, false);
    EXPECT_EQ(typesOf(root), std::vector<std::string>{"Inline"});
    EXPECT_TRUE(logHas("warning: Inline url http://127.0.0.1:9/a.x3d is not a local file!"));
    OrvexTest::release(root);
}

TEST(InlineLoader, ExpandsTheChopperOfTheCorpus) {
    ORVEX_REQUIRE_CORPUS();
    Loader loader;
    std::string file = ORVEX_CORPUS_DIR "/xj3d/parsetest/exporter/Chopper.x3d";
    Scene* root = loader.load(file.c_str(), false);
    ASSERT_NE(root, nullptr);
    InlineLoader inliner;
    inliner.load(root, false);
    // No Inline is left anywhere in the graph.
    std::vector<X3DAbstractNode*> todo{root};
    // Depth-first walk with an explicit stack. A node shared by several parents is counted once
    // per path, so nodes counts visits, and the walk ends only because the graph has no cycles.
    // The root alone already gives one visit.
    int inlines = 0, nodes = 0;
    while (!todo.empty()) {
        X3DAbstractNode* n = todo.back();
        todo.pop_back();
        ++nodes;
        if (dynamic_cast<Inline*>(n)) ++inlines;
        for (X3DAbstractNode* c : n->getChildList()) todo.push_back(c);
    }
    EXPECT_EQ(inlines, 0);
    EXPECT_GE(nodes, 1);  // its inlines sit inside prototype declarations, which are skipped
    OrvexTest::release(root);
}

TEST(InlineLoader, SaysOnceWhichInlineCannotBeExpanded) {
    OrvexTest::writeFile("noscene.x3d", "<X3D><Group/></X3D>");
    OrvexTest::writeFile("cut.x3d", "<X3D><Scene><Transform/>\n<Group>");
    OrvexTest::writeFile("plain.x3d", scene("<Group><Shape/></Group>"));
    Scene* root = OrvexTest::loadString(
        scene("<Inline url='\"parts/missing.x3d\"'/><Inline url='\"noscene.x3d\"'/>"
              "<Inline url='\"plain.x3d\"'/><Inline url='\"cut.x3d\"'/>"));
    ASSERT_NE(root, nullptr);
    OrvexTest::clearLog();
    InlineLoader().load(root, false);
    EXPECT_EQ(typesOf(root),
              (std::vector<std::string>{"Inline", "Inline", "Group", "Transform", "Group"}));
    std::vector<std::string> inlineLines;
    for (std::string const& line : OrvexTest::logLines()) {
        if (line.compare(0, 16, "warning: Inline ") == 0) inlineLines.push_back(line);
        // A file without a grammar is validated against none.
        EXPECT_EQ(line.find("no declaration found"), std::string::npos) << line;
        EXPECT_EQ(line.find("/parts/missing.x3d"), std::string::npos) << line;
    }
    // The whole list is compared, so a repeated warning fails as well. plain.x3d adds no line, and
    // the messages quote the url as written rather than a resolved path.
    EXPECT_EQ(inlineLines,
              (std::vector<std::string>{
                  "warning: Inline parts/missing.x3d cannot be expanded: no such file!",
                  "warning: Inline noscene.x3d cannot be expanded!",
                  "warning: Inline cut.x3d is incomplete: XML error at line 2!"}));
    OrvexTest::release(root);
}

TEST(InlineLoader, ReadsInlinedFilesWithTheChosenReader) {
    // The unfinished Shape tag forces a parse error, and the prefix of the logged line then tells
    // which reader handled the file.
    OrvexTest::writeFile("kept.x3d", "<X3D><Scene><CADPart/><Group/>\n<Shape");
    struct Case {
        bool fast;
        char const* reader;
    } const cases[] = {{true, "PugiLoader::"}, {false, "XercesLoader::"}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.reader);
        Scene* copy = OrvexTest::loadString(scene("<Inline url='\"kept.x3d\"'/>"));
        ASSERT_NE(copy, nullptr);
        OrvexTest::clearLog();
        InlineLoader inliner;
        inliner.setLossless(true);  // carried over to the new reader
        inliner.setFastReader(c.fast);
        inliner.load(copy, false);
        // CADPart surviving as an OpaqueNode shows that the lossless setting outlived the choice
        // of reader; the cut Shape leaves nothing.
        EXPECT_EQ(typesOf(copy), (std::vector<std::string>{"OpaqueNode", "Group"}));
        EXPECT_TRUE(logHas(c.reader));
        OrvexTest::release(copy);
    }
}

TEST(InlineLoader, ThreadsLoadingFromTwoDirectoriesEachFindTheirOwn) {
    // The same relative names in both directories and in the process's: a thread that saw
    // another's directory, or the process's, would inline the wrong part or none.
    for (std::string const dir : {"one", "two"}) {
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        OrvexTest::writeFile(dir + "/part.x3d", scene("<Group DEF='part-" + dir + "'/>"));
        OrvexTest::writeFile(dir + "/main.x3d", scene("<Inline url='\"part.x3d\"'/>"));
    }
    OrvexTest::writeFile("part.x3d", scene("<Group DEF='part-process'/>"));
    auto names = [](Scene* s) {
        std::vector<std::string> found;
        if (s)
            for (X3DAbstractNode* c : s->getChildList()) found.push_back(c->getName());
        return found;
    };
    for (bool const fast : {false, true}) {
        SCOPED_TRACE(fast ? "fast reader" : "Xerces reader");
        std::unique_ptr<X3DLoader> first(fast ? static_cast<X3DLoader*>(new FastLoader())
                                              : new Loader());
        std::unique_ptr<X3DLoader> second(fast ? static_cast<X3DLoader*>(new FastLoader())
                                               : new Loader());
        InlineLoader firstInlines;
        InlineLoader secondInlines;
        firstInlines.setFastReader(fast);
        secondInlines.setFastReader(fast);
        // The first thread stops in the middle of its load, in its file's directory, while
        // the second loads and inlines a whole scene of its own; then the first goes on.
        // One thread works at a time, so nothing else of the library is shared meanwhile.
        std::promise<void> firstInside;
        std::promise<void> secondDone;
        std::shared_future<void> const resume = secondDone.get_future().share();
        Progress progress;
        // The observer may fire many times during a load, but a promise can be set only once; a
        // second set_value would throw.
        bool paused = false;
        progress.addTotalStepsObserver([&] {
            if (paused) return;
            paused = true;
            firstInside.set_value();
            resume.wait();
        });
        // Only the first loader gets the observer, so only its thread pauses. The second waits
        // until that happens, so the first load has to report progress for the test to finish.
        first->setProgress(&progress);
        Scene* a = nullptr;
        Scene* b = nullptr;
        std::thread one([&] {
            a = first->load("one/main.x3d", false);
            if (a) firstInlines.load(a, false);
        });
        std::thread two([&] {
            firstInside.get_future().wait();
            b = second->load("two/main.x3d", false);
            if (b) secondInlines.load(b, false);
            // Set even when the load gave no scene, or the first thread would wait for ever.
            secondDone.set_value();
        });
        one.join();
        two.join();
        // Proves that the interleaving took place; the flag can be read here because both threads
        // have been joined.
        EXPECT_TRUE(paused);
        EXPECT_EQ(names(a), std::vector<std::string>{"part-one"});
        EXPECT_EQ(names(b), std::vector<std::string>{"part-two"});
        OrvexTest::release(a);
        OrvexTest::release(b);
    }
}
