// The CAD structure groups, Anchor, Billboard and LOD: types and their places in the
// grouping hierarchy, defaults, every field read and written, the face's one shape field,
// the level container fields, files saved and read back, and the bounding boxes the
// group rules give them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orvex/core/Profile.h"
#include "orvex/core/SFType.h"
#include "orvex/x3d/CADGeometry.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/Geometry3D.h"
#include "orvex/x3d/Navigation.h"
#include "orvex/x3d/Networking.h"
#include "orvex/x3d/Shape.h"
#include "orvex/x3d/io/Loader.h"
#include "orvex/x3d/io/SceneSaver.h"
#include "orvex/x3d/processors/BBoxUpdater.h"
#include "support/GraphCompare.h"
#include "support/MemoryFileElement.h"
#include "support/Readers.h"
#include "support/TestSupport.h"
#include "x3d/NodeTestSupport.h"

using namespace Orvex;
using namespace Orvex::X3D;
using OrvexTest::Factory;
using OrvexTest::loadAndWrite;
using OrvexTest::make;
using OrvexTest::MemoryFileElement;
using OrvexTest::named;
using OrvexTest::Reader;
using OrvexTest::readers;
using OrvexTest::written;

namespace {

Profile extended(bool lossless = false) {
    Profile p;
    p.extendedNodes = true;
    p.lossless = lossless;
    return p;
}

Scene* load(X3DLoader& loader, std::string const& body, std::string const& file = "s.x3d") {
    OrvexTest::writeFile(file, OrvexTest::scene(body));
    return loader.load(file.c_str(), false);
}

std::string saved(Scene* scene, std::string const& file, bool lossless = false) {
    SceneSaver saver;
    saver.setLossless(lossless);
    EXPECT_TRUE(saver.saveAs(scene, file));
    return OrvexTest::readFile(file);
}

bool logHas(std::string const& line) {
    for (std::string const& l : OrvexTest::logLines())
        if (l == line) return true;
    return false;
}

}  // namespace

TEST(ExtendedGrouping, TypesAndDefaults) {
    struct Case {
        Factory factory;
        char const* type;
        char const* component;
        char const* base;
    };
    Case const cases[] = {
        {make<CADAssembly>, "CADAssembly", "CADGeometry", "Group"},
        {make<CADLayer>, "CADLayer", "CADGeometry", "Group"},
        {make<CADPart>, "CADPart", "CADGeometry", "Transform"},
        {make<CADFace>, "CADFace", "CADGeometry", "Group"},
        {make<Anchor>, "Anchor", "Networking", "Group"},
        {make<Billboard>, "Billboard", "Navigation", "Group"},
        {make<LOD>, "LOD", "Navigation", "Group"},
    };
    for (Case const& c : cases) {
        std::unique_ptr<X3DNode> node(c.factory());
        SFType* t = node->getType();
        EXPECT_EQ(t->getName(), c.type);
        EXPECT_EQ(t->getComponentName(), c.component) << c.type;
        EXPECT_EQ(t->getSceneGraphName(), "X3D") << c.type;
        EXPECT_EQ(t->getParent()->getName(), c.base) << c.type;
        EXPECT_NE(dynamic_cast<X3DGroupingNode*>(node.get()), nullptr) << c.type;
        EXPECT_EQ(written(*node), "") << c.type;
        EXPECT_TRUE(node->getChildList().empty()) << c.type;
        // A copy is of the same class.
        std::unique_ptr<X3DAbstractNode> copy(node->clone());
        EXPECT_EQ(copy->getType(), t) << c.type;
    }

    EXPECT_EQ(CADAssembly().getNameField(), "");
    EXPECT_TRUE(CADLayer().getVisible().empty());
    CADPart part;
    EXPECT_EQ(part.getTranslation(), SFVec3f(0, 0, 0));
    EXPECT_EQ(part.getScale(), SFVec3f(1, 1, 1));
    EXPECT_EQ(part.getRotation(), SFRotation(0, 0, 1, 0));
    EXPECT_EQ(CADFace().getShape(), nullptr);
    Anchor anchor;
    EXPECT_TRUE(anchor.getUrl().empty());
    EXPECT_TRUE(anchor.getParameter().empty());
    EXPECT_EQ(anchor.getDescription(), "");
    EXPECT_EQ(Billboard().getAxisOfRotation(), SFVec3f(0, 1, 0));
    LOD lod;
    EXPECT_EQ(lod.getCenter(), SFVec3f(0, 0, 0));
    EXPECT_TRUE(lod.getRange().empty());
    EXPECT_FALSE(lod.getForceTransitions());
    EXPECT_EQ(lod.getBBoxSize(), SFVec3f(-1, -1, -1));
}

