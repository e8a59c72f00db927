/*
 * Loads small scenes from text, runs the bounding box updater over them and compares the centre
 * and size it leaves in the nodes. A table covers single updates, one scene per row; the tests
 * after it cover boxes that are kept, repeated updates, proxies and the state shared between
 * updaters. The last test drives the state object directly, without a scene. An update changes the
 * nodes in place, so each check describes the graph after the latest update only. A size of -1 -1
 * -1 means that there is no box.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvex/x3d/Core.h"
#include "orvex/x3d/Geometry3D.h"
#include "orvex/x3d/Grouping.h"
#include "orvex/x3d/Navigation.h"
#include "orvex/x3d/Networking.h"
#include "orvex/x3d/Shape.h"
#include "orvex/x3d/processors/BBoxUpdater.h"
#include "support/TestSupport.h"

using namespace Orvex;
using namespace Orvex::X3D;

using OrvexTest::named;
using OrvexTest::scene;

namespace {

// Gives null both for an unknown name and for a node that has no bounding box fields, so callers
// that assert on the result catch either.
X3DBoundedObject* bounded(X3DAbstractNode* root, std::string const& name) {
    X3DAbstractNode* node = named(root, name);
    return node ? dynamic_cast<X3DBoundedObject*>(node) : nullptr;
}

// The tolerance lets the table give rounded values, such as 2.8284 for twice the square root of
// two, and absorbs angles written as 1.5708.
void expectVec(SFVec3f const& v, float x, float y, float z, char const* what) {
    EXPECT_NEAR(v.x, x, 1e-4) << what;
    EXPECT_NEAR(v.y, y, 1e-4) << what;
    EXPECT_NEAR(v.z, z, 1e-4) << what;
}

// Centre and size of the node named `node` after one update of the loaded scene.
struct Case {
    char const* what;
    // Only the content of the Scene element; the test wraps it with scene().
    std::string body;
    char const* node;  // DEF name; "" for the scene
    SFVec3f center, size;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's label on failure;
// without it the struct would be shown as raw bytes.
void PrintTo(Case const& c, std::ostream* os) { *os << c.what; }

// The size of a node without a box. It stands above the table because objects in one file are
// initialised in order and the rows copy it.
SFVec3f const none(-1, -1, -1);

// Scaling by 2 about x=1 maps -1..1 to -3..1, so the centre is -1 and the size 4. The face set
// takes its points (1,2,3) and (-1,0,5) to centre (0,1,4), size 2 on each axis. The shape used
// twice spans -11..-9 on the left; turned by 45 degrees on the right its half width is 1.4142, so
// x runs from -11 to 11.4142, which gives centre 0.2071 and size 22.4142. Rows that expect no box
// often put a sphere first, so a box carried over from the previous shape would show.
std::vector<Case> const cases = {
    {"sphere", "<Shape DEF='S'><Sphere/></Shape>", "S", {0, 0, 0}, {2, 2, 2}},
    {"sphere gives the scene its box", "<Shape><Sphere/></Shape>", "", {0, 0, 0}, {2, 2, 2}},
    {"cone", "<Shape><Cone bottomRadius='1' height='2'/></Shape>", "", {0, 0, 0}, {2, 2, 2}},
    {"cylinder", "<Shape><Cylinder radius='0.5' height='3'/></Shape>", "", {0, 0, 0}, {1, 3, 1}},
    {"box", "<Shape><Box size='2 4 6'/></Shape>", "", {0, 0, 0}, {2, 4, 6}},
    {"translated box",
     "<Transform DEF='T' translation='10 0 0'><Shape><Box size='2 4 6'/></Shape></Transform>",
     "T",
     {10, 0, 0},
     {2, 4, 6}},
    {"the scene takes the transform's box",
     "<Transform translation='10 0 0'><Shape><Box size='2 4 6'/></Shape></Transform>",
     "",
     {10, 0, 0},
     {2, 4, 6}},
    {"rotated box",
     "<Transform DEF='T' rotation='0 1 0 1.5708'><Shape><Box size='2 4 6'/></Shape></Transform>",
     "T",
     {0, 0, 0},
     {6, 4, 2}},
    {"scaled about a centre",
     "<Transform DEF='T' center='1 0 0' scale='2 1 1'><Shape><Box size='2 2 "
     "2'/></Shape></Transform>",
     "T",
     {-1, 0, 0},
     {4, 2, 2}},
    {"nested transforms",
     "<Transform DEF='T' scale='2 2 2'><Transform translation='0 5 0'><Shape><Box/></Shape>"
     "</Transform></Transform>",
     "T",
     {0, 10, 0},
     {4, 4, 4}},
    {"face set",
     "<Shape DEF='S'><IndexedFaceSet coordIndex='0 1 0'><Coordinate point='1 2 3 -1 0 5'/>"
     "</IndexedFaceSet></Shape>",
     "S",
     {0, 1, 4},
     {2, 2, 2}},
    {"point set",
     "<Shape DEF='S'><PointSet><Coordinate point='0 0 0 4 2 0'/></PointSet></Shape>",
     "S",
     {2, 1, 0},
     {4, 2, 0}},
    {"group of two shapes",
     "<Group DEF='G'><Shape><PointSet><Coordinate point='0 0 0 1 1 1'/></PointSet></Shape>"
     "<Shape><PointSet><Coordinate point='2 0 0 3 1 1'/></PointSet></Shape></Group>",
     "G",
     {1.5f, 0.5f, 0.5f},
     {3, 1, 1}},
    {"switch merges every choice",
     "<Switch DEF='W' whichChoice='0'><Transform translation='-5 0 "
     "0'><Shape><Box/></Shape></Transform>"
     "<Transform translation='5 0 0'><Shape><Box/></Shape></Transform></Switch>",
     "W",
     {0, 0, 0},
     {12, 2, 2}},
    {"lights and interpolators contribute nothing",
     "<Group DEF='G'><PointLight/><ScalarInterpolator/><Shape><Box/></Shape></Group>",
     "G",
     {0, 0, 0},
     {2, 2, 2}},
    {"empty group", "<Group DEF='G'/>", "G", {0, 0, 0}, none},
    {"empty scene", "", "", {0, 0, 0}, none},
    {"an empty group does not widen its parent",
     "<Group DEF='G'><Group/><Transform translation='10 0 "
     "0'><Shape><Box/></Shape></Transform></Group>",
     "G",
     {10, 0, 0},
     {2, 2, 2}},
    {"a transform of nothing stays without a box",
     "<Transform DEF='T' translation='10 0 0' scale='3 3 3'><Group/></Transform>",
     "T",
     {0, 0, 0},
     none},
    {"an inline without box is skipped",
     "<Group DEF='G'><Inline url='\"absent.x3d\"'/><Shape><Box/></Shape></Group>",
     "G",
     {0, 0, 0},
     {2, 2, 2}},
    {"an inline's box is used as it is",
     "<Group DEF='G'><Inline bboxCenter='10 0 0' bboxSize='2 2 2'/><Shape><Box/></Shape></Group>",
     "G",
     {5, 0, 0},
     {12, 2, 2}},
    {"a shape without geometry has no box",
     "<Shape><Sphere/></Shape><Shape DEF='S'/>",
     "S",
     {0, 0, 0},
     none},
    {"a geometry without a rule gives no box",
     "<Shape><Sphere radius='4'/></Shape><Shape DEF='S'><IndexedFaceSet/></Shape>",
     "S",
     {0, 0, 0},
     none},
    {"shapes without a box do not widen the scene",
     "<Shape><Sphere radius='4'/></Shape><Shape/><Shape><IndexedFaceSet/></Shape>",
     "",
     {0, 0, 0},
     {8, 8, 8}},
    {"an empty coordinate gives no box",
     "<Shape DEF='S'><IndexedFaceSet><Coordinate/></IndexedFaceSet></Shape>",
     "S",
     {0, 0, 0},
     none},
    {"collision",
     "<Collision DEF='C'><Shape><Box size='1 2 3'/></Shape></Collision>",
     "C",
     {0, 0, 0},
     {1, 2, 3}},
    {"static group computed",
     "<StaticGroup DEF='G' bboxSize='5 5 5'><Shape><Box/></Shape></StaticGroup>",
     "G",
     {0, 0, 0},
     {2, 2, 2}},
    {"shape used under two transforms",
     "<Transform translation='-10 0 0'><Shape DEF='S'><Box/></Shape></Transform>"
     "<Transform rotation='0 0 1 0.7854' translation='10 0 0'><Shape USE='S'/></Transform>",
     "",
     {0.2071f, 0, 0},
     {22.4142f, 2.8284f, 2}},
    // A directionless axis is no rotation; it used to scale by cos(angle) (mirror at 3).
    {"transform with a zero rotation axis",
     "<Transform DEF='T' rotation='0 0 0 1.5707963' translation='1 0 0'>"
     "<Shape><Box size='2 4 6'/></Shape></Transform>",
     "T",
     {1, 0, 0},
     {2, 4, 6}},
    {"transform with a nearly zero axis about an off-centre box",
     "<Transform DEF='T' rotation='0 1e-8 0 3'><Transform translation='5 0 0'>"
     "<Shape><Box size='2 2 2'/></Shape></Transform></Transform>",
     "T",
     {5, 0, 0},
     {2, 2, 2}},
    {"geometry used by two shapes",
     "<Shape><Box DEF='B' size='1 2 3'/></Shape><Shape DEF='S'><Box USE='B'/></Shape>",
     "S",
     {0, 0, 0},
     {1, 2, 3}},
};

// Adds nothing of its own; it only ties the rows of the table to the test below.
class BBoxCases : public testing::TestWithParam<Case> {};

}  // namespace

TEST_P(BBoxCases, ComputesTheBox) {
    Case const& c = GetParam();
    Scene* root = OrvexTest::loadString(scene(c.body));
    ASSERT_NE(root, nullptr);
    BBoxUpdater updater;
    // With true, static groups are computed too, which the "static group computed" row relies on.
    updater.update(root, true);
    // An empty name selects the scene itself, which needs no DEF.
    X3DBoundedObject* node = *c.node ? bounded(root, c.node) : root;
    ASSERT_NE(node, nullptr);
    expectVec(node->getBBoxCenter(), c.center.x, c.center.y, c.center.z, "center");
    expectVec(node->getBBoxSize(), c.size.x, c.size.y, c.size.z, "size");
    OrvexTest::release(root);
}

// Each row runs as a test of its own, so one failing scene does not hide the others.
INSTANTIATE_TEST_SUITE_P(Scenes, BBoxCases, testing::ValuesIn(cases));

TEST(BBoxUpdater, ReplacesTheBoxesOfTheFileExceptWhereNoRuleApplies) {
    // Far from the origin and of another size than any computed result, so a box left over from
    // the file cannot pass for a new one.
    std::string const box = " bboxCenter='100 100 100' bboxSize='1 1 1'";
    Scene* root = OrvexTest::loadString(
        "<X3D><Scene" + box + "><Group DEF='G'" + box + "><Transform DEF='T'" + box +
        "><Switch DEF='W'" + box + "><Collision DEF='C'" + box + "><Shape DEF='S'" + box +
        "><Box/></Shape></Collision></Switch></Transform></Group><NurbsGroup DEF='N'" + box +
        "/></Scene></X3D>");
    ASSERT_NE(root, nullptr);
    BBoxUpdater updater;
    updater.update(root, true);
    // The nodes are nested in one chain around a default box, and the transform moves nothing, so
    // all of them must end with the same box.
    for (char const* name : {"G", "T", "W", "C", "S"}) {
        X3DBoundedObject* node = bounded(root, name);
        ASSERT_NE(node, nullptr) << name;
        expectVec(node->getBBoxCenter(), 0, 0, 0, name);
        expectVec(node->getBBoxSize(), 2, 2, 2, name);
    }
    // The NurbsGroup has no rule: it keeps its box, and the scene merges it.
    expectVec(bounded(root, "N")->getBBoxCenter(), 100, 100, 100, "N");
    // The computed box spans -1..1 and the kept one 99.5..100.5 on each axis. Together they span
    // -1..100.5, which gives centre 49.75 and size 101.5.
    expectVec(root->getBBoxCenter(), 49.75f, 49.75f, 49.75f, "scene center");
    expectVec(root->getBBoxSize(), 101.5f, 101.5f, 101.5f, "scene size");
    OrvexTest::release(root);
}

TEST(BBoxUpdater, StaticProcessingDecidesWhetherAStaticGroupKeepsItsBox) {
    // The box in the file differs from the child's in both centre and size, so either check tells
    // a kept box from a computed one.
    Scene* root =
        OrvexTest::loadString(scene("<StaticGroup DEF='G' bboxCenter='1 0 0' bboxSize='5 5 5'>"
                                    "<Shape DEF='S'><Box/></Shape></StaticGroup>"));
    ASSERT_NE(root, nullptr);
    X3DBoundedObject* group = bounded(root, "G");
    BBoxUpdater updater;
    // With false the group's own box stands, and its parent merges that one instead of the
    // children's.
    updater.update(root, false);
    expectVec(group->getBBoxCenter(), 1, 0, 0, "kept center");
    expectVec(group->getBBoxSize(), 5, 5, 5, "kept size");
    expectVec(root->getBBoxSize(), 5, 5, 5, "the scene merges the kept box");
    // Its children are computed all the same.
    expectVec(bounded(root, "S")->getBBoxSize(), 2, 2, 2, "shape");
    // Run on the same graph, so the box kept a moment ago must now give way to the computed one.
    updater.update(root, true);
    expectVec(group->getBBoxCenter(), 0, 0, 0, "computed center");
    expectVec(group->getBBoxSize(), 2, 2, 2, "computed size");
    OrvexTest::release(root);
}

// The proxy is for collision tests alone: it is not walked, so it neither widens the
// boxes nor gets one, unless it is also one of the grouping children.
TEST(BBoxUpdater, CollisionMergesItsChildrenNotItsProxy) {
    // The proxy is far larger than the child, so merging it by mistake would give 50 instead of 2.
    Scene* root = OrvexTest::loadString(
        scene("<Collision DEF='C'><Shape><Box/></Shape>"
              "<Shape DEF='P' containerField='proxy'><Box size='50 50 50'/></Shape></Collision>"
              "<Collision DEF='D'><Shape DEF='Q'><Box size='4 4 4'/></Shape></Collision>"));
    ASSERT_NE(root, nullptr);
    auto* collision = dynamic_cast<Collision*>(named(root, "C"));
    auto* proxy = dynamic_cast<Shape*>(named(root, "P"));
    // Makes sure that the loader set P as proxy; otherwise the sizes below would prove nothing
    // about proxies.
    ASSERT_EQ(collision->getProxy(), proxy);
    auto* shared = dynamic_cast<Collision*>(named(root, "D"));
    // Set from code, so that Q is a grouping child and the proxy at the same time.
    shared->setProxy(dynamic_cast<Shape*>(named(root, "Q")));
    BBoxUpdater updater;
    updater.update(root, true);
    expectVec(collision->getBBoxSize(), 2, 2, 2, "collision");
    // The shape had no box in the file, so -1 shows that the update never reached it; a walked
    // shape would have 50.
    expectVec(proxy->getBBoxSize(), -1, -1, -1, "the proxy is not walked");
    expectVec(shared->getBBoxSize(), 4, 4, 4, "a proxy that is also a child");
    // Both Collisions are centred on the origin, so the scene's box is simply the larger one, 4.
    expectVec(root->getBBoxSize(), 4, 4, 4, "scene");
    OrvexTest::release(root);
}

TEST(BBoxUpdater, EachUpdateStartsAfresh) {
    Scene* root = OrvexTest::loadString(scene("<Shape DEF='S'><Sphere DEF='P'/></Shape>"));
    ASSERT_NE(root, nullptr);
    BBoxUpdater updater;
    updater.update(root, true);
    // The first update gave a size of 2 from the default radius. Radius 3 must give 6, so a result
    // remembered for the shape or the sphere would show here.
    dynamic_cast<Sphere*>(named(root, "P"))->setRadius(3);
    updater.update(root, true);
    expectVec(root->getBBoxSize(), 6, 6, 6, "recomputed");

    // The box the last shape received is not given to a shape of another graph.
    Scene* other = OrvexTest::loadString(scene("<Shape DEF='S'/>"));
    ASSERT_NE(other, nullptr);
    // The same updater has just computed a box of size 6, and this shape has no geometry to
    // replace it with.
    updater.update(other, true);
    expectVec(bounded(other, "S")->getBBoxSize(), -1, -1, -1, "no geometry");
    updater.update(nullptr, true);  // nothing to do
    OrvexTest::release(other);
    OrvexTest::release(root);
}

TEST(BBoxUpdater, TheRegisteredInstanceOutlivesADirectOne) {
    // A second updater shares the state; destroying it removes the state, and the
    // registered one creates a new one on its next update.
    auto* shared = X3DProcessor::getInstanceOf<BBoxUpdater>();
    { BBoxUpdater direct; }
    // Loaded after the direct updater is gone, so the update below runs when the state it shared
    // has already been removed.
    Scene* root = OrvexTest::loadString(scene("<Shape><Box size='1 1 1'/></Shape>"));
    ASSERT_NE(root, nullptr);
    // The update is called through the abstract type, as code that asks for the registered
    // processor may do.
    X3DBBoxUpdater* updater = shared;
    updater->update(root, true);
    expectVec(root->getBBoxSize(), 1, 1, 1, "scene");
    // Comes after the last use of shared and updater, which point to the registered instance.
    X3DProcessor::removeAllInstances();
    OrvexTest::release(root);
}

TEST(BBoxUpdaterStateVariables, RecordsMergesAndCopies) {
    BBoxUpdaterStateVariables s;
    // The groups serve only as keys; their own box fields play no part here.
    Group a, b;
    EXPECT_EQ(s.getBBox(&a), nullptr);
    // The boxes are handed over: the test never deletes them, not even the first one, which the
    // second call replaces.
    s.addBBox(&a, new BBox(SFVec3f(1, 0, 0), SFVec3f(2, 2, 2)));
    s.addBBox(&a, new BBox(SFVec3f(3, 0, 0), SFVec3f(2, 2, 2)));  // the newer record wins
    ASSERT_NE(s.getBBox(&a), nullptr);
    EXPECT_EQ(s.getBBox(&a)->getCenter().x, 3);
    EXPECT_EQ(s.getBBox(&b), nullptr);

    // Different pointers are needed because each state owns its boxes; with shared ones both
    // destructors would delete the same box.
    BBoxUpdaterStateVariables copy(s);  // owns boxes of its own
    ASSERT_NE(copy.getBBox(&a), nullptr);
    EXPECT_NE(copy.getBBox(&a), s.getBBox(&a));
    // Assigns over a copy that already holds a record for the same node, so old boxes have to be
    // replaced, not just added to.
    copy = s;
    EXPECT_EQ(copy.getBBox(&a)->getCenter().x, 3);

    s.addBBoxToMergeList(BBox(SFVec3f(0, 0, 0), SFVec3f(2, 2, 2)));
    // An unspecified box in the middle of the list must be passed over and not merged as a box at
    // the origin.
    s.addBBoxToMergeList(BBox());
    s.addBBoxToMergeList(BBox(SFVec3f(4, 1, 0), SFVec3f(2, 2, 2)));
    BBox merged = s.mergeBBox();
    // In x the boxes span -1..1 and 3..5, together -1..5, so centre 2 and size 6. In y they span
    // -1..1 and 0..2, together -1..2, so centre 0.5 and size 3.
    expectVec(merged.getCenter(), 2, 0.5f, 0, "merged center");
    expectVec(merged.getSize(), 6, 3, 2, "merged size");
    expectVec(s.mergeBBox().getSize(), -1, -1, -1, "the list was emptied");
    // A list with nothing but unspecified boxes must give the same result as an empty one.
    s.addBBoxToMergeList(BBox());
    expectVec(s.mergeBBox().getSize(), -1, -1, -1, "only unspecified boxes");

    // Set before finish() to show what it leaves alone: the records per node go, the shape's box
    // stays.
    s.setShapeBBox(BBox(SFVec3f(0, 0, 0), SFVec3f(7, 7, 7)));
    s.finish();
    EXPECT_EQ(s.getBBox(&a), nullptr);
    EXPECT_EQ(s.getShapeBBox().getSize().x, 7);
    // Nothing in this test sets static processing, so true is the value found after finish()
    // without a request.
    EXPECT_TRUE(s.getStaticProcessing());
}
