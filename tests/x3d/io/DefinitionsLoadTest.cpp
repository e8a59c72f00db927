// A node named with DEF inside an element the library has no class for: a later USE gets
// it, through both readers, whether the element is kept (lossless) or skipped (extended
// node types on); the standard profile still skips it with its content.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orvex/core/Profile.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/Geometry3D.h"
#include "orvex/x3d/Grouping.h"
#include "orvex/x3d/Shape.h"
#include "orvex/x3d/io/Loader.h"
#include "support/Readers.h"
#include "support/TestSupport.h"

using namespace Orvex;
using namespace Orvex::X3D;
using OrvexTest::named;
using OrvexTest::profileWith;
using OrvexTest::Reader;
using OrvexTest::readers;

namespace {

Scene* load(X3DLoader& loader, std::string const& body) {
    OrvexTest::writeFile("defs.x3d", OrvexTest::scene(body));
    return loader.load("defs.x3d", false);
}

bool logHas(std::string const& part) {
    for (std::string const& line : OrvexTest::logLines())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// The child list of a grouping node of the scene, by DEF name.
MFNode childrenOf(Scene* scene, std::string const& name) {
    auto* group = named<X3DGroupingNode>(scene, name);
    return group ? group->getChildren() : MFNode();
}

// A shape and a transform holding one named inside the humanoid, each used after it; the
// humanoid's sibling after it is attached as usual.
char const* const humanoid = R"(
<HAnimHumanoid name="h"><HAnimJoint containerField="skeleton">
  <Shape DEF="S"><Appearance><Material diffuseColor="1 0 0"/></Appearance><Box size="2 2 2"/></Shape>
  <Transform DEF="T" translation="1 0 0"><Shape DEF="inner"><Sphere/></Shape></Transform>
</HAnimJoint></HAnimHumanoid>
<Transform DEF="right" translation="3 0 0"><Shape USE="S"/></Transform>
<Group DEF="left"><Shape USE="inner"/></Group>
<Shape DEF="after"><Cone/></Shape>)";

}  // namespace

TEST(DefinitionsInsideElementsNotInterpreted, LaterUseGetsTheNode) {
    for (Reader const& reader : readers) {
        for (bool lossless : {true, false}) {
            SCOPED_TRACE(std::string(reader.name) + (lossless ? " lossless" : " skipping"));
            std::unique_ptr<X3DLoader> loader = reader.make();
            loader->setProfile(profileWith(lossless, true));
            OrvexTest::clearLog();
            Scene* scene = load(*loader, humanoid);
            ASSERT_NE(scene, nullptr);
            EXPECT_FALSE(logHas("cannot add a NULL node!"));

            MFNode right = childrenOf(scene, "right");
            ASSERT_EQ(right.size(), 1u);
            auto* shape = dynamic_cast<Shape*>(right[0]);
            ASSERT_NE(shape, nullptr);
            EXPECT_EQ(shape->getName(), "S");
            EXPECT_NE(dynamic_cast<Box*>(shape->getGeometry()), nullptr);
            ASSERT_NE(shape->getAppearance(), nullptr);

            MFNode left = childrenOf(scene, "left");
            ASSERT_EQ(left.size(), 1u);
            EXPECT_EQ(left[0]->getName(), "inner");
            EXPECT_NE(dynamic_cast<Sphere*>(static_cast<Shape*>(left[0])->getGeometry()), nullptr);

            // Kept: the humanoid holds the nodes too. Skipped: they stand only where used,
            // and the transform no USE took is gone.
            std::size_t const parents = lossless ? 2 : 1;
            EXPECT_EQ(shape->getParentNumber(), parents);
            EXPECT_EQ(left[0]->getParentNumber(), parents);
            EXPECT_EQ(OrvexTest::hasNamed(scene, "T"), lossless);
            MFNode const top = scene->getChildren();
            EXPECT_EQ(top.size(), lossless ? 4u : 3u);
            EXPECT_EQ(top.back()->getName(), "after");
            if (!lossless) {
                // Still skipped where they stand, as the report says.
                LoadReport::Counts const& skipped = loader->getLastLoad().skipped;
                for (char const* name : {"HAnimHumanoid", "HAnimJoint", "Box", "Sphere"})
                    EXPECT_EQ(skipped.count(name), 1u) << name;
                EXPECT_EQ(skipped.at("Shape"), 2u);
            }
            OrvexTest::release(scene);
        }
    }
}