// Every field away from its default, read and written; a clone writes the same.
TEST(ExtendedGrouping, EveryFieldLoadsAndWritesBack) {
    struct Case {
        Factory factory;
        MemoryFileElement::Attributes attributes;
        char const* expected;
    };
    Case const cases[] = {
        {make<CADAssembly>,
         {{"name", "Engine & gearbox"}, {"bboxCenter", "1 2 3"}, {"bboxSize", "4 5 6"}},
         " name=\"Engine &amp; gearbox\" bboxCenter=\"1 2 3\" bboxSize=\"4 5 6\""},
        {make<CADLayer>,
         {{"name", "Hidden"}, {"visible", "true FALSE TRUE"}},
         " name=\"Hidden\" visible=\"TRUE FALSE TRUE\""},
        {make<CADPart>,
         {{"name", "Bolt"},
          {"translation", "1 0 0"},
          {"rotation", "0 1 0 1.5"},
          {"scale", "2 2 2"},
          {"scaleOrientation", "1 0 0 0.5"},
          {"center", "0 1 0"}},
         " name=\"Bolt\" center=\"0 1 0\" rotation=\"0 1 0 1.5\" scale=\"2 2 2\""
         " scaleOrientation=\"1 0 0 0.5\" translation=\"1 0 0\""},
        {make<CADFace>, {{"name", "Top"}}, " name=\"Top\""},
        {make<Anchor>,
         {{"description", "Next room"},
          {"parameter", "\"target=_blank\""},
          {"url", "\"room2.x3d\" \"http://example.org/room2.x3d\""}},
         " description=\"Next room\" parameter='\"target=_blank\"'"
         " url='\"room2.x3d\", \"http://example.org/room2.x3d\"'"},
        {make<Billboard>, {{"axisOfRotation", "0 0 0"}}, " axisOfRotation=\"0 0 0\""},
        {make<LOD>,
         {{"center", "0 1 0"}, {"range", "10 50.5"}, {"forceTransitions", "true"}},
         " center=\"0 1 0\" range=\"10 50.5\" forceTransitions=\"TRUE\""},
        // Values equal to the defaults are not written.
        {make<Billboard>, {{"axisOfRotation", "0 1 0"}}, ""},
        {make<LOD>, {{"range", ""}, {"forceTransitions", "false"}}, ""},
    };
    for (Case const& c : cases) {
        std::unique_ptr<X3DNode> node(c.factory());
        EXPECT_EQ(loadAndWrite(*node, c.attributes), c.expected) << node->getTypeName();
        std::unique_ptr<X3DNode> copy(static_cast<X3DNode*>(node->clone()));
        EXPECT_EQ(written(*copy), c.expected) << node->getTypeName();
    }
    CADLayer layer;
    loadAndWrite(layer, {{"visible", "TRUE false"}});
    EXPECT_EQ(layer.getVisible(), (MFBool{true, false}));
}

