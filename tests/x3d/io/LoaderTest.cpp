/*
 * Checks what Loader makes of X3D text: the graph it builds, the lines it logs and the LoadReport
 * it leaves behind. Scenes come from a string through loadString or from files written beforehand,
 * and the log is cleared before a load whose messages matter, so that older lines cannot satisfy a
 * check. A fatal parse error can still give a partial scene, while input without an X3D root and a
 * Scene gives null. Later groups cover hostile or oversized input, the report of skipped elements,
 * and validation against a DTD.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>

#include "orvex/x3d/Core.h"
#include "orvex/x3d/Geometry3D.h"
#include "orvex/x3d/Grouping.h"
#include "orvex/x3d/Shape.h"
#include "orvex/x3d/io/Loader.h"
#include "support/TestSupport.h"

using namespace Orvex;
using namespace Orvex::X3D;
using OrvexTest::loadString;
using OrvexTest::logLines;
using OrvexTest::release;

namespace {

std::string cwd() {
    char buf[4096];
    return getcwd(buf, sizeof buf) ? buf : "";
}

// Null for an index past the end as well as for a child of another type, so one check on the
// result covers both. The parent itself must not be null.
template <class T>
T* childAs(X3DAbstractNode* node, std::size_t i) {
    MFAbstractNode children = node->getChildList();
    return i < children.size() ? dynamic_cast<T*>(children[i]) : nullptr;
}

bool logHas(std::string const& prefix) {
    for (std::string const& line : logLines())
        if (line.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
}

}  // namespace

// The exact log comparison shows that the head is reported once and its two meta elements not at
// all.
TEST(Loader, UsualFileWithHeadGivesTheScene) {
    OrvexTest::clearLog();
    Scene* scene = loadString(R"(<?xml version="1.0" encoding="UTF-8"?>
<X3D profile="Immersive" version="3.2">
  <head><meta name="title" content="t"/><meta name="x" content="y"/></head>
  <Scene bboxSize="1 1 1">
    <Transform DEF="T" translation="1 2 3"><Shape><Box size="1 2 3"/></Shape></Transform>
  </Scene>
</X3D>)");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(logLines(), std::vector<std::string>{"warning: head node not implemented!"});
    EXPECT_EQ(scene->getFileName(), "scene.x3d");
    EXPECT_EQ(scene->getBBoxSize(), SFVec3f(1, 1, 1));
    auto* t = childAs<Transform>(scene, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getName(), "T");
    EXPECT_EQ(t->getTranslation(), SFVec3f(1, 2, 3));
    auto* shape = childAs<Shape>(t, 0);
    ASSERT_NE(shape, nullptr);
    auto* box = childAs<Box>(shape, 0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getSize(), SFVec3f(1, 2, 3));
    release(scene);
}

// A USE must yield the very node the DEF made, not a copy: both Groups point to one Transform,
// which lists two parents. A USE of an unknown name gives no node, so the third Group stays empty
// and the attempt to add null is logged.
TEST(Loader, DefUseSharesOneNode) {
    OrvexTest::clearLog();
    Scene* scene = loadString(R"(<X3D><Scene>
  <Group><Transform DEF="T" translation="1 0 0"/></Group>
  <Group><Transform USE="T" translation="9 9 9"/></Group>
  <Group><Transform USE="nothing"/></Group>
</Scene></X3D>)");
    ASSERT_NE(scene, nullptr);
    auto* a = childAs<Transform>(childAs<Group>(scene, 0), 0);
    auto* b = childAs<Transform>(childAs<Group>(scene, 1), 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->getParentList().size(), 2u);
    EXPECT_EQ(a->getName(), "T");
    EXPECT_EQ(a->getTranslation(), SFVec3f(1, 0, 0));  // USE loads no attributes
    EXPECT_TRUE(childAs<Group>(scene, 2)->getChildList().empty());
    EXPECT_EQ(logLines(),
              std::vector<std::string>{"X3D::X3DGroupingNode::setChild : cannot add a NULL node!"});
    release(scene);
}

// Group, Transform, Shape and Box are known types, yet nothing under the unknown element is built,
// and only the outermost element is logged. The Group after it shows that normal loading resumes
// at the matching end tag.
TEST(Loader, UnknownElementsAreSkippedWithTheirContent) {
    OrvexTest::clearLog();
    Scene* scene = loadString(R"(<X3D><Scene>
  <Unknown><Group><Transform><Shape><Box/></Shape></Transform></Group></Unknown>
  <Group DEF="after"/>
</Scene></X3D>)");
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getChildList().size(), 1u);
    EXPECT_EQ(childAs<Group>(scene, 0)->getName(), "after");
    EXPECT_EQ(logLines(), std::vector<std::string>{"warning: Unknown node not implemented!"});
    release(scene);
}

TEST(Loader, SingleSlotKeepsTheLastChild) {
    Scene* scene = loadString(R"(<X3D><Scene><Shape>
  <Box size="1 1 1"/><Box size="2 2 2"/>
</Shape></Scene></X3D>)");
    ASSERT_NE(scene, nullptr);
    auto* box = childAs<Box>(childAs<Shape>(scene, 0), 0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getSize(), SFVec3f(2, 2, 2));
    release(scene);  // the first box is released by the loader itself
}

// The first text lacks the X3D root, the second the Scene inside it. Both are well-formed, so null
// comes back without a log line.
TEST(Loader, RootThatIsNoSceneGivesNull) {
    OrvexTest::clearLog();
    EXPECT_EQ(loadString("<Scene><Group/><Transform/></Scene>"), nullptr);
    EXPECT_EQ(loadString("<X3D><Group><Shape/></Group></X3D>"), nullptr);
    EXPECT_TRUE(logLines().empty());
}

TEST(Loader, WorksInTheFilesDirectoryAndRestoresIt) {
    std::string dir = OrvexTest::makeTempDir("models");
    OrvexTest::writeFile(dir + "/car.x3d", "<X3D><Scene><Group/></Scene></X3D>");
    std::string before = cwd();
    Loader loader;
    std::string name = dir + "/car.x3d";
    Scene* scene = loader.load(name.c_str(), false);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getFileName(), name);
    EXPECT_EQ(cwd(), before);
    release(scene);

    OrvexTest::clearLog();
    // The directory cannot be entered, so the load gives up with a single line that holds the
    // directory part only, with its trailing slash.
    EXPECT_EQ(loader.load("no/such/dir/car.x3d", false), nullptr);
    EXPECT_EQ(logLines(), std::vector<std::string>{
                              "XercesLoader::load: unable to set the current working directory to "
                              "no/such/dir/!"});
    OrvexTest::clearLog();
    EXPECT_EQ(loader.load("missing.x3d", false), nullptr);
    // Here only the file is missing. Either of two messages is accepted, and the working directory
    // must be back even after a failure.
    EXPECT_TRUE(logHas("XercesLoader::fatalError: ") || logHas("XercesLoader::load: unexpected"));
    EXPECT_EQ(cwd(), before);
}

TEST(Loader, SameFileTwiceGivesIndependentGraphs) {
    OrvexTest::writeFile("a.x3d", R"(<X3D><Scene><Group DEF="G"/></Scene></X3D>)");
    OrvexTest::writeFile("b.x3d", R"(<X3D><Scene><Group USE="G"/></Scene></X3D>)");
    Loader loader;
    Scene* first = loader.load("a.x3d", false);
    Scene* second = loader.load("a.x3d", false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->getChildList()[0], second->getChildList()[0]);
    OrvexTest::clearLog();
    // The same loader has read G twice by now, so a name table kept between loads would let this
    // USE succeed.
    Scene* third = loader.load("b.x3d", false);
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(third->getChildList().empty());  // DEF names do not cross files
    release(first);
    release(second);
    release(third);
}

TEST(Loader, ErrorsNameTheLine) {
    OrvexTest::clearLog();
    Scene* scene = loadString("<X3D>\n<Scene>\n<Group>\n</Scene></X3D>");
    EXPECT_TRUE(logHas("XercesLoader::fatalError: "));
    bool lineThree = false;
    for (std::string const& l : logLines())
        lineThree = lineThree || l.find(" at line: 4") != std::string::npos;
    EXPECT_TRUE(lineThree);
    release(scene);  // the scene built so far, if any
}

// Three indices refer to only two points, numbered 0 and 1, so index 2 has no coordinate. With
// validation the scene is refused; without it the same text loads.
TEST(Loader, ValidationRejectsBadIndices) {
    std::string const bad = R"(<X3D><Scene><Shape><IndexedFaceSet coordIndex="0 1 2">
  <Coordinate point="0 0 0, 1 0 0"/></IndexedFaceSet></Shape></Scene></X3D>)";
    OrvexTest::clearLog();
    EXPECT_EQ(loadString(bad, true), nullptr);
    EXPECT_TRUE(logHas("  '->coordinate 2 doesn't exist!"));
    Scene* lenient = loadString(bad, false);
    EXPECT_NE(lenient, nullptr);
    release(lenient);
}

TEST(LoaderSafety, RemoteDtdAndSchemaAreNeverFetched) {
    // An address nothing listens on: a fetch would fail slowly or hang; a warning proves
    // the resolver answered instead.
    std::string const file = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE X3D PUBLIC "ISO//Web3D//DTD X3D 3.2//EN" "http://127.0.0.1:9/x3d-3.2.dtd">
<X3D profile="Interchange" version="3.2"
     xmlns:xsd="http://www.w3.org/2001/XMLSchema-instance"
     xsd:noNamespaceSchemaLocation="http://127.0.0.1:9/x3d-3.2.xsd">
<Scene><Group/></Scene></X3D>)";
    for (bool validate : {false, true}) {
        OrvexTest::clearLog();
        auto start = std::chrono::steady_clock::now();
        Scene* scene = loadString(file, validate);
        auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
        EXPECT_LT(seconds.count(), 30.0);  // generous: sanitizer builds on a busy machine
        if (validate) {
            EXPECT_TRUE(logHas("warning: http://127.0.0.1:9/x3d-3.2.dtd is not a local file"));
            // Validity errors against the empty stand-ins are summed up in one warning.
            EXPECT_FALSE(logHas("XercesLoader::error: "));
            bool summed = false;
            for (std::string const& line : logLines())
                summed = summed || line.find(
                                       "validation errors against a DTD or schema that was "
                                       "not loaded are not reported!") != std::string::npos;
            EXPECT_TRUE(summed);
        } else {
            ASSERT_NE(scene, nullptr);
        }
        release(scene);
    }
}

TEST(LoaderSafety, EntityExpansionIsBounded) {
    // The usual ten-fold chain: each entity refers ten times to the previous one.
    std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE X3D [\n<!ENTITY a \"lol\">\n";
    // Entity a is 3 characters, b is 10 times a, and so on; j, nine steps on, would be 10^9 times
    // a, or about 3 billion characters. The loader must stop with a fatal error instead of
    // expanding it.
    for (char c = 'b'; c <= 'j'; ++c) {
        std::string refs;
        for (int i = 0; i < 10; ++i) refs += std::string("&") + static_cast<char>(c - 1) + ";";
        laughs += std::string("<!ENTITY ") + c + " \"" + refs + "\">\n";
    }
    laughs += "]>\n<X3D><Scene><Group DEF=\"&j;\"/></Scene></X3D>";
    OrvexTest::clearLog();
    auto start = std::chrono::steady_clock::now();
    Scene* scene = loadString(laughs);
    auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
    EXPECT_LT(seconds.count(), 30.0);  // generous: sanitizer builds on a busy machine
    EXPECT_TRUE(logHas("XercesLoader::fatalError: "));
    release(scene);
}

// Accepting the inner USE would make G its own descendant, and a plain recursive walk of the graph
// would then never end. The inner one is dropped and the Transform stays empty; once G is closed
// its name works again.
TEST(LoaderSafety, UseInsideItsOwnDefinitionIsRefused) {
    OrvexTest::clearLog();
    Scene* scene = loadString(R"(<X3D><Scene>
  <Group DEF="G"><Transform><Group USE="G"/></Transform></Group>
  <Group USE="G"/>
</Scene></X3D>)");
    ASSERT_NE(scene, nullptr);
    auto* g = childAs<Group>(scene, 0);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(childAs<Transform>(g, 0)->getChildList().empty());
    EXPECT_EQ(childAs<Group>(scene, 1), g);  // a later USE is fine
    EXPECT_TRUE(logHas("warning: USE=\"G\" inside the node it names is ignored!"));
    release(scene);
}

// At 20000 levels a recursive walk could exhaust the stack. The loader keeps the upper levels, and
// it has to find its way back out of the part it cut, or the Transform that follows would be lost.
TEST(LoaderSafety, DeepNestingIsCut) {
    std::string xml = "<X3D><Scene>";
    int const depth = 20000;
    for (int i = 0; i < depth; ++i) xml += "<Group>";
    for (int i = 0; i < depth; ++i) xml += "</Group>";
    xml += "<Transform/></Scene></X3D>";
    OrvexTest::clearLog();
    Scene* scene = loadString(xml);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getChildList().size(), 2u);  // the sibling after the deep part is kept
    EXPECT_TRUE(logHas("warning: elements nested deeper than"));
    // One warning for the whole load, not one for each element cut.
    EXPECT_EQ(logLines().size(), 1u);
    release(scene);
}

// No result is checked: a null or a partial scene will both do, as long as the process survives.
// Broken XML stands beside well-formed text with bad content, such as a Shape in a Shape or an
// index of 1.5e99.
TEST(LoaderSafety, GarbageNeverCrashes) {
    char const* inputs[] = {
        "",
        "not xml at all",
        "<X3D>",
        "<X3D><Scene><Group></X3D>",
        "<X3D><Scene><Shape><Shape/></Shape></Scene></X3D>",
        "<X3D><Scene><IndexedFaceSet coordIndex=\"1.5e99 -7 x\"/></Scene></X3D>",
        "\xff\xfe<\0X\0"};
    for (char const* xml : inputs) {
        Scene* scene = loadString(xml);
        release(scene);
    }
}

// The same pointer must come back until removeAllInstances is called. The later instance is only
// required to exist, as its address would prove nothing; the last call keeps it from lingering
// into other tests.
TEST(Loader, SharedInstancesPerClass) {
    Loader* a = X3DLoader::getInstanceOf<Loader>();
    EXPECT_EQ(a, X3DLoader::getInstanceOf<Loader>());
    X3DLoader::removeAllInstances();
    Loader* b = X3DLoader::getInstanceOf<Loader>();
    EXPECT_NE(b, nullptr);
    X3DLoader::removeAllInstances();
}

TEST(LoadReport, TellsAPartialSceneFromAWholeOne) {
    struct Case {
        char const* name;
        char const* xml;
        bool fatal;
        unsigned long long line;
        std::size_t children;  // of the scene returned
    } const cases[] = {
        {"whole", "<X3D><Scene><Group/>\n<Group/></Scene></X3D>", false, 0, 2},
        {"cut after the Scene starts", "<X3D><Scene><Group/>\n<Group/>\n<Transf", true, 3, 2},
        {"conflict marker", "<X3D><Scene><Group/>\n<<<<<<< HEAD\n<Group/></Scene></X3D>", true, 2,
         1},
        {"malformed attribute", "<X3D><Scene><Group/>\n<Transform translation=\"1 2 3/>\n</Scene>",
         true, 3, 1},
    };
    Loader loader;
    for (Case const& c : cases) {
        OrvexTest::writeFile("report.x3d", c.xml);
        OrvexTest::clearLog();
        Scene* scene = loader.load("report.x3d", false);
        LoadReport const& report = loader.getLastLoad();
        // The library still returns what was read before the error.
        ASSERT_NE(scene, nullptr) << c.name;
        EXPECT_EQ(scene->getChildList().size(), c.children) << c.name;
        EXPECT_EQ(report.fatalError, c.fatal) << c.name;
        EXPECT_EQ(report.line, c.line) << c.name;
        // Report and log must agree in both directions, so a whole file may not log a fatal error
        // either.
        EXPECT_EQ(report.fatalError, logHas("XercesLoader::fatalError: ")) << c.name;
        if (c.fatal) {
            EXPECT_FALSE(report.message.empty()) << c.name;
            // The message is the logged one.
            EXPECT_TRUE(logHas("XercesLoader::fatalError: " + report.message +
                               " at line: " + std::to_string(c.line)))
                << c.name << ": " << report.message;
        }
        release(scene);
    }
    // A missing file gives no scene and says why; a bare loader has an empty report.
    EXPECT_EQ(loader.load("no-such-file.x3d", false), nullptr);
    EXPECT_TRUE(loader.getLastLoad().fatalError);
    EXPECT_FALSE(X3DLoader().getLastLoad().fatalError);
}

TEST(LoadReport, CountsSkippedElementsWithTheirContent) {
    Loader loader;
    OrvexTest::writeFile("skip.x3d", R"(<X3D><head><meta name="a"/><meta name="b"/></head><Scene>
  <CADAssembly><Shape><Box/></Shape><Shape/><Group><Shape/><Shape/></Group></CADAssembly>
  <CADAssembly/><Shape/>
</Scene></X3D>)");
    Scene* scene = loader.load("skip.x3d", false);
    ASSERT_NE(scene, nullptr);
    // Elements inside a skipped one count too, even those of known types. The first CADAssembly
    // holds two Shapes and a Group with two more, which makes four; the Shape after the assemblies
    // is loaded and not counted.
    std::map<SFString, unsigned long, ltSFString> const expected = {
        {"Box", 1}, {"CADAssembly", 2}, {"Group", 1}, {"Shape", 4}, {"head", 1}, {"meta", 2}};
    EXPECT_EQ(loader.getLastLoad().skipped, expected);
    EXPECT_FALSE(loader.getLastLoad().fatalError);
    EXPECT_EQ(scene->getChildList().size(), 1u);  // the Shape after the skipped elements
    release(scene);
    // The next load starts a fresh report.
    scene = loadString("<X3D><Scene/></X3D>");
    release(scene);
    OrvexTest::writeFile("plain.x3d", "<X3D><Scene><Group/></Scene></X3D>");
    scene = loader.load("plain.x3d", false);
    EXPECT_TRUE(loader.getLastLoad().skipped.empty());
    release(scene);
}

TEST(LoaderValidation, OnlyAgainstADeclaredGrammar) {
    // No DOCTYPE and no schema: validation has nothing to check the file against.
    OrvexTest::clearLog();
    Scene* scene =
        loadString("<X3D><Scene><Group><Shape><Box/></Shape></Group></Scene></X3D>", true);
    EXPECT_NE(scene, nullptr);
    EXPECT_FALSE(logHas("XercesLoader::error: "));
    release(scene);
    // A declared grammar is still enforced: Group is not declared by this one.
    OrvexTest::clearLog();
    // Here the grammar sits in the document itself and allows nothing inside Scene, so the Group
    // is an error. Whether a scene comes back is left open.
    scene = loadString(R"(<?xml version="1.0"?>
<!DOCTYPE X3D [
<!ELEMENT X3D (Scene)>
<!ELEMENT Scene EMPTY>
]>
<X3D><Scene><Group/></Scene></X3D>)",
                       true);
    EXPECT_TRUE(logHas("XercesLoader::error: ")) << ::testing::PrintToString(logLines());
    release(scene);
}

TEST(LoaderValidation, FindsTheDtdBesideTheFileFromAnyDirectory) {
    // The DTD names the Group by a default attribute: the name shows that it was read.
    std::string const fixture = ORVEX_TEST_DATA_DIR "/lenient/dtd-beside";
    ASSERT_EQ(mkdir("copy", 0755), 0);
    // The pair is copied together, so that the copy also has its DTD beside it.
    for (char const* ext : {".x3d", ".dtd"})
        OrvexTest::writeFile(std::string("copy/dtd-beside") + ext,
                             OrvexTest::readFile(fixture + ext));
    // One path leads into the test data directory and the other is relative to the working
    // directory; the DTD must be found from both, and the scene must keep the path as given.
    for (std::string const& file : {fixture + ".x3d", std::string("copy/dtd-beside.x3d")}) {
        SCOPED_TRACE(file);
        OrvexTest::clearLog();
        Loader loader;
        Scene* scene = loader.load(file.c_str(), true);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->getFileName(), file);
        Group* group = childAs<Group>(scene, 0);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->getName(), "fromDtd");
        // Valid against it, and never taken for a file that is not there.
        EXPECT_FALSE(logHas("XercesLoader::")) << ::testing::PrintToString(logLines());
        EXPECT_FALSE(logHas("warning: ")) << ::testing::PrintToString(logLines());
        release(scene);
    }
}
