#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvex/x3d/Core.h"
#include "orvex/x3d/Geometry3D.h"
#include "orvex/x3d/Grouping.h"
#include "orvex/x3d/Navigation.h"
#include "orvex/x3d/Shape.h"
#include "orvex/x3d/Texturing.h"
#include "orvex/x3d/io/SceneSaver.h"
#include "support/GraphCompare.h"
#include "support/OutputTargets.h"
#include "support/TestSupport.h"

using namespace Orvex;
using namespace Orvex::X3D;
using OrvexTest::logLines;
using OrvexTest::readFile;

namespace {

std::string const header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<X3D>\n";

// Saves with a saver of its own (a fresh name counter) and returns the file's text.
std::string saved(Scene* scene, std::string const& file = "out.x3d") {
    SceneSaver saver;
    EXPECT_TRUE(saver.saveAs(scene, file));
    return readFile(file);
}

void link(X3DNode& parent, X3DNode& child) {
    X3DAbstractNode* c = &child;
    ASSERT_TRUE(parent.addChild(c)) << child.getTypeName();
}

// The file read back as a scene; it must parse without a single log line.
Scene* reload(std::string const& file) {
    OrvexTest::clearLog();
    Scene* scene = OrvexTest::loadString(readFile(file), false, "reloaded.x3d");
    EXPECT_EQ(logLines(), std::vector<std::string>{});
    return scene;
}

}  // namespace

TEST(SceneSaver, LoneSceneGivesFourLines) {
    Scene scene;
    EXPECT_EQ(saved(&scene), header + "  <Scene/>\n</X3D>\n");
}

TEST(SceneSaver, SharedShapeIsWrittenOnceWithAGeneratedNameThenAsUse) {
    Scene scene;
    Transform transform;
    transform.setTranslation(SFVec3f(0, 1, 0));
    Shape shape;
    Box box;
    Group group;
    link(scene, transform);
    link(transform, shape);
    link(shape, box);
    link(scene, group);
    link(group, shape);

    std::string const expected = header +
                                 "  <Scene>\n"
                                 "    <Transform translation=\"0 1 0\">\n"
                                 "      <Shape DEF=\"_orvexN0\">\n"
                                 "        <Box/>\n"
                                 "      </Shape>\n"
                                 "    </Transform>\n"
                                 "    <Group>\n"
                                 "      <Shape USE=\"_orvexN0\"/>\n"
                                 "    </Group>\n"
                                 "  </Scene>\n"
                                 "</X3D>\n";
    SceneSaver saver;
    ASSERT_TRUE(saver.saveAs(&scene, "out.x3d"));
    EXPECT_EQ(readFile("out.x3d"), expected);
    // The name stays on the node, so a second save writes the same text.
    EXPECT_EQ(shape.getName(), "_orvexN0");
    ASSERT_TRUE(saver.saveAs(&scene, "again.x3d"));
    EXPECT_EQ(readFile("again.x3d"), expected);

    Scene* back = reload("out.x3d");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(OrvexTest::graphDifference(&scene, back), "");
    OrvexTest::release(back);
}

TEST(SceneSaver, NodeTwiceInOneGroupAndNamedSingleParentNodes) {
    Scene scene;
    Group group;
    Shape shape;
    Transform named;
    named.setName("T");
    link(scene, group);
    link(group, shape);
    link(group, shape);
    link(scene, named);
    // A name from the file is kept; one parent means DEF and never USE.
    EXPECT_EQ(saved(&scene), header +
                                 "  <Scene>\n"
                                 "    <Group>\n"
                                 "      <Shape DEF=\"_orvexN0\"/>\n"
                                 "      <Shape USE=\"_orvexN0\"/>\n"
                                 "    </Group>\n"
                                 "    <Transform DEF=\"T\"/>\n"
                                 "  </Scene>\n"
                                 "</X3D>\n");
}

