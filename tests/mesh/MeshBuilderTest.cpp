/*
 * Checks how an X3D scene becomes a MESH graph: which node types result, what stays shared, what
 * is copied, and which faces and attribute values a face set gives. Built loads an XML scene,
 * builds the graph and keeps both until the test ends, so results can be compared with their
 * source nodes. Tests that call the builder directly release both graphs themselves. Face sets are
 * covered by a table whose rows pair an IndexedFaceSet element with expected values, and a single
 * parameterized test walks each resulting mesh corner by corner.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvex/kernel/MemReleaser.h"
#include "orvex/kernel/X3DProcessor.h"
#include "orvex/mesh/Core.h"
#include "orvex/mesh/Mesh.h"
#include "orvex/mesh/MeshBuilder.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/Geometry3D.h"
#include "orvex/x3d/Lighting.h"
#include "orvex/x3d/Shape.h"
#include "support/SharedInstances.h"
#include "support/TestSupport.h"

using namespace Orvex;

namespace {

using OrvexTest::scene;

// One complete Shape with a red material and a single triangle. It defines the names S and M, so a
// scene that needs it twice should repeat it through USE.
std::string const faceSet =
    "<Shape DEF='S'><Appearance><Material DEF='M' diffuseColor='1 0 0'/></Appearance>"
    "<IndexedFaceSet coordIndex='0 1 2 -1'><Coordinate point='0 0 0 1 0 0 0 1 0'/>"
    "</IndexedFaceSet></Shape>";

/// Loads a scene, builds its MESH graph and releases both at the end.
struct Built {
    // The source is not released here: some tests look up the original of a copied node after the
    // build.
    explicit Built(std::string const& xml) {
        source = OrvexTest::loadString(xml);
        root = builder.build(source);
    }
    ~Built() {
        // The graph is released only if the build gave one.
        if (root) X3DProcessor::getInstanceOf<MemReleaser>()->release(root);
        OrvexTest::release(source);
    }
    // Searches depth first and tests a node before its children, so the start node itself can be
    // the answer. Without an argument it starts at root, which then must not be null. It gives
    // null when nothing of the type is found.
    template <class T>
    T* first(X3DAbstractNode* from = nullptr) const {
        X3DAbstractNode* node = from ? from : root;
        if (auto* t = dynamic_cast<T*>(node)) return t;
        for (X3DAbstractNode* child : node->getChildList())
            if (T* found = first<T>(child)) return found;
        return nullptr;
    }
    // Reads the mesh of the first shape in the graph. The scene must contain a shape that gives
    // one, because the search result is dereferenced unchecked.
    MESH::LibraryMesh* mesh() const {
        return dynamic_cast<MESH::LibraryMesh*>(first<MESH::Shape>()->getMesh());
    }

    // Stays alive beside the graph so that its shape records can be read after the build.
    X3D::LibraryMeshBuilder builder;
    X3D::Scene* source = nullptr;
    MESH::X3DNode* root = nullptr;
};

TEST(MeshBuilder, TransformWithShapeAndLight) {
    Built b(
        scene("<Transform DEF='T' translation='1 2 3' center='1 0 0' scale='2 2 2' "
              "rotation='0 1 0 1' scaleOrientation='1 0 0 0.5'>" +
              faceSet + "<DirectionalLight DEF='L'/></Transform>"));
    auto* scene = dynamic_cast<MESH::Scene*>(b.root);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getFileName(), "scene.x3d");
    ASSERT_EQ(scene->getChildren().size(), 1u);
    auto* t = dynamic_cast<MESH::Transform*>(scene->getChildren()[0]);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getName(), "T");
    // The fields have values that differ from one another, so two of them mixed up would show.
    EXPECT_EQ(t->getTranslation(), SFVec3f(1, 2, 3));
    EXPECT_EQ(t->getCenter(), SFVec3f(1, 0, 0));
    EXPECT_EQ(t->getScale(), SFVec3f(2, 2, 2));
    EXPECT_EQ(t->getRotation(), SFRotation(0, 1, 0, 1));
    EXPECT_EQ(t->getScaleOrientation(), SFRotation(1, 0, 0, 0.5f));
    ASSERT_EQ(t->getChildren().size(), 1u);
    auto* shape = dynamic_cast<MESH::Shape*>(t->getChildren()[0]);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->getName(), "S");
    // The light has no mesh counterpart and goes into a separate list of X3D children, which is
    // why the ordinary list above holds the shape alone.
    ASSERT_EQ(t->getX3DChildren().size(), 1u);
    X3D::X3DNode* light = t->getX3DChildren()[0];
    EXPECT_NE(dynamic_cast<X3D::DirectionalLight*>(light), nullptr);
    EXPECT_EQ(light->getName(), "L");
    // The address differs from that of the source's light, so the graph holds a copy, with its
    // name kept.
    EXPECT_NE(light, b.first<X3D::DirectionalLight>(b.source));
    ASSERT_NE(b.mesh(), nullptr);
    EXPECT_EQ(b.mesh()->getFaces().size(), 1u);
}

TEST(MeshBuilder, GroupingNodesBecomeTransformsAndSwitches) {
    Built b(scene("<Group DEF='G'><Collision DEF='C'>" + faceSet +
                  "</Collision></Group><Switch whichChoice='1'><Group/><Group/></Switch>"));
    auto* scene = dynamic_cast<MESH::Scene*>(b.root);
    ASSERT_EQ(scene->getChildren().size(), 2u);
    auto* g = dynamic_cast<MESH::Transform*>(scene->getChildren()[0]);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getName(), "G");
    // A Group has no transformation of its own, so the Transform made from it must be the
    // identity, with scale 1 and not 0.
    EXPECT_EQ(g->getScale(), SFVec3f(1, 1, 1));
    EXPECT_EQ(g->getTranslation(), SFVec3f(0, 0, 0));
    auto* c = dynamic_cast<MESH::Transform*>(g->getChildren().at(0));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getName(), "C");
    EXPECT_NE(dynamic_cast<MESH::Shape*>(c->getChildren().at(0)), nullptr);
    auto* s = dynamic_cast<MESH::Switch*>(scene->getChildren()[1]);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getWhichChoice(), 1);
    // Both groups are empty but must stay, since whichChoice counts positions among the children.
    EXPECT_EQ(s->getChildren().size(), 2u);
}

TEST(MeshBuilder, ACollisionProxyGivesNoMeshAndNoCopy) {
    Built b(scene("<Collision DEF='C'>" + faceSet +
                  "<Shape DEF='P' containerField='proxy'><IndexedFaceSet coordIndex='0 1 2'>"
                  "<Coordinate point='0 0 0 1 0 0 0 1 0'/></IndexedFaceSet></Shape></Collision>"
                  "<Collision><Shape containerField='proxy'><Box/></Shape></Collision>"));
    auto* scene = dynamic_cast<MESH::Scene*>(b.root);
    ASSERT_EQ(scene->getChildren().size(), 2u);
    auto* c = dynamic_cast<MESH::Transform*>(scene->getChildren()[0]);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->getChildren().size(), 1u);
    EXPECT_EQ(c->getChildren()[0]->getName(), "S");
    // The proxy must not leave a record either: the one entry belongs to the visible shape S.
    ASSERT_EQ(b.builder.getShapeRecords().size(), 1u);
    EXPECT_EQ(b.builder.getShapeRecords()[0].x3d->getName(), "S");
    auto* d = dynamic_cast<MESH::Transform*>(scene->getChildren()[1]);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->getChildren().empty());
    // A Box elsewhere would be copied into the X3D children. As a proxy it appears in neither
    // list.
    EXPECT_TRUE(d->getX3DChildren().empty());
}

TEST(MeshBuilder, OtherGeometryIsCopiedAndNotWalked) {
    Built b(scene("<Group><Shape DEF='B'><Appearance/><Box size='1 2 3'/></Shape></Group>"));
    auto* g = dynamic_cast<MESH::Transform*>(dynamic_cast<MESH::Scene*>(b.root)->getChildren()[0]);
    // Geometry other than a face set gives no MESH shape: the whole X3D Shape is copied beside the
    // children.
    ASSERT_EQ(g->getX3DChildren().size(), 1u);
    EXPECT_TRUE(g->getChildren().empty());
    auto* copy = dynamic_cast<X3D::Shape*>(g->getX3DChildren()[0]);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, b.first<X3D::Shape>(b.source));
    auto* box = dynamic_cast<X3D::Box*>(copy->getGeometry());
    ASSERT_NE(box, nullptr);
    // The copy reaches down to the geometry and its field values, and the appearance comes with
    // it.
    EXPECT_EQ(box->getSize(), SFVec3f(1, 2, 3));
    EXPECT_NE(copy->getAppearance(), nullptr);
}

TEST(MeshBuilder, SharingIsKept) {
    Built b(scene("<Group><Transform DEF='T'>" + faceSet +
                  "<DirectionalLight/></Transform></Group><Group><Transform USE='T'/></Group>"));
    auto* scene = dynamic_cast<MESH::Scene*>(b.root);
    auto* g1 = dynamic_cast<MESH::Transform*>(scene->getChildren()[0]);
    auto* g2 = dynamic_cast<MESH::Transform*>(scene->getChildren()[1]);
    ASSERT_EQ(g1->getChildren().size(), 1u);
    ASSERT_EQ(g2->getChildren().size(), 1u);
    auto* t = g1->getChildren()[0];
    // The same address under both groups: USE leads to the one Transform already built and not to
    // a second one.
    EXPECT_EQ(t, g2->getChildren()[0]);
    EXPECT_EQ(t->getParentNumber(), 2u);
    auto* tt = dynamic_cast<MESH::Transform*>(t);
    // The second visit must not fill the shared node again; the shape and the light would then be
    // listed twice.
    EXPECT_EQ(tt->getChildren().size(), 1u);
    EXPECT_EQ(tt->getX3DChildren().size(), 1u);
    EXPECT_EQ(tt->getChildren()[0]->getParentNumber(), 1u);
}

TEST(MeshBuilder, StaticGroupClosesBeforeItsSibling) {
    Built b(scene("<Group DEF='G'><StaticGroup DEF='SG'><DirectionalLight/></StaticGroup>" +
                  faceSet + "</Group>"));
    auto* g = dynamic_cast<MESH::Transform*>(dynamic_cast<MESH::Scene*>(b.root)->getChildren()[0]);
    // If the StaticGroup were left open, the shape after it would become its child and G would
    // have one child instead of two.
    ASSERT_EQ(g->getChildren().size(), 2u);
    auto* sg = dynamic_cast<MESH::Transform*>(g->getChildren()[0]);
    ASSERT_NE(sg, nullptr);
    EXPECT_EQ(sg->getName(), "SG");
    EXPECT_EQ(sg->getX3DChildren().size(), 1u);
    EXPECT_NE(dynamic_cast<MESH::Shape*>(g->getChildren()[1]), nullptr);
}

TEST(MeshBuilder, RootAndAppearanceCopy) {
    X3D::Scene* source =
        OrvexTest::loadString(scene("<Transform DEF='T'>" + faceSet + "</Transform>"));
    auto* t = dynamic_cast<X3D::Transform*>(source->getChildren()[0]);
    X3D::LibraryMeshBuilder builder;
    // Building from a node inside the scene gives the counterpart of that node as root, without a
    // Scene around it.
    MESH::X3DNode* root = builder.build(t);
    ASSERT_NE(dynamic_cast<MESH::Transform*>(root), nullptr);
    // A null input gives null, and the graph built just before remains usable.
    EXPECT_EQ(builder.build(nullptr), nullptr);
    auto* shape =
        dynamic_cast<MESH::Shape*>(dynamic_cast<MESH::Transform*>(root)->getChildren()[0]);
    auto* appearance = dynamic_cast<X3D::Appearance*>(shape->getAppearance());
    ASSERT_NE(appearance, nullptr);
    auto* material = dynamic_cast<X3D::Material*>(appearance->getMaterial());
    ASSERT_NE(material, nullptr);
    // Follows the same path in the source to reach the material that the graph's one was made
    // from.
    auto* original = dynamic_cast<X3D::Material*>(
        dynamic_cast<X3D::Appearance*>(
            dynamic_cast<X3D::Shape*>(t->getChildren()[0])->getAppearance())
            ->getMaterial());
    // Changed after the build: the graph's material must stay red, which shows that it does not
    // share the source's node.
    original->setDiffuseColor(SFColor(0, 0, 1));
    EXPECT_EQ(material->getDiffuseColor(), SFColor(1, 0, 0));
    // No Built here, so the test releases the graph and the source itself.
    X3DProcessor::getInstanceOf<MemReleaser>()->release(root);
    OrvexTest::release(source);
}

TEST(MeshBuilder, SharedCoordinateGivesOneVertexNode) {
    Built b(scene(
        "<Shape><IndexedFaceSet coordIndex='0 1 2'><Coordinate DEF='K' point='0 0 0 1 0 0 0 1 0 "
        "1 1 0'/></IndexedFaceSet></Shape>"
        "<Shape><IndexedFaceSet coordIndex='2 1 3'><Coordinate USE='K'/></IndexedFaceSet>"
        "</Shape><Shape><IndexedFaceSet coordIndex='0 1 2'><Coordinate point='0 0 0 1 0 0 0 1 "
        "0'/></IndexedFaceSet></Shape>"));
    auto children = dynamic_cast<MESH::Scene*>(b.root)->getChildren();
    ASSERT_EQ(children.size(), 3u);
    auto meshOf = [](MESH::X3DNode* n) {
        return dynamic_cast<MESH::LibraryMesh*>(dynamic_cast<MESH::Shape*>(n)->getMesh());
    };
    MESH::LibraryMesh* a = meshOf(children[0]);
    MESH::LibraryMesh* c = meshOf(children[1]);
    MESH::LibraryMesh* d = meshOf(children[2]);
    EXPECT_EQ(a->getVertex(), c->getVertex());
    // The third set has the same first three points but a Coordinate node of its own. Sharing goes
    // by node and not by equal values.
    EXPECT_NE(a->getVertex(), d->getVertex());
    EXPECT_EQ(a->getVertex()->getParentNumber(), 2u);
    // Four vertices although the first set uses three: the vertices come from the Coordinate,
    // whatever the faces use.
    EXPECT_EQ(a->getVertices().size(), 4u);
    // The second set runs 2 -> 1 along the first set's 1 -> 2: it makes two new pairs.
    EXPECT_EQ(c->getEdges().size(), 2u);
    // The first face has its edge 1 -> 2 at place 1. The second set's face 2 1 3 runs along it the
    // other way and is therefore entered on its right side.
    EXPECT_EQ(a->getFaces()[0]->getEdges()[1]->getRightFaces()[0], c->getFaces()[0]);
}

/// What one face set gives: faces, corners and attribute values.
struct Conversion {
    char const* what;
    std::string faceSet;                  // the IndexedFaceSet element
    // Compared as whole lists, so the starting corner and the direction count: reversing 0 1 2
    // must give 2 1 0.
    std::vector<std::vector<int>> faces;  // corner vertex ids of each face
    // Expected values: per face, per corner (empty: not checked).
    std::vector<std::vector<SFVec3f>> normals;
    std::vector<std::vector<SFColorRGBA>> colors;
    std::vector<std::vector<SFVec2f>> texCoords;
    std::vector<SFVec3f> faceNormals;
    std::vector<SFColorRGBA> faceColors;
    // Six digits, checked for each case; 001010 means colour per vertex and RGBA.
    std::string flags;  // normal per vertex, per face, colour per vertex, per face, RGBA, tex
};

void PrintTo(Conversion const& c, std::ostream* os) { *os << c.what; }

// These constants stand above the table because it copies them, and objects in one source file are
// initialized in the order of their definition.
std::string const square = "<Coordinate point='0 0 0 1 0 0 1 1 0 0 1 0'/>";
// In file order the normals are z, y and x, so normal index 2 means x.
std::string const normals = "<Normal vector='0 0 1 0 1 0 1 0 0'/>";
std::string const colors = "<Color color='1 0 0 0 1 0'/>";
// The zero vector o is what a corner without a normal is expected to return.
SFVec3f const z(0, 0, 1), y(0, 1, 0), x(1, 0, 0), o(0, 0, 0), minusZ(0, 0, -1);
// A corner or face without a colour is expected to return none, whose alpha of 0 sets it apart
// from black.
SFColorRGBA const red(1, 0, 0, 1), green(0, 1, 0, 1), none(0, 0, 0, 0);

// In the row with bad indices, polygon 0 1 is too short, 0 1 9 names a point beyond the four, and
// 0 -2 1 has a negative index other than the separator, so 1 2 3 alone is left. In the normalIndex
// row, 2 2 7 gives x, x and nothing, as 7 is past the three normals, and 0 1 1 gives z, y, y. An
// empty list means that the value is not checked.
std::vector<Conversion> const conversions = {
    {"plain triangles get geometric normals",
     "<IndexedFaceSet coordIndex='0 1 2 -1 0 2 3'>" + square + "</IndexedFaceSet>",
     {{0, 1, 2}, {0, 2, 3}},
     {{o, o, o}, {o, o, o}},
     {},
     {},
     {z, z},
     {none, none},
     "000000"},
    {"ccw false reverses the corners",
     "<IndexedFaceSet ccw='false' coordIndex='0 1 2'>" + square + "</IndexedFaceSet>",
     {{2, 1, 0}},
     {},
     {},
     {},
     {minusZ},  // clockwise seen from the front: the front faces -z
     {},
     "000000"},
    {"bad indices and short polygons give no face",
     "<IndexedFaceSet coordIndex='0 1 -1 0 1 9 -1 0 -2 1 -1 1 2 3'>" + square + "</IndexedFaceSet>",
     {{1, 2, 3}},
     {},
     {},
     {},
     {},
     {},
     "000000"},
    {"normals per vertex through coordIndex",
     "<IndexedFaceSet coordIndex='0 1 2'>" + square + normals + "</IndexedFaceSet>",
     {{0, 1, 2}},
     {{z, y, x}},
     {},
     {},
     {z},
     {},
     "100000"},
    {"normals per vertex through normalIndex, out of range left out",
     "<IndexedFaceSet coordIndex='0 1 2 -1 0 2 3' normalIndex='2 2 7 -1 0 1 1'>" + square +
         normals + "</IndexedFaceSet>",
     {{0, 1, 2}, {0, 2, 3}},
     {{x, x, o}, {z, y, y}},
     {},
     {},
     {},
     {},
     "100000"},
    {"normals per face, indexed",
     "<IndexedFaceSet normalPerVertex='false' coordIndex='0 1 2 -1 0 2 3' normalIndex='1 2'>" +
         square + normals + "</IndexedFaceSet>",
     {{0, 1, 2}, {0, 2, 3}},
     {{o, o, o}, {o, o, o}},
     {},
     {},
     {y, x},
     {},
     "010000"},
    {"colours per face by polygon number",
     "<IndexedFaceSet colorPerVertex='false' coordIndex='0 1 2 -1 0 2 3'>" + square + colors +
         "</IndexedFaceSet>",
     {{0, 1, 2}, {0, 2, 3}},
     {},
     {{none, none, none}, {none, none, none}},
     {},
     {},
     {red, green},
     "000100"},
    {"RGBA colours per vertex, indexed",
     "<IndexedFaceSet coordIndex='0 1 2' colorIndex='1 0 1'>" + square +
         "<ColorRGBA color='1 0 0 1 0 1 0 0.5'/></IndexedFaceSet>",
     {{0, 1, 2}},
     {},
     {{SFColorRGBA(0, 1, 0, 0.5f), red, SFColorRGBA(0, 1, 0, 0.5f)}},
     {},
     {},
     {},
     "001010"},
    {"texture coordinates, indexed and not",
     "<IndexedFaceSet coordIndex='0 1 2 -1 0 2 3' texCoordIndex='0 1 1 -1 1 0 0'>" + square +
         "<TextureCoordinate point='0 0 1 1'/></IndexedFaceSet>",
     {{0, 1, 2}, {0, 2, 3}},
     {},
     {},
     {{SFVec2f(0, 0), SFVec2f(1, 1), SFVec2f(1, 1)}, {SFVec2f(1, 1), SFVec2f(0, 0), SFVec2f(0, 0)}},
     {},
     {},
     "000001"},
};

class Conversions : public ::testing::TestWithParam<Conversion> {};

TEST_P(Conversions, FaceSetBecomesMesh) {
    Conversion const& c = GetParam();
    Built b(scene("<Shape>" + c.faceSet + "</Shape>"));
    MESH::LibraryMesh* mesh = b.mesh();
    ASSERT_NE(mesh, nullptr);
    auto const& faces = mesh->getFaces();
    // The loops below index the expected lists by face, so a wrong count has to stop the test
    // here.
    ASSERT_EQ(faces.size(), c.faces.size());
    for (std::size_t f = 0; f < faces.size(); ++f) {
        std::vector<int> corners;
        std::vector<MESH::LibraryMeshVertex*> vertices;
        // Ids and vertices are gathered in the same pass, so place k means the same corner in both
        // lists and in the expected values.
        for (auto* h : faces[f]->getEdges()) {
            corners.push_back(h->getFromVertex()->getId());
            vertices.push_back(h->getFromVertex());
        }
        EXPECT_EQ(corners, c.faces[f]) << "face " << f;
        for (std::size_t k = 0; k < vertices.size(); ++k) {
            if (!c.normals.empty()) {
                // The value is asked for by vertex and face together, because a vertex may differ
                // from face to face: in the normalIndex row vertex 0 has x in the first face and z
                // in the second.
                EXPECT_EQ(vertices[k]->getNormal(faces[f]), c.normals[f][k]) << f << " " << k;
            }
            if (!c.colors.empty()) {
                EXPECT_EQ(vertices[k]->getColor(faces[f]), c.colors[f][k]) << f << " " << k;
            }
            if (!c.texCoords.empty()) {
                EXPECT_EQ(vertices[k]->getTexCoord(faces[f]), c.texCoords[f][k]) << f << " " << k;
            }
        }
        if (!c.faceNormals.empty()) {
            EXPECT_EQ(faces[f]->getNormal(), c.faceNormals[f]) << f;
        }
        if (!c.faceColors.empty()) {
            EXPECT_EQ(faces[f]->getColor(), c.faceColors[f]) << f;
        }
    }
    auto const& d = mesh->getMeshData();
    std::string flags;
    // The order must match that of the digits in Conversion::flags.
    for (bool v : {d.getNormalPerVertex(), d.getNormalPerFace(), d.getColorPerVertex(),
                   d.getColorPerFace(), d.getColorRGBA(), d.getTexCoordPerVertex()})
        flags += v ? '1' : '0';
    EXPECT_EQ(flags, c.flags);
}

INSTANTIATE_TEST_SUITE_P(MeshBuilder, Conversions, ::testing::ValuesIn(conversions));

TEST(MeshBuilder, SharedFaceSetGivesOneMesh) {
    Built b(scene("<Shape><IndexedFaceSet DEF='F' coordIndex='0 1 2'>" + square +
                  "</IndexedFaceSet></Shape><Shape><IndexedFaceSet USE='F'/></Shape>"));
    auto children = dynamic_cast<MESH::Scene*>(b.root)->getChildren();
    ASSERT_EQ(children.size(), 2u);
    auto* m1 = dynamic_cast<MESH::Shape*>(children[0])->getMesh();
    // Two shapes, one mesh: the face set is converted once and the second shape refers to the
    // result.
    EXPECT_EQ(m1, dynamic_cast<MESH::Shape*>(children[1])->getMesh());
    EXPECT_EQ(m1->getParentNumber(), 2u);
}

TEST(MeshBuilder, WritesNoMessages) {
    // The scene brings together what a builder might remark on: a WorldInfo, an index 5 beyond the
    // four points, and a Shape without geometry.
    X3D::Scene* source = OrvexTest::loadString(
        scene("<WorldInfo/><Group><Shape><IndexedFaceSet coordIndex='0 5 1'>" + square +
              "</IndexedFaceSet></Shape><Shape/></Group>"));
    // Cleared after loading, so messages from reading the file do not count against the builder.
    OrvexTest::clearLog();
    X3D::LibraryMeshBuilder builder;
    MESH::X3DNode* root = builder.build(source);
    EXPECT_EQ(OrvexTest::logLines(), std::vector<std::string>());
    X3DProcessor::getInstanceOf<MemReleaser>()->release(root);
    OrvexTest::release(source);
}

}  // namespace
