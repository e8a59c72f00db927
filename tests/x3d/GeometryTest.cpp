// Geometry and geometric-property nodes: types, fields, index termination, child slots.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "orvex/core/SFType.h"
#include "orvex/x3d/Geometry3D.h"
#include "orvex/x3d/Rendering.h"
#include "orvex/x3d/Texturing.h"
#include "support/MemoryFileElement.h"
#include "support/TestSupport.h"
#include "x3d/NodeTestSupport.h"

using namespace Orvex;
using namespace Orvex::X3D;
using OrvexTest::Factory;
using OrvexTest::loadAndWrite;
using OrvexTest::make;
using OrvexTest::MemoryFileElement;
using OrvexTest::written;

namespace {

// The calls sit in parentheses, so the preprocessor keeps ints({0, 1}) as one macro argument; a
// bare {0, 1} inside EXPECT_EQ would be split at its comma.
MFInt32 ints(std::initializer_list<int> values) { return MFInt32(values); }

// Every class of the geometry component files: its type and, for the concrete ones,
// that a default node writes nothing and clones into its own class.
struct ClassCase {
    // Gives a new node that the caller owns; the test puts it straight into a unique_ptr.
    Factory make;
    char const* type;
    char const* component;
    // False means that clone() must return null, even though the factory can still build an
    // instance.
    bool concrete;
};

// A base class may belong to another component than its subclasses: X3DGeometry3DNode is expected
// in Rendering, while Box and Sphere are expected in Geometry3D.
ClassCase const classCases[] = {
    {make<X3DGeometryNode>, "X3DGeometryNode", "Rendering", false},
    {make<X3DGeometry3DNode>, "X3DGeometry3DNode", "Rendering", false},
    {make<X3DComposedGeometryNode>, "X3DComposedGeometryNode", "Rendering", false},
    {make<X3DGeometricPropertyNode>, "X3DGeometricPropertyNode", "Rendering", false},
    {make<X3DColorNode>, "X3DColorNode", "Rendering", false},
    {make<X3DCoordinateNode>, "X3DCoordinateNode", "Rendering", false},
    {make<X3DNormalNode>, "X3DNormalNode", "Rendering", false},
    {make<Box>, "Box", "Geometry3D", true},
    {make<Cone>, "Cone", "Geometry3D", true},
    {make<Cylinder>, "Cylinder", "Geometry3D", true},
    {make<Sphere>, "Sphere", "Geometry3D", true},
    {make<IndexedFaceSet>, "IndexedFaceSet", "Geometry3D", true},
    {make<TriangleSet>, "TriangleSet", "Rendering", true},
    {make<TriangleFanSet>, "TriangleFanSet", "Rendering", true},
    {make<TriangleStripSet>, "TriangleStripSet", "Rendering", true},
    {make<IndexedLineSet>, "IndexedLineSet", "Rendering", true},
    {make<PointSet>, "PointSet", "Rendering", true},
    {make<Color>, "Color", "Rendering", true},
    {make<ColorRGBA>, "ColorRGBA", "Rendering", true},
    {make<Coordinate>, "Coordinate", "Rendering", true},
    {make<Normal>, "Normal", "Rendering", true},
};

// Runs the same checks over the whole table, with the type name in the trace so that a failure
// tells which row broke. A default node writes an empty string because attributes that still hold
// their default are left out of the text.
TEST(GeometryNodes, TypesDefaultsAndClones) {
    for (ClassCase const& c : classCases) {
        SCOPED_TRACE(c.type);
        std::unique_ptr<X3DNode> node(c.make());
        EXPECT_EQ(node->getTypeName(), c.type);
        EXPECT_EQ(node->getType()->getComponentName(), c.component);
        EXPECT_EQ(node->getType()->getSceneGraphName(), "X3D");
        EXPECT_EQ(written(*node), "");
        EXPECT_TRUE(node->getChildList().empty());
        std::unique_ptr<X3DAbstractNode> copy(node->clone());
        // The abstract rows must leave the loop body here. ASSERT_NE below returns from the whole
        // test when it fails, so a null copy reaching it would also skip the remaining rows.
        if (!c.concrete) {
            EXPECT_EQ(copy, nullptr);
            continue;
        }
        ASSERT_NE(copy, nullptr);
        // The name is read from the copy, so a class that inherited its parent's clone() instead
        // of having its own would show up with the wrong type here.
        EXPECT_EQ(copy->getTypeName(), c.type);
    }
}

// The class tree decides which slots accept a node.
static_assert(std::is_base_of<X3DGeometryNode, IndexedLineSet>::value, "");
// The line and point sets derive from X3DGeometryNode without passing through X3DGeometry3DNode.
// These checks run at compile time, so a change of base class stops the build before a test can
// run.
static_assert(!std::is_base_of<X3DGeometry3DNode, IndexedLineSet>::value, "");
static_assert(!std::is_base_of<X3DGeometry3DNode, PointSet>::value, "");
static_assert(std::is_base_of<X3DComposedGeometryNode, IndexedFaceSet>::value, "");
static_assert(std::is_base_of<X3DGeometry3DNode, Sphere>::value, "");
// TextureCoordinate comes from the texturing header but must still be a geometric property, like
// the colour, coordinate and normal nodes.
static_assert(std::is_base_of<X3DGeometricPropertyNode, TextureCoordinate>::value, "");

// One attribute read from text and the exact text written back.
struct AttributeCase {
    // Each row gets a fresh node, so no value carries over from the row before.
    Factory make;
    char const* attribute;
    char const* text;
    // The node's whole output, with one leading space per attribute. An empty string means that
    // nothing is written, either because the value equals the default or because the class doesn't
    // know the attribute.
    char const* expected;
};

// The rows cover values that change on the way through. Index lists gain a closing -1 unless they
// have one: "0 1 2" and "0 1 2 -1" both come back as "0 1 2 -1", and an empty text becomes "-1".
// Booleans are read without regard to case and written in capitals, and "yes" counts as false.
// Triples are regrouped with commas, so "1 2 3 4 5 6" becomes "1 2 3, 4 5 6".
AttributeCase const attributeCases[] = {
    {make<Box>, "size", "1 2 3", " size=\"1 2 3\""},
    {make<Box>, "size", "2 2 2", ""},
    {make<Box>, "radius", "3", ""},  // not a Box attribute: ignored
    {make<Cone>, "bottomRadius", "0.5", " bottomRadius=\"0.5\""},
    {make<Cone>, "height", "3", " height=\"3\""},
    {make<Cone>, "side", "false", " side=\"FALSE\""},
    {make<Cone>, "side", "FaLsE", " side=\"FALSE\""},
    {make<Cone>, "side", "yes", " side=\"FALSE\""},
    {make<Cone>, "side", "true", ""},
    {make<Cone>, "bottom", "FALSE", " bottom=\"FALSE\""},
    {make<Cylinder>, "bottom", "false", " bottom=\"FALSE\""},
    {make<Cylinder>, "radius", "1", ""},
    {make<Cylinder>, "radius", "0.25", " radius=\"0.25\""},
    {make<Cylinder>, "height", "3", " height=\"3\""},
    {make<Cylinder>, "side", "false", " side=\"FALSE\""},
    {make<Cylinder>, "top", "false", " top=\"FALSE\""},
    {make<Sphere>, "radius", "2.5", " radius=\"2.5\""},
    {make<Sphere>, "radius", "-1", " radius=\"-1\""},  // stored as read
    {make<IndexedFaceSet>, "ccw", "false", " ccw=\"FALSE\""},
    {make<IndexedFaceSet>, "colorPerVertex", "false", " colorPerVertex=\"FALSE\""},
    {make<IndexedFaceSet>, "normalPerVertex", "false", " normalPerVertex=\"FALSE\""},
    {make<IndexedFaceSet>, "solid", "false", " solid=\"FALSE\""},
    {make<IndexedFaceSet>, "convex", "false", " convex=\"FALSE\""},
    {make<IndexedFaceSet>, "creaseAngle", "0.5", " creaseAngle=\"0.5\""},
    {make<IndexedFaceSet>, "coordIndex", "0 1 2", " coordIndex=\"0 1 2 -1\""},
    {make<IndexedFaceSet>, "coordIndex", "0 1 2 -1", " coordIndex=\"0 1 2 -1\""},
    {make<IndexedFaceSet>, "coordIndex", "", " coordIndex=\"-1\""},
    {make<IndexedFaceSet>, "colorIndex", "0 1", " colorIndex=\"0 1 -1\""},
    {make<IndexedFaceSet>, "normalIndex", "0 1", " normalIndex=\"0 1 -1\""},
    {make<IndexedFaceSet>, "texCoordIndex", "3 2 1", " texCoordIndex=\"3 2 1 -1\""},
    {make<TriangleSet>, "solid", "false", " solid=\"FALSE\""},
    {make<TriangleSet>, "convex", "false", " convex=\"FALSE\""},
    {make<TriangleSet>, "creaseAngle", "1.5", " creaseAngle=\"1.5\""},
    {make<TriangleFanSet>, "convex", "false", " convex=\"FALSE\""},
    {make<TriangleFanSet>, "creaseAngle", "1.5", " creaseAngle=\"1.5\""},
    {make<TriangleFanSet>, "fanCount", "3 4", " fanCount=\"3 4\""},
    {make<TriangleStripSet>, "ccw", "false", " ccw=\"FALSE\""},
    {make<TriangleStripSet>, "convex", "false", " convex=\"FALSE\""},
    {make<TriangleStripSet>, "creaseAngle", "1.5", " creaseAngle=\"1.5\""},
    {make<TriangleStripSet>, "stripCount", "4 5", " stripCount=\"4 5\""},
    {make<IndexedLineSet>, "colorIndex", "", " colorIndex=\"-1\""},
    {make<IndexedLineSet>, "colorIndex", "0 1", " colorIndex=\"0 1 -1\""},
    {make<IndexedLineSet>, "colorPerVertex", "false", " colorPerVertex=\"FALSE\""},
    {make<IndexedLineSet>, "coordIndex", "0 1 2", " coordIndex=\"0 1 2 -1\""},
    {make<IndexedLineSet>, "lineWidth", "2", " lineWidth=\"2\""},
    {make<IndexedLineSet>, "solid", "false", ""},  // no composed-geometry flags here
    {make<PointSet>, "solid", "false", ""},
    {make<Color>, "color", "1 0 0, 0 1 0", " color=\"1 0 0, 0 1 0\""},
    {make<ColorRGBA>, "color", "1 0 0 0.5", " color=\"1 0 0 0.5\""},
    {make<Coordinate>, "point", "1 2 3 4 5 6", " point=\"1 2 3, 4 5 6\""},
    {make<Normal>, "vector", "0 0 1", " vector=\"0 0 1\""},
};

// Compares the complete text, so a row also fails when an attribute it didn't set turns up in the
// output.
TEST(GeometryNodes, AttributesReadAndWrittenBack) {
    for (AttributeCase const& c : attributeCases) {
        std::unique_ptr<X3DNode> node(c.make());
        SCOPED_TRACE(node->getTypeName() + " " + c.attribute + "=\"" + c.text + "\"");
        EXPECT_EQ(loadAndWrite(*node, {{c.attribute, c.text}}), c.expected);
    }
}

// Files must come out the same whatever order the input had, so the expected strings fix the order
// in which each class writes its attributes.
TEST(GeometryNodes, WriteFollowsAttributeOrder) {
    // The element lists its attributes backwards; the written order is the class's.
    Cylinder cylinder;
    // All five values differ from the defaults; one left at its default would vanish from the text
    // and its place in the order would go untested.
    EXPECT_EQ(loadAndWrite(cylinder, {{"top", "false"},
                                      {"side", "false"},
                                      {"height", "3"},
                                      {"radius", "2"},
                                      {"bottom", "false"}}),
              " bottom=\"FALSE\" radius=\"2\" height=\"3\" side=\"FALSE\" top=\"FALSE\"");

    // The flags shared with the other composed geometry come first, then creaseAngle, and the
    // class's own fanCount last.
    TriangleFanSet fan;
    EXPECT_EQ(loadAndWrite(fan, {{"fanCount", "3 4"},
                                 {"creaseAngle", "1"},
                                 {"convex", "false"},
                                 {"solid", "false"},
                                 {"normalPerVertex", "false"},
                                 {"ccw", "false"}}),
              " ccw=\"FALSE\" normalPerVertex=\"FALSE\" solid=\"FALSE\" convex=\"FALSE\""
              " creaseAngle=\"1\" fanCount=\"3 4\"");

    // The terminator depends on the flags here: colorPerVertex is false, so colorIndex stays "4",
    // while normalPerVertex keeps its default of true and normalIndex "1" becomes "1 -1". The
    // coordinate and texture indices are closed in either case.
    IndexedFaceSet faces;
    EXPECT_EQ(loadAndWrite(faces, {{"texCoordIndex", "0"},
                                   {"normalIndex", "1"},
                                   {"creaseAngle", "2"},
                                   {"coordIndex", "3"},
                                   {"convex", "false"},
                                   {"colorIndex", "4"},
                                   {"colorPerVertex", "false"}}),
              " colorPerVertex=\"FALSE\" colorIndex=\"4\" convex=\"FALSE\" coordIndex=\"3 -1\""
              " creaseAngle=\"2\" normalIndex=\"1 -1\" texCoordIndex=\"0 -1\"");

    // Unlike the face set, a line set closes a loaded colorIndex even when colorPerVertex is
    // false: "2" is written as "2 -1".
    IndexedLineSet lines;
    EXPECT_EQ(loadAndWrite(lines, {{"lineWidth", "3"},
                                   {"coordIndex", "0 1"},
                                   {"colorPerVertex", "false"},
                                   {"colorIndex", "2"}}),
              " colorIndex=\"2 -1\" colorPerVertex=\"FALSE\" coordIndex=\"0 1 -1\""
              " lineWidth=\"3\"");
}

// Covers when an IndexedFaceSet closes its index lists with -1, first through load and then
// through the setters. Colour and normal lists are closed while their per-vertex flag is true;
// with the flag false they hold one index per face and stay as given.
TEST(GeometryNodes, FaceSetIndexTermination) {
    // The per-vertex flags of the file decide, whatever the attribute order.
    IndexedFaceSet perFace;
    // The index lists stand before the flags on purpose. A loader that closed each list as it met
    // it would still see the default flags and add a -1 to both.
    MemoryFileElement e("IndexedFaceSet", {{"normalIndex", "0 1"},
                                           {"colorIndex", "2 3"},
                                           {"normalPerVertex", "false"},
                                           {"colorPerVertex", "false"}});
    perFace.load(&e);
    EXPECT_EQ(perFace.getNormalIndex(), ints({0, 1}));
    EXPECT_EQ(perFace.getColorIndex(), ints({2, 3}));
    EXPECT_TRUE(perFace.getCoordIndex().empty());  // absent: left empty

    // The setters apply the same rules.
    IndexedFaceSet faces;
    // An empty list given to the setter becomes {-1}, whereas a coordIndex that is absent from the
    // file leaves the field empty, as checked above.
    faces.setCoordIndex(MFInt32());
    EXPECT_EQ(faces.getCoordIndex(), ints({-1}));
    // A list that already ends in -1 is kept as it is and gets no second terminator.
    faces.setTexCoordIndex(ints({0, 1, -1}));
    EXPECT_EQ(faces.getTexCoordIndex(), ints({0, 1, -1}));
    faces.setColorIndex(ints({5}));
    EXPECT_EQ(faces.getColorIndex(), ints({5, -1}));
    // The flag has to be set before the list, because the setter looks at it when it stores the
    // value. With the default of true, {5} would be stored as {5, -1}, as the colour index above
    // is.
    faces.setNormalPerVertex(false);
    faces.setNormalIndex(ints({5}));
    EXPECT_EQ(faces.getNormalIndex(), ints({5}));
}

// The line set's rules differ between its setters and load, so both ways in are checked on the
// same object, and the later steps rely on the values left by the earlier ones.
TEST(GeometryNodes, LineSetIndexTermination) {
    IndexedLineSet lines;
    // The line set's setter leaves an empty list empty, where the face set's setter would store
    // {-1}.
    lines.setCoordIndex(MFInt32());
    EXPECT_TRUE(lines.getCoordIndex().empty());
    lines.setCoordIndex(ints({0, 1}));
    EXPECT_EQ(lines.getCoordIndex(), ints({0, 1, -1}));
    // No -1 is added by this setter, although load closes the same field, as the attribute table
    // shows.
    lines.setColorIndex(ints({0, 1}));
    EXPECT_EQ(lines.getColorIndex(), ints({0, 1}));

    // An empty attribute is not the same as an absent one: coordIndex="" replaces the earlier {0,
    // 1, -1} with {-1}, while colorIndex, which the element doesn't mention, keeps its value.
    MemoryFileElement e("IndexedLineSet", {{"coordIndex", ""}});
    lines.load(&e);
    EXPECT_EQ(lines.getCoordIndex(), ints({-1}));
    EXPECT_EQ(lines.getColorIndex(), ints({0, 1}));  // absent: kept
}

// Checks that children passed to a constructor are linked in both directions, just as if they had
// been set afterwards, and that the links end with the geometry.
TEST(GeometryNodes, ValueConstructorsLinkTheirChildren) {
    Color color;
    Coordinate coord;
    Normal normal;
    TextureCoordinate texCoord;
    {
        // The constructor stores the index lists as given: {0, 1, 2} stays without the -1 that
        // setCoordIndex would add. Code that builds nodes this way must supply its own
        // terminators.
        IndexedFaceSet faces(&color, &coord, &normal, &texCoord, false, ints({0}), true, true,
                             ints({0, 1, 2}), 0.5f, MFInt32(), true, true, MFInt32());
        EXPECT_EQ(faces.getChildList(), MFAbstractNode({&color, &coord, &normal, &texCoord}));
        EXPECT_EQ(texCoord.getParentList(), MFAbstractNode({&faces}));
        EXPECT_FALSE(faces.getCcw());
        // An exact comparison works because 0.5 has an exact binary representation.
        EXPECT_EQ(faces.getCreaseAngle(), 0.5f);
        EXPECT_EQ(faces.getCoordIndex(), ints({0, 1, 2}));

        // A null child is allowed here and leaves its slot empty, so the child list holds the
        // coordinate alone and no null entry.
        IndexedLineSet lines(nullptr, &coord, MFInt32(), false, ints({0, 1}), 2.0f);
        PointSet points(&color, &coord);
        EXPECT_EQ(lines.getChildList(), MFAbstractNode({&coord}));
        EXPECT_EQ(points.getChildList(), MFAbstractNode({&color, &coord}));
        // One coordinate node may serve several geometries; its parents are now faces, lines and
        // points.
        EXPECT_EQ(coord.getParentNumber(), 3u);
    }
    // The inner block has ended and destroyed the three geometries. Their destructors must take
    // themselves out of the children's parent lists, or coord would keep three dangling pointers.
    EXPECT_EQ(coord.getParentNumber(), 0u);
    EXPECT_EQ(texCoord.getParentNumber(), 0u);
}

// Walks one face set through filling, refusing, replacing, emptying and losing its four slots. The
// steps build on each other, so moving one changes what the later child lists must contain.
TEST(GeometryNodes, ComposedGeometrySlots) {
    IndexedFaceSet faces;
    TextureCoordinate texCoord;
    Normal normal;
    Coordinate coord;
    ColorRGBA color;
    // Each node finds its slot; the list keeps the slot order.
    for (X3DAbstractNode* n : std::vector<X3DAbstractNode*>{&texCoord, &normal, &coord, &color})
        EXPECT_TRUE(faces.addChild(n));
    // The nodes were added as texture coordinate, normal, coordinate, colour, yet the list reads
    // colour, coordinate, normal, texture coordinate. An accepted ColorRGBA also shows that the
    // colour slot takes either colour class.
    EXPECT_EQ(faces.getChildList(), MFAbstractNode({&color, &coord, &normal, &texCoord}));
    EXPECT_EQ(faces.getColor(), &color);
    EXPECT_EQ(faces.getCoord(), &coord);
    EXPECT_EQ(faces.getNormal(), &normal);
    EXPECT_EQ(faces.getTexCoord(), &texCoord);

    // A filled slot refuses addChild silently; setChild replaces and moves the parent.
    OrvexTest::clearLog();
    Coordinate other;
    // The refused node must not be left half linked: the slot keeps coord, and other still has no
    // parent.
    EXPECT_FALSE(faces.addChild(&other));
    EXPECT_EQ(faces.getCoord(), &coord);
    EXPECT_EQ(other.getParentNumber(), 0u);
    // Replacing has to update three places: the slot, the parent list of the node that leaves and
    // that of the node that comes in.
    EXPECT_TRUE(faces.setChild(&other));
    EXPECT_EQ(faces.getCoord(), &other);
    EXPECT_EQ(coord.getParentNumber(), 0u);
    EXPECT_EQ(other.getParentList(), MFAbstractNode({&faces}));
    EXPECT_TRUE(OrvexTest::logLines().empty());

    // Slot setters: null empties the slot.
    faces.setNormal(nullptr);
    EXPECT_EQ(faces.getNormal(), nullptr);
    EXPECT_EQ(normal.getParentNumber(), 0u);

    // removeChild finds the slot from the node itself. The list then closes up, so after the
    // colour and the normal are gone it holds the coordinate and the texture coordinate without
    // gaps.
    EXPECT_TRUE(faces.removeChild(&color));
    EXPECT_EQ(faces.getColor(), nullptr);
    EXPECT_EQ(color.getParentNumber(), 0u);
    EXPECT_EQ(faces.getChildList(), MFAbstractNode({&other, &texCoord}));

    // A slot child destroyed while held leaves its slot empty.
    auto* doomed = new Normal();
    // The slot links to the node without owning it, so the test may delete it itself. The dying
    // child must clear the slot; otherwise getNormal() would return a pointer to freed memory.
    faces.setNormal(doomed);
    delete doomed;
    EXPECT_EQ(faces.getNormal(), nullptr);
    EXPECT_TRUE(OrvexTest::logLines().empty());
}

// Refusals of the slot classes, with the class that reports them.
struct RefusalCase {
    Factory make;
    // The start of the logged line, which names the class whose code refuses and not always the
    // class of the node.
    char const* reporter;
};

// The four composed geometries share their base class's child handling and so its name in the log,
// while the line set and the point set report under their own names.
RefusalCase const refusalCases[] = {
    {make<IndexedFaceSet>, "X3D::X3DComposedGeometryNode"},
    {make<TriangleSet>, "X3D::X3DComposedGeometryNode"},
    {make<TriangleFanSet>, "X3D::X3DComposedGeometryNode"},
    {make<TriangleStripSet>, "X3D::X3DComposedGeometryNode"},
    {make<IndexedLineSet>, "X3D::IndexedLineSet"},
    {make<PointSet>, "X3D::PointSet"},
};

// Sends a null and a node of the wrong type through both addChild and setChild. The lines are
// compared as one list, which fixes their number and order as well as their text.
TEST(GeometryNodes, RefusedChildrenAreLogged) {
    Box box;
    for (RefusalCase const& c : refusalCases) {
        std::unique_ptr<X3DNode> node(c.make());
        SCOPED_TRACE(node->getTypeName());
        std::string const prefix = c.reporter;
        // Clearing inside the loop keeps the lines of the previous row out of this comparison.
        OrvexTest::clearLog();
        EXPECT_FALSE(node->addChild(nullptr));
        EXPECT_FALSE(node->setChild(nullptr));
        EXPECT_FALSE(node->addChild(&box));
        EXPECT_FALSE(node->setChild(&box));
        EXPECT_EQ(OrvexTest::logLines(),
                  std::vector<std::string>({
                      prefix + "::addChild : cannot add a NULL node!",
                      prefix + "::setChild : cannot add a NULL node!",
                      prefix + "::addChild : a node of type Box cannot be a child!",
                      prefix + "::setChild : a node of type Box cannot be a child!",
                  }));
        // The same box is offered in all rows, so a link left behind by one refusal would be
        // noticed here.
        EXPECT_EQ(box.getParentNumber(), 0u);
    }
}

// These sets have just two slots. Normals and texture coordinates, which composed geometry
// accepts, must be turned away with a log line.
TEST(GeometryNodes, LineAndPointSetsHoldColorAndCoordinateOnly) {
    Normal normal;
    TextureCoordinate texCoord;
    Color color;
    Coordinate coord;
    IndexedLineSet lines;
    PointSet points;
    OrvexTest::clearLog();
    EXPECT_FALSE(lines.addChild(&normal));
    EXPECT_FALSE(points.setChild(&texCoord));
    EXPECT_EQ(OrvexTest::logLines(),
              std::vector<std::string>({
                  "X3D::IndexedLineSet::addChild : a node of type Normal cannot be a child!",
                  "X3D::PointSet::setChild : a node of type TextureCoordinate cannot be a child!",
              }));

    // The calls go through the common base class, so the one loop body exercises both classes' own
    // overrides.
    for (X3DGeometryNode* set : std::vector<X3DGeometryNode*>{&lines, &points}) {
        // The coordinate is added first but listed second: the slot order wins over the order of
        // the calls, as in composed geometry.
        EXPECT_TRUE(set->addChild(&coord));
        EXPECT_TRUE(set->addChild(&color));
        EXPECT_EQ(set->getChildList(), MFAbstractNode({&color, &coord}));
        OrvexTest::clearLog();
        EXPECT_FALSE(set->removeChild(&normal));  // not held: silent
        EXPECT_TRUE(OrvexTest::logLines().empty());
        EXPECT_TRUE(set->removeChild(&color));
        EXPECT_EQ(set->getChildList(), MFAbstractNode({&coord}));
    }
    // The loop took the colour out of both sets but left the coordinate in, so the counts are 2
    // and 0.
    EXPECT_EQ(coord.getParentNumber(), 2u);
    EXPECT_EQ(color.getParentNumber(), 0u);
}

// Composed geometry logs the removal of a node it doesn't hold, where the line and point sets stay
// silent. A Coordinate is a type its slots accept, so the refusal comes from the node not being
// held. The text is matched exactly, and here it starts without the "X3D::" of the other refusals.
TEST(GeometryNodes, ComposedRemoveChildOfANodeNotHeldIsLogged) {
    TriangleSet triangles;
    Coordinate coord;
    OrvexTest::clearLog();
    EXPECT_FALSE(triangles.removeChild(&coord));
    EXPECT_EQ(OrvexTest::logLines(),
              std::vector<std::string>(
                  {"X3DComposedGeometryNode::removeChild : a node of type Coordinate cannot be "
                   "a child!"}));
}

// Cloning copies the field values but shares the children, so a child gains a parent for each
// copy. The test then destroys the sources before the copies to show that neither side depends on
// the other.
TEST(GeometryNodes, CopiesShareChildrenAndDestructionUnlinks) {
    Coordinate coord;
    Color color;
    // Allocated with new so that the sources can be deleted partway through, while their copies
    // live on.
    auto* faces = new IndexedFaceSet();
    faces->setCoord(&coord);
    faces->setColor(&color);
    faces->setSolid(false);
    faces->setCoordIndex(ints({0, 1, 2}));
    auto* lines = new IndexedLineSet();
    lines->setCoord(&coord);
    lines->setLineWidth(4);

    std::unique_ptr<X3DAbstractNode> faceCopy(faces->clone());
    std::unique_ptr<X3DAbstractNode> lineCopy(lines->clone());
    auto* copied = dynamic_cast<IndexedFaceSet*>(faceCopy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->getChildList(), MFAbstractNode({&color, &coord}));
    EXPECT_FALSE(copied->getSolid());
    // The -1 was added when the source's setter ran; the copy takes over the stored list.
    EXPECT_EQ(copied->getCoordIndex(), ints({0, 1, 2, -1}));
    EXPECT_EQ(written(*copied), written(*faces));
    // written needs an X3DNode, but clone() returns the wider X3DAbstractNode, hence the cast. The
    // line set's index lists were never set, so lineWidth is the one attribute written.
    EXPECT_EQ(written(*dynamic_cast<X3DNode*>(lineCopy.get())), " lineWidth=\"4\"");
    EXPECT_EQ(lineCopy->getChildList(), MFAbstractNode({&coord}));
    // Parents are listed in the order they were linked: the two sources first, then the copies in
    // the order of their clone() calls.
    EXPECT_EQ(coord.getParentList(),
              MFAbstractNode({faces, lines, faceCopy.get(), lineCopy.get()}));
    EXPECT_EQ(color.getParentNumber(), 2u);

    delete faces;
    delete lines;
    // Deleting the sources must remove just their own entries and leave the copies' links and
    // order as they were.
    EXPECT_EQ(coord.getParentList(), MFAbstractNode({faceCopy.get(), lineCopy.get()}));
    EXPECT_EQ(color.getParentList(), MFAbstractNode({faceCopy.get()}));
    faceCopy.reset();
    lineCopy.reset();
    EXPECT_EQ(coord.getParentNumber(), 0u);
    EXPECT_EQ(color.getParentNumber(), 0u);
}

// A visitor reports the name of the component it serves, and through getComponent() the scene
// graph that component belongs to.
TEST(GeometryNodes, ComponentVisitorsNameTheirComponents) {
    RenderingVisitor rendering;
    Geometry3DVisitor geometry;
    EXPECT_EQ(rendering.getName(), "Rendering");
    EXPECT_EQ(rendering.getComponent()->getSceneGraphName(), "X3D");
    EXPECT_EQ(geometry.getName(), "Geometry3D");
}

}  // namespace