// The face holds one child: a second replaces the first, which loses the face as parent;
// what is no child node is refused with a line.
TEST(ExtendedGrouping, FaceHoldsOneShape) {
    CADFace face;
    EXPECT_TRUE(face.hasChildField("shape"));
    EXPECT_FALSE(face.hasChildField("children"));
    Shape first, second;
    EXPECT_TRUE(face.setChild(&first));
    EXPECT_EQ(face.getShape(), &first);
    EXPECT_TRUE(face.addChild(&second));
    EXPECT_EQ(face.getShape(), &second);
    EXPECT_EQ(face.getChildList().size(), 1u);
    EXPECT_TRUE(first.getParentList().empty());
    EXPECT_TRUE(face.setChildField("shape", &first));
    EXPECT_EQ(face.getShape(), &first);
    EXPECT_TRUE(second.getParentList().empty());

    OrvexTest::clearLog();
    Box box;
    EXPECT_FALSE(face.setChild(&box));
    EXPECT_FALSE(face.setChild(nullptr));
    EXPECT_EQ(face.getShape(), &first);
    EXPECT_EQ(OrvexTest::logLines().size(), 2u);
    face.setShape(nullptr);
    EXPECT_EQ(face.getShape(), nullptr);
    EXPECT_TRUE(first.getParentList().empty());
}

// Files: a face's child with containerField 'shape' or none; LOD levels under X3D's
// "children" and VRML's "level"; saved with the face's field named, read back the same.
TEST(ExtendedGrouping, ContainerFieldsLoadAndSaveBack) {
    std::string const body =
        "<CADAssembly DEF='asm' name='A'><CADLayer DEF='layer' visible='true'>"
        "<CADPart DEF='part' translation='1 0 0'>"
        "<CADFace DEF='f1'><Shape DEF='s1' containerField='shape'><Box/></Shape></CADFace>"
        "<CADFace DEF='f2'><Transform DEF='t2'/></CADFace>"
        "</CADPart></CADLayer></CADAssembly>"
        "<LOD DEF='lod' range='10 20'><Shape DEF='near' containerField='level'><Box/></Shape>"
        "<Group DEF='middle' containerField='children'/>"
        "<Shape DEF='far' containerField='level'><Box/></Shape></LOD>"
        "<Anchor DEF='link' url='\"a.x3d\"'><Shape DEF='in'><Box/></Shape></Anchor>"
        "<Billboard DEF='bb'><Shape DEF='turned'><Box/></Shape></Billboard>";
    for (Reader const& reader : readers) {
        for (bool lossless : {false, true}) {
            SCOPED_TRACE(std::string(reader.name) + (lossless ? " lossless" : " plain"));
            std::unique_ptr<X3DLoader> loader = reader.make();
            loader->setProfile(extended(lossless));
            OrvexTest::clearLog();
            Scene* scene = load(*loader, body);
            ASSERT_NE(scene, nullptr);
            EXPECT_TRUE(OrvexTest::logLines().empty()) << OrvexTest::logLines().front();
            auto* f1 = named<CADFace>(scene, "f1");
            auto* f2 = named<CADFace>(scene, "f2");
            ASSERT_NE(f1, nullptr);
            ASSERT_NE(f2, nullptr);
            EXPECT_EQ(f1->getShape(), named<Shape>(scene, "s1"));
            EXPECT_EQ(f2->getShape(), named<Transform>(scene, "t2"));
            auto* lod = named<LOD>(scene, "lod");
            ASSERT_NE(lod, nullptr);
            MFNode const levels = lod->getChildren();
            ASSERT_EQ(levels.size(), 3u);
            EXPECT_EQ(levels[0]->getName(), "near");
            EXPECT_EQ(levels[1]->getName(), "middle");
            EXPECT_EQ(levels[2]->getName(), "far");
            EXPECT_EQ(named<CADPart>(scene, "part")->getTranslation(), SFVec3f(1, 0, 0));
            EXPECT_EQ(named<Anchor>(scene, "link")->getChildren().size(), 1u);

            std::string const first = saved(scene, "first.x3d", lossless);
            EXPECT_NE(first.find("<Shape DEF=\"s1\" containerField=\"shape\""), std::string::npos)
                << first;
            EXPECT_NE(first.find("<Transform DEF=\"t2\" containerField=\"shape\""),
                      std::string::npos)
                << first;
            std::unique_ptr<X3DLoader> again = reader.make();
            again->setProfile(extended(lossless));
            Scene* reread = again->load("first.x3d", false);
            ASSERT_NE(reread, nullptr);
            EXPECT_EQ(OrvexTest::graphDifference(scene, reread), "");
            EXPECT_EQ(saved(reread, "second.x3d", lossless), first);
            OrvexTest::release(reread);
            OrvexTest::release(scene);
        }
    }
}