// Only its field tells a proxy from the children: without it a reload draws the proxy.
TEST(SceneSaver, ACollisionProxyIsWrittenWithItsField) {
    Scene* scene = OrvexTest::loadString(
        OrvexTest::scene("<Collision><Shape DEF='C'/><Shape DEF='P' containerField='proxy'/>"
                         "</Collision><Collision><Shape USE='P' containerField='proxy'/>"
                         "</Collision><Collision><Shape USE='C'/><Shape USE='C' "
                         "containerField='proxy'/></Collision>"));
    ASSERT_NE(scene, nullptr);
    for (bool lossless : {false, true}) {
        SceneSaver saver;
        saver.setLossless(lossless);
        ASSERT_TRUE(saver.saveAs(scene, "proxy.x3d"));
        EXPECT_EQ(readFile("proxy.x3d"), header +
                                             "  <Scene>\n"
                                             "    <Collision>\n"
                                             "      <Shape DEF=\"C\"/>\n"
                                             "      <Shape DEF=\"P\" containerField=\"proxy\"/>\n"
                                             "    </Collision>\n"
                                             "    <Collision>\n"
                                             "      <Shape USE=\"P\" containerField=\"proxy\"/>\n"
                                             "    </Collision>\n"
                                             "    <Collision>\n"
                                             "      <Shape USE=\"C\"/>\n"
                                             "      <Shape USE=\"C\" containerField=\"proxy\"/>\n"
                                             "    </Collision>\n"
                                             "  </Scene>\n"
                                             "</X3D>\n")
            << lossless;
        Scene* back = reload("proxy.x3d");
        ASSERT_NE(back, nullptr);
        std::vector<Collision*> c;
        for (X3DNode* node : back->getChildren()) c.push_back(dynamic_cast<Collision*>(node));
        ASSERT_EQ(c.size(), 3u);
        ASSERT_TRUE(c[0] && c[1] && c[2]);
        EXPECT_EQ(c[0]->getProxy(), OrvexTest::named(back, "P"));
        EXPECT_EQ(c[0]->getChildren().size(), 1u);
        EXPECT_EQ(c[1]->getProxy(), OrvexTest::named(back, "P"));
        EXPECT_TRUE(c[1]->getChildren().empty());
        // A node both child and proxy stays both.
        EXPECT_EQ(c[2]->getProxy(), OrvexTest::named(back, "C"));
        EXPECT_EQ(c[2]->getChildren(), MFNode{c[2]->getProxy()});
        OrvexTest::release(back);
    }
    OrvexTest::release(scene);
}

TEST(SceneSaver, GeneratedNamesSkipNamesTakenInTheScene) {
    struct Case {
        std::vector<std::string> taken;
        std::string first, second;
    };
    std::vector<Case> const cases = {
        {{}, "_orvexN0", "_orvexN1"},
        {{"_orvexN0"}, "_orvexN1", "_orvexN2"},
        {{"_orvexN1"}, "_orvexN0", "_orvexN2"},
        {{"_orvexN1", "_orvexN0"}, "_orvexN2", "_orvexN3"},
        {{"_orvexN01", "orvexN0"}, "_orvexN0", "_orvexN1"},
    };
    for (Case const& c : cases) {
        Scene scene;
        std::vector<Group> holders(c.taken.size());
        for (std::size_t i = 0; i < c.taken.size(); ++i) {
            holders[i].setName(c.taken[i]);
            link(scene, holders[i]);
        }
        Shape first, second;
        for (Shape* s : {&first, &second}) {
            link(scene, *s);
            link(scene, *s);
        }
        saved(&scene);
        EXPECT_EQ(first.getName(), c.first) << c.taken.size();
        EXPECT_EQ(second.getName(), c.second) << c.taken.size();
    }
}

TEST(SceneSaver, FailuresWriteOneLineAndReturnFalse) {
    SceneSaver saver;
    OrvexTest::clearLog();
    EXPECT_FALSE(saver.saveAs(nullptr, "null.x3d"));
    EXPECT_FALSE(saver.save(nullptr));
    EXPECT_EQ(logLines(),
              (std::vector<std::string>{"unable to write to file, because the Scene is NULL!",
                                        "unable to write to file, because the Scene is NULL!"}));
    EXPECT_FALSE(OrvexTest::fileExists("null.x3d"));

    // A file that cannot be opened changes nothing, not even the names of shared nodes.
    Scene scene;
    Shape shape;
    link(scene, shape);
    link(scene, shape);
    OrvexTest::clearLog();
    EXPECT_FALSE(saver.saveAs(&scene, "missing-dir/out.x3d"));
    EXPECT_EQ(logLines(), std::vector<std::string>{"X3D::SceneSaver::saveAs : unable to open the "
                                                   "file missing-dir/out.x3d for writing!"});
    EXPECT_EQ(shape.getName(), "");

    // A scene built in memory has no file to go back to.
    OrvexTest::clearLog();
    EXPECT_FALSE(saver.save(&scene));
    EXPECT_EQ(logLines(), std::vector<std::string>{
                              "X3D::SceneSaver::save : the Scene has no file name to save to!"});

    // Opened, but the data does not fit on the device.
    if (OrvexTest::fileExists("/dev/full")) {
        OrvexTest::clearLog();
        EXPECT_FALSE(saver.saveAs(&scene, "/dev/full"));
        EXPECT_EQ(logLines(), std::vector<std::string>{"X3D::SceneSaver::saveAs : unable to "
                                                       "write the whole file /dev/full!"});
    }

    // The failures leave the saver usable.
    shape.setName("");
    EXPECT_TRUE(saver.saveAs(&scene, "out.x3d"));
    EXPECT_EQ(shape.getName(), "_orvexN0");
}