// Without the extended node types the element is skipped with its content, as before:
// the USE names no node.
TEST(DefinitionsInsideElementsNotInterpreted, StandardProfileSkipsThemWithTheirContent) {
    for (Reader const& reader : readers) {
        SCOPED_TRACE(reader.name);
        std::unique_ptr<X3DLoader> loader = reader.make();
        loader->setProfile(Profile::standard());
        OrvexTest::clearLog();
        Scene* scene = load(*loader, humanoid);
        ASSERT_NE(scene, nullptr);
        EXPECT_TRUE(logHas("cannot add a NULL node!"));
        EXPECT_TRUE(childrenOf(scene, "right").empty());
        EXPECT_TRUE(childrenOf(scene, "left").empty());
        EXPECT_FALSE(OrvexTest::hasNamed(scene, "S"));
        EXPECT_EQ(scene->getChildren().size(), 3u);
        OrvexTest::release(scene);
    }
}

// Definitions nested in skipped elements nested in definitions: each level goes back to
// skipping where it left off, and the content of a skipped element stays out of the
// definition that holds it.
TEST(DefinitionsInsideElementsNotInterpreted, NestedSkippingResumes) {
    char const* const body = R"(
<HAnimHumanoid>
  <Group DEF="G">
    <HAnimSegment><Shape DEF="deep"><Box/></Shape><Shape><Cone/></Shape></HAnimSegment>
    <Shape DEF="kept"><Sphere/></Shape>
  </Group>
  <Shape><Cylinder/></Shape>
  <HAnimSite DEF="face"><Shape DEF="onFace"><Sphere/></Shape></HAnimSite>
  <Transform DEF="loop"><Group><Transform USE="loop"/></Group></Transform>
</HAnimHumanoid>
<Group DEF="a"><Group USE="G"/></Group>
<Group DEF="b"><Shape USE="deep"/><Shape USE="onFace"/></Group>
<Group DEF="c"><Transform USE="loop"/></Group>)";
    for (Reader const& reader : readers) {
        SCOPED_TRACE(reader.name);
        std::unique_ptr<X3DLoader> loader = reader.make();
        loader->setProfile(profileWith(false, true));
        OrvexTest::clearLog();
        Scene* scene = load(*loader, body);
        ASSERT_NE(scene, nullptr);
        MFNode a = childrenOf(scene, "a");
        ASSERT_EQ(a.size(), 1u);
        // The group holds only its own content read as nodes: not the segment's shapes.
        MFNode g = static_cast<Group*>(a[0])->getChildren();
        ASSERT_EQ(g.size(), 1u);
        EXPECT_EQ(g[0]->getName(), "kept");
        MFNode b = childrenOf(scene, "b");
        ASSERT_EQ(b.size(), 2u);
        EXPECT_EQ(b[0]->getName(), "deep");
        EXPECT_EQ(b[1]->getName(), "onFace");
        // A use inside the node it names is refused even there: no cycle.
        EXPECT_TRUE(logHas("warning: USE=\"loop\" inside the node it names is ignored!"));
        MFNode c = childrenOf(scene, "c");
        ASSERT_EQ(c.size(), 1u);
        EXPECT_TRUE(static_cast<Group*>(static_cast<Transform*>(c[0])->getChildren()[0])
                        ->getChildren()
                        .empty());
        EXPECT_EQ(scene->getChildren().size(), 3u);
        OrvexTest::release(scene);
    }
}