// A USE of the face's shape is named as the shape field too, and a second shape replaces
// the first; off the extended types, none of the classes is made.
TEST(ExtendedGrouping, SharedShapeAndStandardProfile) {
    Loader loader;
    loader.setProfile(extended());
    Scene* scene = load(loader,
                        "<CADFace DEF='a'><Shape DEF='s'><Box/></Shape></CADFace>"
                        "<CADFace DEF='b'><Shape USE='s'/></CADFace>"
                        "<CADFace DEF='c'><Shape DEF='x'/><Shape DEF='y'/></CADFace>");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(named<CADFace>(scene, "b")->getShape(), named<Shape>(scene, "s"));
    // A second child takes the field; the first leaves the graph.
    EXPECT_EQ(named<CADFace>(scene, "c")->getShape(), named<Shape>(scene, "y"));
    EXPECT_FALSE(OrvexTest::hasNamed(scene, "x"));
    std::string const text = saved(scene, "shared.x3d");
    EXPECT_NE(text.find("<Shape USE=\"s\" containerField=\"shape\"/>"), std::string::npos) << text;
    OrvexTest::release(scene);

    loader.setProfile(Profile::standard());
    OrvexTest::clearLog();
    scene =
        load(loader, "<CADAssembly/><CADLayer/><CADPart/><CADFace/><Anchor/><Billboard/><LOD/>");
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->getChildren().empty());
    for (char const* name :
         {"CADAssembly", "CADLayer", "CADPart", "CADFace", "Anchor", "Billboard", "LOD"})
        EXPECT_TRUE(logHas(std::string("warning: ") + name + " node not implemented!")) << name;
    OrvexTest::release(scene);
}

// The bounding-box updater reaches every class through Group's or Transform's rule: the
// part moves its content, the LOD holds all its levels, the billboard is boxed unturned.
TEST(ExtendedGrouping, BoundingBoxesFollowTheGroupRules) {
    struct Case {
        char const* body;
        SFVec3f center;
        SFVec3f size;
    };
    Case const cases[] = {
        {"<CADAssembly DEF='n'><CADPart translation='3 0 0'><CADFace><Shape><Box/></Shape>"
         "</CADFace></CADPart></CADAssembly>",
         {3, 0, 0},
         {2, 2, 2}},
        {"<CADLayer DEF='n' visible='true false'><Shape><Box/></Shape>"
         "<CADPart translation='0 4 0'><Shape><Box/></Shape></CADPart></CADLayer>",
         {0, 2, 0},
         {2, 6, 2}},
        {"<LOD DEF='n' range='5'><Shape><Box size='1 1 1'/></Shape>"
         "<Transform translation='0 0 -10'><Shape><Box/></Shape></Transform></LOD>",
         {0, 0, -5.25f},
         {2, 2, 11.5f}},
        {"<Billboard DEF='n' axisOfRotation='0 0 0'><Transform translation='1 0 0'>"
         "<Shape><Box/></Shape></Transform></Billboard>",
         {1, 0, 0},
         {2, 2, 2}},
        {"<Anchor DEF='n' url='\"x.x3d\"'><Shape><Box size='4 2 2'/></Shape></Anchor>",
         {0, 0, 0},
         {4, 2, 2}},
    };
    Loader loader;
    loader.setProfile(extended());
    for (Case const& c : cases) {
        SCOPED_TRACE(c.body);
        Scene* scene = load(loader, c.body);
        ASSERT_NE(scene, nullptr);
        BBoxUpdater updater;
        updater.update(scene, true);
        auto* node = named<X3DBoundedObject>(scene, "n");
        ASSERT_NE(node, nullptr);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(node->getBBoxCenter().f_data()[i], c.center.f_data()[i], 1e-5f) << i;
            EXPECT_NEAR(node->getBBoxSize().f_data()[i], c.size.f_data()[i], 1e-5f) << i;
        }
        OrvexTest::release(scene);
    }
}
