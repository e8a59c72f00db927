/*
 * Checks the NURBS nodes: curves, surfaces, contours, the interpolator and the two grouping nodes.
 * Tables drive the type and attribute checks, and longer tests follow nodes as children are added,
 * replaced, removed, copied and destroyed. A link has two ends, an entry or slot in the parent and
 * a parent record in the child, and the tests compare both. For a single slot the two calls
 * differ: addChild() keeps the occupant and setChild() replaces it, while in lists both append.
 * Log checks cover everything since clearLog(), so a refusal that should be silent would show up
 * as an extra line.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orvex/core/SFType.h"
#include "orvex/kernel/X3DComponentVisitor.h"
#include "orvex/x3d/Geometry3D.h"
#include "orvex/x3d/Grouping.h"
#include "orvex/x3d/NURBS.h"
#include "orvex/x3d/Rendering.h"
#include "orvex/x3d/Shape.h"
#include "orvex/x3d/Texturing.h"
#include "support/MemoryFileElement.h"
#include "support/TestSupport.h"
#include "x3d/NodeTestSupport.h"

using namespace Orvex;
using namespace Orvex::X3D;
using OrvexTest::MemoryFileElement;

using OrvexTest::written;

namespace {

using Lines = std::vector<std::string>;

}  // namespace

// Each node reports the NURBS component even where its base belongs to another, as
// X3DInterpolatorNode does. Defaults are checked through the text: a fresh node writes nothing and
// lists no children.
TEST(NurbsNodes, TypesAndDefaults) {
    struct Case {
        std::unique_ptr<X3DNode> node;
        char const* type;
        char const* base;
    };
    // The base decides where a node may be used: NurbsTextureSurface is a texture coordinate node
    // and not geometry, unlike NurbsSurface, and SurfaceTextureCoordinateSlot depends on that.
    Case cases[] = {
        {std::make_unique<NurbsCurve>(), "NurbsCurve", "X3DParametricGeometryNode"},
        {std::make_unique<NurbsCurve2D>(), "NurbsCurve2D", "X3DParametricGeometryNode"},
        {std::make_unique<ContourPolyline2D>(), "ContourPolyline2D", "X3DParametricGeometryNode"},
        {std::make_unique<NurbsSurface>(), "NurbsSurface", "X3DParametricGeometryNode"},
        {std::make_unique<TrimmedSurface>(), "TrimmedSurface", "X3DParametricGeometryNode"},
        {std::make_unique<NurbsTextureSurface>(), "NurbsTextureSurface",
         "X3DTextureCoordinateNode"},
        {std::make_unique<NurbsPositionInterpolator>(), "NurbsPositionInterpolator",
         "X3DInterpolatorNode"},
        {std::make_unique<NurbsGroup>(), "NurbsGroup", "X3DGroupingNode"},
        {std::make_unique<Contour2D>(), "Contour2D", "X3DGroupingNode"},
    };
    for (Case const& c : cases) {
        SFType* t = c.node->getType();
        EXPECT_EQ(t->getName(), c.type);
        EXPECT_EQ(t->getComponentName(), "NURBS") << c.type;
        EXPECT_EQ(t->getSceneGraphName(), "X3D") << c.type;
        EXPECT_EQ(t->getParent()->getName(), c.base) << c.type;
        EXPECT_EQ(written(*c.node), "") << c.type;
        EXPECT_TRUE(c.node->getChildList().empty()) << c.type;
        std::unique_ptr<X3DAbstractNode> copy(c.node->clone());
        // Stops the test on null, since the next line goes through the pointer. That line compares
        // pointers: the clone shares the SFType object and not merely its name.
        ASSERT_NE(copy, nullptr) << c.type;
        EXPECT_EQ(copy->getType(), t) << c.type;
    }

    // The common base of the curves and surfaces can be built on its own and has a type, but it
    // cannot be copied: clone() returns null.
    X3DParametricGeometryNode parametric;
    EXPECT_EQ(parametric.getTypeName(), "X3DParametricGeometryNode");
    EXPECT_EQ(parametric.getType()->getComponentName(), "NURBS");
    EXPECT_EQ(parametric.getType()->getParent()->getName(), "X3DGeometryNode");
    EXPECT_EQ(parametric.clone(), nullptr);
    // The probe is a new object owned here, and its type must be the same object that the directly
    // built node reports.
    std::unique_ptr<X3DAbstractNode> probe(
        Orvex::detail::makeTypeProbe<X3DParametricGeometryNode>());
    EXPECT_EQ(probe->getType(), parametric.getType());

    NURBSVisitor visitor;
    EXPECT_EQ(visitor.getName(), "NURBS");
    EXPECT_EQ(visitor.getComponent()->getSceneGraphName(), "X3D");
}

TEST(NurbsNodes, LoadAndWrite) {
    struct Case {
        std::unique_ptr<X3DNode> node;
        MemoryFileElement::Attributes attributes;
        char const* expected;
    };
    // Attributes equal to their defaults vanish: order 3 with tesselation 0 gives an empty text.
    // The full NurbsSurface row passes twelve attributes and expects ten, because uOrder 3 and ccw
    // TRUE are defaults. Flat number lists are grouped by the field's type, so "0 0 0 1 1 0"
    // becomes two triples for NurbsCurve and "1 2 3 4" two pairs for NurbsCurve2D. A negative
    // tesselation of -1 passes through unchanged.
    Case cases[] = {
        {std::make_unique<NurbsCurve>(), {{"order", "4"}}, " order=\"4\""},
        {std::make_unique<NurbsCurve>(), {{"order", "3"}, {"tesselation", "0"}}, ""},
        {std::make_unique<NurbsCurve>(),
         {{"order", "2"},
          {"knot", "0 0 1 1"},
          {"weight", "1 0.5"},
          {"tesselation", "8"},
          {"controlPoint", "0 0 0 1 1 0"}},
         " controlPoint=\"0 0 0, 1 1 0\" tesselation=\"8\" weight=\"1 0.5\" knot=\"0 0 1 1\""
         " order=\"2\""},
        {std::make_unique<NurbsCurve2D>(),
         {{"knot", "0.1234567890123"}, {"controlPoint", "1 2 3 4"}, {"tesselation", "-1"}},
         " controlPoint=\"1 2, 3 4\" tesselation=\"-1\" knot=\"0.1234567890123\""},
        {std::make_unique<ContourPolyline2D>(),
         {{"point", "0 0 1 0 1 1"}},
         " point=\"0 0, 1 0, 1 1\""},
        // Attribute order, not file order: ccw comes before uOrder.
        {std::make_unique<NurbsSurface>(),
         {{"uOrder", "2"}, {"ccw", "false"}},
         " ccw=\"FALSE\" uOrder=\"2\""},
        {std::make_unique<NurbsSurface>(),
         {{"vOrder", "4"},
          {"uOrder", "3"},
          {"vKnot", "0 1"},
          {"uKnot", "0 2"},
          {"vDimension", "2"},
          {"uDimension", "3"},
          {"solid", "FALSE"},
          {"ccw", "TRUE"},
          {"weight", "1 2"},
          {"vTesselation", "5"},
          {"uTesselation", "6"},
          {"controlPoint", "1 2 3"}},
         " controlPoint=\"1 2 3\" uTesselation=\"6\" vTesselation=\"5\" weight=\"1 2\""
         " solid=\"FALSE\" uDimension=\"3\" vDimension=\"2\" uKnot=\"0 2\" vKnot=\"0 1\""
         " vOrder=\"4\""},
        // The base's point first.
        {std::make_unique<NurbsTextureSurface>(),
         {{"vOrder", "2"},
          {"uOrder", "4"},
          {"vKnot", "1"},
          {"uKnot", "2"},
          {"vDimension", "1"},
          {"uDimension", "2"},
          {"weight", "0.5"},
          {"controlPoint", "0 1"},
          {"point", "0 0 1 1"}},
         " point=\"0 0, 1 1\" controlPoint=\"0 1\" weight=\"0.5\" uDimension=\"2\""
         " vDimension=\"1\" uKnot=\"2\" vKnot=\"1\" uOrder=\"4\" vOrder=\"2\""},
        // The base's key first.
        {std::make_unique<NurbsPositionInterpolator>(),
         {{"order", "5"},
          {"knot", "0 1"},
          {"keyWeight", "1 1"},
          {"keyValue", "0 0 0"},
          {"dimension", "2"},
          {"fractionAbsolute", "false"},
          {"key", "0 1"}},
         " key=\"0 1\" fractionAbsolute=\"FALSE\" dimension=\"2\" keyValue=\"0 0 0\""
         " keyWeight=\"1 1\" knot=\"0 1\" order=\"5\""},
        {std::make_unique<NurbsPositionInterpolator>(), {{"fractionAbsolute", "tRUE"}}, ""},
        {std::make_unique<NurbsGroup>(),
         {{"tesselationScale", "2"}, {"bboxCenter", "1 0 0"}},
         " bboxCenter=\"1 0 0\" tesselationScale=\"2\""},
        {std::make_unique<NurbsGroup>(), {{"tesselationScale", "1"}}, ""},
        // No attributes at all, not even the bounding box.
        {std::make_unique<Contour2D>(), {{"bboxCenter", "1 0 0"}, {"bboxSize", "1 1 1"}}, ""},
        {std::make_unique<TrimmedSurface>(), {{"bboxCenter", "1 0 0"}}, ""},
    };
    for (Case const& c : cases) {
        MemoryFileElement e("element", c.attributes);
        // Each node starts at its defaults, so an attribute given in the row but missing from the
        // expected text was either equal to its default or not read by that class.
        c.node->load(&e);
        EXPECT_EQ(written(*c.node), c.expected) << c.node->getTypeName();
        std::unique_ptr<X3DAbstractNode> copy(c.node->clone());
        // The copy must carry the loaded values of the base class too, such as key and point, or
        // its text would be shorter.
        EXPECT_EQ(written(*static_cast<X3DNode*>(copy.get())), c.expected) << c.node->getTypeName();
    }

    // Doubles keep their precision; the mix-in's view of a contour reads nothing.
    NurbsCurve curve;
    // A float holds about seven significant digits, so these thirteen would not survive if the
    // knots passed through one on the way in.
    MemoryFileElement precise("NurbsCurve", {{"knot", "0.1234567890123"}});
    curve.load(&precise);
    EXPECT_EQ(curve.getKnot(), (MFDouble{0.1234567890123}));
    Contour2D contour;
    X3DBoundedObject& view = contour;
    MemoryFileElement boxed("Contour2D", {{"bboxSize", "1 1 1"}});
    // Loading through the bounding-box interface reaches the same behavior as loading the contour
    // itself, so the box keeps its default size of -1 -1 -1.
    view.load(&boxed);
    EXPECT_EQ(contour.getBBoxSize(), SFVec3f(-1, -1, -1));
    SFString text;
    EXPECT_EQ(view.write(text), "");
}

// Many arguments share a type, so each gets a value of its own: 11 to 16 for the integers of
// NurbsSurface, and arrays of different content for the weights and knots. A swap inside a
// constructor then breaks a check.
TEST(NurbsNodes, ValueConstructorsKeepArgumentOrder) {
    TextureCoordinate tc;
    NurbsSurface s(MFVec3f{SFVec3f(1, 2, 3)}, &tc, 11, 12, MFDouble{0.5}, false, false, 13, 14,
                   MFDouble{1}, MFDouble{2, 3}, 15, 16);
    EXPECT_EQ(s.getControlPoint(), (MFVec3f{SFVec3f(1, 2, 3)}));
    EXPECT_EQ(s.getTexCoord(), &tc);
    // Passing the texture coordinates to the constructor also records the surface as their parent.
    // tc is declared first, so it outlives s.
    EXPECT_EQ(tc.getParentList(), (MFAbstractNode{&s}));
    EXPECT_EQ(s.getUTesselation(), 11);
    EXPECT_EQ(s.getVTesselation(), 12);
    EXPECT_EQ(s.getWeight(), (MFDouble{0.5}));
    EXPECT_FALSE(s.getCcw());
    EXPECT_FALSE(s.getSolid());
    EXPECT_EQ(s.getUDimension(), 13);
    EXPECT_EQ(s.getVDimension(), 14);
    EXPECT_EQ(s.getUKnot(), (MFDouble{1}));
    EXPECT_EQ(s.getVKnot(), (MFDouble{2, 3}));
    EXPECT_EQ(s.getUOrder(), 15);
    EXPECT_EQ(s.getVOrder(), 16);

    // point, from the base, comes before controlPoint. Both are MFVec2f, so their lengths of one
    // and two tell them apart. The weights are floats here but doubles in NurbsSurface.
    NurbsTextureSurface t(MFVec2f{SFVec2f(0, 1)}, MFVec2f{SFVec2f(2, 3), SFVec2f(4, 5)},
                          MFFloat{0.25f}, 21, 22, MFDouble{1}, MFDouble{2}, 23, 24);
    EXPECT_EQ(t.getPoint(), (MFVec2f{SFVec2f(0, 1)}));
    EXPECT_EQ(t.getControlPoint().size(), 2u);
    EXPECT_EQ(t.getWeight(), (MFFloat{0.25f}));
    EXPECT_EQ(t.getUDimension(), 21);
    EXPECT_EQ(t.getVDimension(), 22);
    EXPECT_EQ(t.getUKnot(), (MFDouble{1}));
    EXPECT_EQ(t.getVKnot(), (MFDouble{2}));
    EXPECT_EQ(t.getUOrder(), 23);
    EXPECT_EQ(t.getVOrder(), 24);

    // The flag and the dimension come ahead of the key here, although key is first in the written
    // text; the constructor does not follow the attribute order.
    NurbsPositionInterpolator p(false, 31, MFFloat{0, 1}, MFVec3f{SFVec3f(1, 1, 1)}, MFDouble{0.5},
                                MFDouble{0, 1}, 32);
    EXPECT_FALSE(p.getFractionAbsolute());
    EXPECT_EQ(p.getDimenstion(), 31);
    EXPECT_EQ(p.getKey(), (MFFloat{0, 1}));
    EXPECT_EQ(p.getKeyValue(), (MFVec3f{SFVec3f(1, 1, 1)}));
    EXPECT_EQ(p.getKeyWeight(), (MFDouble{0.5}));
    EXPECT_EQ(p.getKnot(), (MFDouble{0, 1}));
    EXPECT_EQ(p.getOrder(), 32);

    // weight and knot are adjacent and both MFDouble, told apart by 1 and 2; tesselation and order
    // are told apart by 41 and 42.
    NurbsCurve c(MFVec3f{SFVec3f(0, 0, 0)}, 41, MFDouble{1}, MFDouble{2}, 42);
    EXPECT_EQ(c.getTesselation(), 41);
    EXPECT_EQ(c.getWeight(), (MFDouble{1}));
    EXPECT_EQ(c.getKnot(), (MFDouble{2}));
    EXPECT_EQ(c.getOrder(), 42);

    NurbsGroup g(SFVec3f(1, 2, 3), SFVec3f(4, 5, 6), 0.5f);
    EXPECT_EQ(g.getBBoxCenter(), SFVec3f(1, 2, 3));
    EXPECT_EQ(g.getBBoxSize(), SFVec3f(4, 5, 6));
    EXPECT_EQ(g.getTesselation(), 0.5f);

    NurbsSurface surface;
    // The surface given to the constructor is linked at once, with trimmed as its single parent.
    TrimmedSurface trimmed(&surface);
    EXPECT_EQ(trimmed.getSurface(), &surface);
    EXPECT_EQ(surface.getParentList(), (MFAbstractNode{&trimmed}));
}

// NurbsGroup and Contour2D both filter what they accept and keep the accepted nodes in a list.
// They are declared before their children here and so are destroyed after them, which relies on a
// dying child leaving its parent's list.
TEST(NurbsNodes, GroupAndContourChildLists) {
    OrvexTest::clearLog();
    NurbsGroup group;
    Contour2D contour;
    NurbsSurface surface;
    NurbsCurve2D curve2D;
    ContourPolyline2D polyline;
    NurbsCurve curve;
    Shape shape;
    X3DAbstractNode* ps = &surface;
    X3DAbstractNode* pc2 = &curve2D;
    X3DAbstractNode* ppl = &polyline;
    X3DAbstractNode* pc = &curve;
    X3DAbstractNode* psh = &shape;

    EXPECT_TRUE(group.addChild(ps));
    EXPECT_TRUE(group.setChild(ps));  // duplicates are kept, as in any group
    // Both calls check the type: a Shape and a 2D curve are turned down, and so is null, without
    // changing the list.
    EXPECT_FALSE(group.addChild(psh));
    EXPECT_FALSE(group.setChild(pc2));
    EXPECT_FALSE(group.addChild(nullptr));
    // A contour takes the two 2D outline nodes. The 3D NurbsCurve is refused although it shares
    // their base, X3DParametricGeometryNode, so a test for that base alone would let too much in.
    EXPECT_TRUE(contour.addChild(ppl));
    EXPECT_TRUE(contour.setChild(pc2));
    EXPECT_FALSE(contour.addChild(pc));
    EXPECT_FALSE(contour.setChild(ps));
    EXPECT_FALSE(contour.setChild(nullptr));
    // One line per refusal, in call order. Each names the class itself and the call used, so a
    // message from the grouping base in its place would fail here.
    EXPECT_EQ(OrvexTest::logLines(),
              (Lines{
                  "X3D::NurbsGroup::addChild : a node of type Shape cannot be a child!",
                  "X3D::NurbsGroup::setChild : a node of type NurbsCurve2D cannot be a child!",
                  "X3D::NurbsGroup::addChild : cannot add a NULL node!",
                  "X3D::Contour2D::addChild : a node of type NurbsCurve cannot be a child!",
                  "X3D::Contour2D::setChild : a node of type NurbsSurface cannot be a child!",
                  "X3D::Contour2D::setChild : cannot add a NULL node!",
              }));

    EXPECT_EQ(group.getChildList(), (MFAbstractNode{ps, ps}));
    EXPECT_EQ(group.getChildren(), (MFNode{&surface, &surface}));
    // A child added twice holds two parent records for the same group, one for each list entry.
    EXPECT_EQ(surface.getParentNumber(), 2u);
    EXPECT_EQ(contour.getChildList(), (MFAbstractNode{ppl, pc2}));
    // Takes out one entry and one record: the count goes from 2 to 1, and the surface is still a
    // child.
    EXPECT_TRUE(group.removeChild(ps));
    EXPECT_EQ(surface.getParentNumber(), 1u);
    EXPECT_FALSE(contour.removeChild(ps));

    // Both are child nodes: a group takes them.
    Group g;
    X3DAbstractNode* pg = &group;
    X3DAbstractNode* pct = &contour;
    EXPECT_TRUE(g.addChild(pg));
    EXPECT_TRUE(g.addChild(pct));

    // Copies share the children; destruction unlinks them.
    std::unique_ptr<X3DAbstractNode> copy(contour.clone());
    EXPECT_EQ(copy->getChildList(), (MFAbstractNode{ppl, pc2}));
    // Parents are listed in link order, the contour and then its copy. g is not among them,
    // because it is the contour's parent and not the polyline's.
    EXPECT_EQ(polyline.getParentList(), (MFAbstractNode{&contour, copy.get()}));
    copy.reset();
    EXPECT_EQ(polyline.getParentList(), (MFAbstractNode{&contour}));
    auto* doomed = new NurbsGroup();
    doomed->addChild(ps);
    std::unique_ptr<X3DAbstractNode> groupCopy(doomed->clone());
    EXPECT_EQ(groupCopy->getChildList(), (MFAbstractNode{ps}));
    // The original dies before its copy, so its parent record must go without disturbing the
    // copy's. Once both are gone, the one record left from group remains.
    delete doomed;
    groupCopy.reset();
    EXPECT_EQ(surface.getParentList(), (MFAbstractNode{&group}));

    // A child destroyed first leaves the list.
    auto* piece = new NurbsCurve2D();
    X3DAbstractNode* ppiece = piece;
    contour.addChild(ppiece);
    // Deleting a linked child has to take it out of the contour, or the list would keep a dangling
    // pointer.
    delete piece;
    EXPECT_EQ(contour.getChildList(), (MFAbstractNode{ppl, pc2}));
}

TEST(NurbsNodes, TrimmedSurfaceContoursAndSurface) {
    OrvexTest::clearLog();
    // Built on the heap so that it can be deleted at the end, while its contours and surfaces
    // still exist to be inspected.
    auto* trimmed = new TrimmedSurface();
    Contour2D c1, c2;
    NurbsSurface s1, s2;
    Shape shape;
    X3DAbstractNode* pc1 = &c1;
    X3DAbstractNode* pc2 = &c2;
    X3DAbstractNode* ps1 = &s1;
    X3DAbstractNode* ps2 = &s2;
    X3DAbstractNode* psh = &shape;

    // Each contour once, silently; the surface slot: addChild keeps, setChild replaces.
    EXPECT_TRUE(trimmed->addChild(ps1));
    EXPECT_TRUE(trimmed->addChild(pc1));
    // Unlike the groups above, a trimmed surface refuses a duplicate contour from either call. ps2
    // is refused further down because the slot already holds s1. None of these is a type error,
    // and nothing is logged.
    EXPECT_FALSE(trimmed->addChild(pc1));
    EXPECT_FALSE(trimmed->setChild(pc1));
    EXPECT_TRUE(trimmed->setChild(pc2));
    EXPECT_FALSE(trimmed->addChild(ps2));
    EXPECT_EQ(trimmed->getSurface(), &s1);
    EXPECT_TRUE(OrvexTest::logLines().empty());
    EXPECT_EQ(c1.getParentList(), (MFAbstractNode{trimmed}));
    EXPECT_TRUE(s2.getParentList().empty());
    // Contours come first and the surface last, although the surface was added before them.
    EXPECT_EQ(trimmed->getChildList(), (MFAbstractNode{pc1, pc2, ps1}));
    EXPECT_EQ(trimmed->getTrimmingContour(), (MFNode{&c1, &c2}));

    // Replacing the occupant moves the parent record as well: s1 loses it and s2 gains it.
    EXPECT_TRUE(trimmed->setChild(ps2));
    EXPECT_EQ(trimmed->getSurface(), &s2);
    EXPECT_TRUE(s1.getParentList().empty());
    EXPECT_EQ(s2.getParentList(), (MFAbstractNode{trimmed}));

    // A wrong type and a null are logged, unlike the silent refusals above.
    EXPECT_FALSE(trimmed->addChild(psh));
    EXPECT_FALSE(trimmed->setChild(nullptr));
    EXPECT_EQ(OrvexTest::logLines(),
              (Lines{"X3D::TrimmedSurface::addChild : a node of type Shape cannot be a child!",
                     "X3D::TrimmedSurface::setChild : cannot add a NULL node!"}));

    // Copy shares contours and surface.
    std::unique_ptr<X3DAbstractNode> copy(trimmed->clone());
    EXPECT_EQ(copy->getChildList(), (MFAbstractNode{pc1, pc2, ps2}));
    // One record for the original and one for the copy; the contour itself is not duplicated.
    EXPECT_EQ(c1.getParentNumber(), 2u);
    EXPECT_EQ(s2.getParentNumber(), 2u);
    // Dropped here so that the removal checks below see the original's records alone.
    copy.reset();

    // Removal: a contour loses the record; the surface empties its slot; a stranger fails.
    EXPECT_TRUE(trimmed->removeChild(pc1));
    EXPECT_TRUE(c1.getParentList().empty());
    EXPECT_EQ(trimmed->getTrimmingContour(), (MFNode{&c2}));
    EXPECT_FALSE(trimmed->removeChild(pc1));
    EXPECT_TRUE(trimmed->removeChild(ps2));
    EXPECT_EQ(trimmed->getSurface(), nullptr);
    // s1 gave up the slot to s2 earlier, so it is no longer a child and there is nothing to
    // remove.
    EXPECT_FALSE(trimmed->removeChild(ps1));
    // Removing a contour lets it be added again.
    EXPECT_TRUE(trimmed->addChild(pc1));
    // Fills the slot emptied above, so the destructor has two contours and a surface to unlink.
    trimmed->setSurface(&s1);

    delete trimmed;
    EXPECT_TRUE(c1.getParentList().empty());
    EXPECT_TRUE(c2.getParentList().empty());
    EXPECT_TRUE(s1.getParentList().empty());
}

// NurbsSurface has one slot for texture coordinates, which takes a TextureCoordinate or a
// NurbsTextureSurface. The test goes through filling, replacing, refusing, emptying and copying
// it.
TEST(NurbsNodes, SurfaceTextureCoordinateSlot) {
    OrvexTest::clearLog();
    NurbsSurface surface;
    NurbsTextureSurface nts;
    TextureCoordinate tc;
    Coordinate coord;
    X3DAbstractNode* pnts = &nts;
    X3DAbstractNode* ptc = &tc;
    X3DAbstractNode* pcoord = &coord;

    EXPECT_TRUE(surface.addChild(pnts));
    EXPECT_FALSE(surface.addChild(ptc));  // filled: refused silently
    EXPECT_TRUE(OrvexTest::logLines().empty());
    EXPECT_EQ(surface.getTexCoord(), &nts);
    // setChild() replaces the occupant where addChild() has just refused, and it takes the parent
    // record away from nts.
    EXPECT_TRUE(surface.setChild(ptc));
    EXPECT_EQ(surface.getTexCoord(), &tc);
    EXPECT_TRUE(nts.getParentList().empty());
    EXPECT_EQ(surface.getChildList(), (MFAbstractNode{ptc}));
    // A Coordinate has the wrong type and is logged, whereas the filled slot above was refused
    // without a message.
    EXPECT_FALSE(surface.addChild(pcoord));
    EXPECT_FALSE(surface.setChild(nullptr));
    EXPECT_EQ(OrvexTest::logLines(),
              (Lines{"X3D::NurbsSurface::addChild : a node of type Coordinate cannot be a child!",
                     "X3D::NurbsSurface::setChild : cannot add a NULL node!"}));
    // nts was replaced, so removing it fails; removing the current occupant empties the slot and
    // drops its parent record.
    EXPECT_FALSE(surface.removeChild(pnts));
    EXPECT_TRUE(surface.removeChild(ptc));
    EXPECT_EQ(surface.getTexCoord(), nullptr);
    EXPECT_TRUE(tc.getParentList().empty());

    // Copies share the occupant; destruction unlinks it.
    surface.setTexCoord(&nts);
    std::unique_ptr<X3DAbstractNode> copy(surface.clone());
    EXPECT_EQ(copy->getChildList(), (MFAbstractNode{pnts}));
    // The copy links itself to the same node instead of cloning it, so two parents are listed.
    EXPECT_EQ(nts.getParentList(), (MFAbstractNode{&surface, copy.get()}));
    copy.reset();
    EXPECT_EQ(nts.getParentList(), (MFAbstractNode{&surface}));

    // A NURBS texture surface is texture coordinates for any geometry; the curves and
    // surfaces are geometry for a shape.
    IndexedFaceSet faces;
    X3DAbstractNode* pfaces = &faces;
    // nts now fills a slot in two geometries at once, surface and faces, as a node may have
    // several parents.
    EXPECT_TRUE(faces.addChild(pnts));
    EXPECT_EQ(faces.getTexCoord(), &nts);
    Shape shape;
    X3DAbstractNode* psurface = &surface;
    EXPECT_TRUE(shape.addChild(psurface));
    EXPECT_EQ(shape.getGeometry(), &surface);
    // The slot still holds nts, and an IndexedFaceSet is no texture coordinate node, so addChild()
    // has two reasons to return false.
    EXPECT_FALSE(surface.addChild(pfaces));
}

// Shows that the children of a NurbsGroup are held in the list of its base, X3DGroupingNode.
TEST(NurbsNodes, GroupsKeepTheirChildrenInTheGroupingList) {
    NurbsGroup group;
    NurbsSurface surface;
    X3DAbstractNode* s = &surface;
    ASSERT_TRUE(group.addChild(s));
    // Reading through the base would miss the surface if NurbsGroup stored it anywhere else.
    X3DGroupingNode& asGrouping = group;
    EXPECT_EQ(asGrouping.getChildren(), (MFNode{&surface}));
    std::unique_ptr<X3DAbstractNode> copy(group.clone());
    EXPECT_EQ(copy->getChildList(), (MFAbstractNode{s}));
    // Two records, one per group. A copy that linked its children twice, once for the base and
    // once for the derived class, would give three.
    EXPECT_EQ(surface.getParentNumber(), 2u);
}