// A save replaces what was at the name only once the file is whole; a failed one leaves
// the old file, the link and the device as they were, with the saver's line and false.
TEST(SceneSaver, SavesReplaceTheOutputWholeOrNotAtAll) {
    Scene scene;
    Shape shape;
    link(scene, shape);
    SceneSaver saver;
    for (OrvexTest::OutputTarget const& target : OrvexTest::makeOutputTargets(".x3d")) {
        OrvexTest::clearLog();
        bool saved = OrvexTest::writeTo(
            target, [&](std::string const& name) { return saver.saveAs(&scene, name); });
        OrvexTest::expectOutputTarget(target, saved);
        if (saved) {
            EXPECT_EQ(readFile(target.name),
                      header + "  <Scene>\n    <Shape/>\n  </Scene>\n</X3D>\n");
            EXPECT_EQ(logLines(), std::vector<std::string>{});
        } else if (target.kind != OrvexTest::OutputTarget::fillingDisk) {  // logs in a child
            // Where no temporary can be made the open fails; otherwise the write does.
            bool opens = target.kind == OrvexTest::OutputTarget::linkToFullDevice;
            EXPECT_EQ(logLines(),
                      std::vector<std::string>{
                          "X3D::SceneSaver::saveAs : unable to " +
                          std::string(opens ? "write the whole file " : "open the file ") +
                          target.name + (opens ? "!" : " for writing!")})
                << target.what;
        }
    }
}

TEST(SceneSaver, SaveOverwritesTheFileTheSceneCameFrom) {
    Scene* scene = OrvexTest::loadString(
        "<X3D><Scene><Transform DEF=\"T\" translation=\"1 2 3\"/></Scene></X3D>", false,
        "mine.x3d");
    ASSERT_NE(scene, nullptr);
    auto* t = dynamic_cast<Transform*>(scene->getChildList().at(0));
    ASSERT_NE(t, nullptr);
    t->setScale(SFVec3f(2, 2, 2));
    SceneSaver saver;
    ASSERT_TRUE(saver.save(scene));
    EXPECT_EQ(readFile("mine.x3d"),
              header +
                  "  <Scene>\n    <Transform DEF=\"T\" scale=\"2 2 2\" translation=\"1 2 3\"/>\n"
                  "  </Scene>\n</X3D>\n");
    OrvexTest::release(scene);
}

// Names, single strings and url lists holding XML's special characters come back as
// they were written, and sharing through an escaped USE name is kept.
TEST(SceneSaver, EscapedTextsReadBackUnchanged) {
    std::vector<std::string> const texts = {"a&b",   "<x>",       "say \"hi\"",   "it's",
                                            "&amp;", "tab\there", "line\nfeed\r", "]]>"};
    for (std::string const& text : texts) {
        Scene scene;
        Shape shape;
        Appearance appearance;
        FillProperties fill;
        ImageTexture texture;
        fill.setFillStyle(text);
        shape.setName(text);
        link(scene, shape);
        link(scene, shape);
        link(shape, appearance);
        link(appearance, fill);
        link(appearance, texture);
        // Double quotes, tabs and line feeds end a list element: see the next test.
        MFString url;
        url.push_back("a&b<c>'d'");
        url.push_back("");
        if (text.find_first_of("\"\t\n") == std::string::npos) url.push_back(text);
        texture.setUrl(url);
        saved(&scene);

        Scene* back = reload("out.x3d");
        ASSERT_NE(back, nullptr) << text;
        EXPECT_EQ(OrvexTest::graphDifference(&scene, back), "") << text;
        auto* backShape = dynamic_cast<Shape*>(back->getChildList().at(0));
        ASSERT_NE(backShape, nullptr);
        EXPECT_EQ(backShape->getName(), text);
        EXPECT_EQ(backShape->getParentNumber(), 2u);
        auto* backFill = dynamic_cast<FillProperties*>(
            dynamic_cast<Appearance*>(backShape->getAppearance())->getFillProperties());
        ASSERT_NE(backFill, nullptr);
        EXPECT_EQ(backFill->getFillStyle(), text);
        auto* backTexture = dynamic_cast<ImageTexture*>(
            dynamic_cast<Appearance*>(backShape->getAppearance())->getTexture());
        ASSERT_NE(backTexture, nullptr);
        EXPECT_EQ(backTexture->getUrl(), url);
        OrvexTest::release(back);
    }
}

TEST(SceneSaver, EscapedFormsInTheFile) {
    Scene scene;
    Group group;
    FillProperties fill;
    ImageTexture texture;
    Appearance appearance;
    Shape shape;
    group.setName("G&\"1\"");
    fill.setFillStyle("<'&'>\t");
    MFString url;
    url.push_back("a&b");
    url.push_back("'c'<d>");
    url.push_back("e\"f");
    texture.setUrl(url);
    link(scene, group);
    link(group, shape);
    link(shape, appearance);
    link(appearance, texture);
    link(appearance, fill);
    std::string text = saved(&scene);
    EXPECT_NE(text.find("<Group DEF=\"G&amp;&quot;1&quot;\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<FillProperties fillStyle = \"&lt;&apos;&amp;&apos;&gt;&#9;\"/>"),
              std::string::npos)
        << text;
    // The list keeps its own double quotes; one inside an element cannot survive the
    // list reader, which ends the element there.
    EXPECT_NE(text.find("<ImageTexture url='\"a&amp;b\", \"&apos;c&apos;&lt;d&gt;\", "
                        "\"e&quot;f\"'/>"),
              std::string::npos)
        << text;
}
