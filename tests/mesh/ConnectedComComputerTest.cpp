/*
 * Checks that splitting a MESH graph replaces a mesh by one shape per group of faces joined along
 * edges, with face order and attribute values kept. In the usual path an XML face set is wrapped
 * in a scene, Split builds the graph, run() changes it in place, and the test reads the shapes
 * anew. Shapes and faces recorded before run() serve afterwards for comparing addresses, not for
 * access. Where old records may be moved or copied, dump() turns a mesh into text so that both
 * ways can be compared by content. The last part splits corpus files and compares counts.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "orvex/kernel/MemReleaser.h"
#include "orvex/kernel/X3DProcessor.h"
#include "orvex/mesh/ConnectedComComputer.h"
#include "orvex/mesh/Core.h"
#include "orvex/mesh/Mesh.h"
#include "orvex/mesh/MeshBuilder.h"
#include "orvex/x3d/Core.h"
#include "orvex/x3d/io/Loader.h"
#include "support/SharedInstances.h"
#include "support/TestSupport.h"

using namespace Orvex;
using namespace Orvex::MESH;

namespace {

using OrvexTest::scene;

// The text in extra lands inside the start tag, right before its closing bracket. It must begin
// with a space. It may also end the tag itself and add child elements, as long as it leaves the
// last of them open for the bracket that follows.
std::string faceSet(std::string const& coordIndex, std::string const& points,
                    std::string const& extra = "") {
    return "<Shape><Appearance/><IndexedFaceSet coordIndex='" + coordIndex + "'" + extra +
           "><Coordinate point='" + points + "'/></IndexedFaceSet></Shape>";
}

// The corners of a unit square, counter-clockwise; point 3 is (0, 1, 0).
std::string const fourPoints = "0 0 0 1 0 0 1 1 0 0 1 0";
// The triangles 0 1 2 and 1 3 4 meet at point 1, (1, 0, 0), and have no edge in common.
std::string const bowtie = "0 0 0 1 0 0 1 1 0 2 0 0 2 1 0";

/// A MESH graph built from a file, split, and released at the end.
struct Split {
    // The source scene is released as soon as the graph exists, so what the tests read afterwards
    // must stand on its own. The cast leaves root null if the builder returns another kind of
    // node.
    explicit Split(std::string const& xml) {
        X3D::Scene* source = OrvexTest::loadString(xml);
        X3D::LibraryMeshBuilder builder;
        root = dynamic_cast<Scene*>(builder.build(source));
        OrvexTest::release(source);
    }
    // Split owns the graph, including the shapes that run() puts into it, so a test must not
    // release root itself.
    ~Split() { X3DProcessor::getInstanceOf<MemReleaser>()->release(root); }
    void run() { computer.compute(root); }

    // Looks at direct children without descending; shapes below a group are reached by passing
    // that group. The result follows child order, which the tests use as an index, and it is a
    // snapshot that a later run() does not update.
    std::vector<Shape*> shapes(X3DGroupingNode* group = nullptr) const {
        std::vector<Shape*> out;
        for (X3DNode* child : (group ? group : root)->getChildren())
            if (auto* s = dynamic_cast<Shape*>(child)) out.push_back(s);
        return out;
    }
    // Gives null for a shape whose mesh is absent or of another type. The shape itself must not be
    // null, because it is dereferenced.
    static LibraryMesh* meshOf(Shape* s) { return dynamic_cast<LibraryMesh*>(s->getMesh()); }

    Scene* root = nullptr;
    // Kept over several run() calls, so a selection or an observer set once stays in force.
    ConnectedComComputer computer;
};

// Takes the start vertex of each half-edge in the face's own order, which gives one id per corner.
// Comparing two such lists therefore checks the orientation and the starting corner too.
std::vector<int> corners(LibraryMeshFace const* f) {
    std::vector<int> ids;
    for (auto* h : f->getEdges()) ids.push_back(h->getFromVertex()->getId());
    return ids;
}

struct Pieces {
    char const* what;
    std::string body;
    // Per resulting shape: face count and vertex count.
    std::vector<std::pair<std::size_t, std::size_t>> pieces;
};

// GoogleTest finds this by argument-dependent lookup and shows the text for a failing case instead
// of the raw bytes of the struct.
void PrintTo(Pieces const& c, std::ostream* os) { *os << c.what; }

class Components : public ::testing::TestWithParam<Pieces> {};

TEST_P(Components, SplitAlongEdges) {
    Pieces const& c = GetParam();
    Split s(scene(c.body));
    // The old addresses are kept to show that a piece sits in a new Shape even when the mesh was
    // one component and nothing had to be cut.
    std::vector<Shape*> const before = s.shapes();
    s.run();
    std::vector<Shape*> const after = s.shapes();
    // Stops on a wrong count, since the loop below indexes c.pieces by the position of the
    // resulting shape.
    ASSERT_EQ(after.size(), c.pieces.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(std::find(before.begin(), before.end(), after[i]), before.end());
        LibraryMesh* m = Split::meshOf(after[i]);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->getFaces().size(), c.pieces[i].first) << i;
        EXPECT_EQ(m->getVertices().size(), c.pieces[i].second) << i;
        // faceSet() writes an Appearance into its Shape, so a null here would mean that the split
        // dropped it.
        EXPECT_NE(after[i]->getAppearance(), nullptr);
    }
}

// In the second case both triangles run 2 to 0 along the common edge, so the connection must not
// depend on direction. In the fourth, 6 7 8 and 6 8 9 share the edge 6-8 and give two faces on
// four vertices, while the other two triangles stay alone. In the last, the polygon 0 1 has two
// corners and makes no face, so the shape disappears and no piece is expected.
INSTANTIATE_TEST_SUITE_P(
    ConnectedComComputer, Components,
    ::testing::Values(Pieces{"two triangles sharing an edge stay one",
                             faceSet("0 1 2 -1 0 2 3", fourPoints),
                             {{2, 4}}},
                      Pieces{"opposite orientations still share the edge",
                             faceSet("0 1 2 -1 2 0 3", fourPoints),
                             {{2, 4}}},
                      Pieces{"a shared vertex does not connect",
                             faceSet("0 1 2 -1 1 3 4", bowtie),
                             {{1, 3}, {1, 3}}},
                      Pieces{
                          "three pieces, one of them two faces",
                          faceSet("0 1 2 -1 3 4 5 -1 6 7 8 -1 6 8 9",
                                  "0 0 0 1 0 0 0 1 0 5 0 0 6 0 0 5 1 0 9 0 0 10 0 0 10 1 0 9 1 0"),
                          {{1, 3}, {1, 3}, {2, 4}}},
                      Pieces{"a mesh without faces goes", faceSet("0 1 -1", fourPoints), {}}));

TEST(ConnectedComComputer, CopyKeepsOrderAndAttributes) {
    // The extra text closes the start tag and adds Color and Normal elements; the Normal stops
    // before its bracket, which faceSet() supplies.
    Split s(scene(faceSet("3 0 1 -1 3 1 2", fourPoints,
                          " colorPerVertex='false'><Color color='1 0 0 0 1 0'/><Normal "
                          "vector='0 0 1'/")));
    LibraryMesh* old = Split::meshOf(s.shapes()[0]);
    // Vertex 0 gets a texture coordinate for the first face, while the corners at other vertices
    // have none and must arrive with null entries.
    old->getVertices()[0]->addTexCoord(SFVec2f(1, 1), old->getFaces()[0]);
    s.run();
    // The shape is fetched again because run() has put a new one in place of the old.
    LibraryMesh* m = Split::meshOf(s.shapes().at(0));
    ASSERT_EQ(m->getFaces().size(), 2u);
    // Vertices are numbered in the order the faces first use them.
    EXPECT_EQ(corners(m->getFaces()[0]), (std::vector<int>{0, 1, 2}));
    // The second polygon is 3 1 2. The first, 3 0 1, has already renumbered 3 to 0, 0 to 1 and 1
    // to 2, so old vertex 2 is the one newcomer and becomes 3.
    EXPECT_EQ(corners(m->getFaces()[1]), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(m->getVertices()[0]->getPoint().y, 1.0f);  // old vertex 3
    // There is no colorIndex, so colours go by polygon number: red to the first face, green to the
    // second.
    EXPECT_EQ(m->getFaces()[0]->getColor(), SFColorRGBA(1, 0, 0, 1));
    EXPECT_EQ(m->getFaces()[1]->getColor(), SFColorRGBA(0, 1, 0, 1));
    EXPECT_TRUE(m->getMeshData().getColorPerFace());
    EXPECT_TRUE(m->getMeshData().getNormalPerVertex());
    LibraryMeshVertex* v = m->getVertices()[1];  // old vertex 0
    // Without a normalIndex the coordinate index picks the normal. The file has one normal, so
    // index 0 reaches it and 1, 2 and 3 do not.
    EXPECT_EQ(v->getNormal(m->getFaces()[0]), SFVec3f(0, 0, 1));
    EXPECT_EQ(v->getTexCoord(m->getFaces()[0]), SFVec2f(1, 1));
    // Missing values arrive as null values: every corner holds an entry.
    EXPECT_EQ(v->getColor(m->getFaces()[0]), SFColorRGBA::null);
    for (LibraryMeshVertex* w : m->getVertices()) {
        // The null colour is stored once per vertex, however many faces meet there; the checks
        // below count one index entry for each of those faces.
        EXPECT_EQ(w->getColors(), MFColorRGBA{SFColorRGBA::null});
        EXPECT_EQ(w->getColorIndices().size(), w->getFaces().size());
        EXPECT_EQ(w->getTexCoordIndices().size(), w->getFaces().size());
    }
}

TEST(ConnectedComComputer, MeshesSharingAVertexNodeSplitTogether) {
    // The middle face 2 1 3 shares the edge 1-2 with the first face and 2-3 with the third, so the
    // three meshes are joined through it although each brings a single face.
    std::string const shared =
        "<Shape><IndexedFaceSet coordIndex='0 1 2'><Coordinate DEF='K' point='" + bowtie +
        "'/></IndexedFaceSet></Shape>"
        "<Shape><IndexedFaceSet coordIndex='2 1 3'><Coordinate USE='K'/></IndexedFaceSet></Shape>"
        "<Shape><IndexedFaceSet coordIndex='3 4 2'><Coordinate USE='K'/></IndexedFaceSet></Shape>";
    Split s(scene(shared));
    Shape* untouched = nullptr;
    s.root->addChild(untouched = new Shape());  // no mesh: left alone
    s.run();
    std::vector<Shape*> const after = s.shapes();
    // One component over all three meshes: three new meshes on one new Vertex node.
    ASSERT_EQ(after.size(), 4u);
    // It was added last and now comes first: the old three shapes were taken out and their
    // replacements were appended behind it.
    EXPECT_EQ(after[0], untouched);
    X3DNode* vertex = Split::meshOf(after[1])->getVertex();
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(Split::meshOf(after[i])->getVertex(), vertex);
        EXPECT_EQ(Split::meshOf(after[i])->getFaces().size(), 1u);
    }
    // The first new mesh has one face with three corners but lists five vertices, since it reads
    // them from the Vertex node it shares with the other two.
    EXPECT_EQ(Split::meshOf(after[1])->getVertices().size(), 5u);
    EXPECT_EQ(vertex->getParentNumber(), 3u);
}

TEST(ConnectedComComputer, OnlySelectedMeshesAreSplit) {
    Split s(scene(faceSet("0 1 2 -1 1 3 4", bowtie) + faceSet("0 1 2 -1 1 3 4", bowtie)));
    std::vector<Shape*> const before = s.shapes();
    // The selection names the mesh, not the shape that shows it.
    s.computer.setSelectedNodes(MFNode{before[1]->getMesh()});
    s.run();
    std::vector<Shape*> const after = s.shapes();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], before[0]);
    // The first bow-tie stays whole and the second becomes two shapes of one face each, hence
    // three shapes.
    EXPECT_EQ(Split::meshOf(after[1])->getFaces().size(), 1u);
    // The selection persists; an empty one selects all again.
    s.run();
    // The selected mesh has already been replaced in the graph, so this run finds nothing to
    // split.
    EXPECT_EQ(s.shapes().size(), 3u);
    s.computer.setSelectedNodes(MFNode());
    s.run();
    // Now the first bow-tie gives two shapes, and the two single pieces give one each.
    EXPECT_EQ(s.shapes().size(), 4u);
}

TEST(ConnectedComComputer, SharedShapeIsReplacedUnderEachParentAndSplitOnce) {
    Split s(
        scene("<Group DEF='A'>" + faceSet("0 1 2 -1 1 3 4", bowtie) + "</Group><Group DEF='B'/>"));
    auto* a = dynamic_cast<X3DGroupingNode*>(s.root->getChildren()[0]);
    auto* b = dynamic_cast<X3DGroupingNode*>(s.root->getChildren()[1]);
    // The same Shape node now hangs under both groups, so the computer meets it twice in one run.
    b->addChild(s.shapes(a)[0]);
    std::vector<int> totals;
    Progress* p = s.computer.getProgress();
    // Records the total at each announcement, so the list shows how many splits took place and how
    // many faces each had. The observer has to be in place before run().
    p->addTotalStepsObserver([&] { totals.push_back(p->getTotalSteps()); });
    s.run();
    EXPECT_EQ(totals, std::vector<int>{2});  // one Vertex node split, once
    std::vector<Shape*> const underA = s.shapes(a);
    ASSERT_EQ(underA.size(), 2u);
    // B was entered after the split: its new shapes are the same nodes, not split again.
    EXPECT_EQ(s.shapes(b), underA);
    // Two parents each: the groups A and B hold the same new nodes and not copies of them.
    for (Shape* shape : underA) EXPECT_EQ(shape->getParentNumber(), 2u);
}

TEST(ConnectedComComputer, ASecondRunSplitsThePiecesOfTheFirst) {
    Split s(scene(faceSet("0 1 2 -1 1 3 4", bowtie)));
    std::vector<int> totals;
    Progress* p = s.computer.getProgress();
    p->addTotalStepsObserver([&] { totals.push_back(p->getTotalSteps()); });
    s.run();
    std::vector<Shape*> const first = s.shapes();
    ASSERT_EQ(first.size(), 2u);
    // The pieces were handled in the first run only: the second splits each of them.
    s.run();
    // The first run announces one split of two faces. The second announces two splits of one face,
    // because each piece has a Vertex node of its own by then. If the record of handled nodes
    // survived a run, the two ones would not appear.
    EXPECT_EQ(totals, (std::vector<int>{2, 1, 1}));
    std::vector<Shape*> const second = s.shapes();
    ASSERT_EQ(second.size(), 2u);
    for (Shape* shape : second) {
        EXPECT_EQ(std::find(first.begin(), first.end(), shape), first.end());
        EXPECT_EQ(Split::meshOf(shape)->getFaces().size(), 1u);
    }
}

TEST(ConnectedComComputer, EmptyEntriesAreSkipped) {
    auto* root = new Scene();
    auto* shape = new Shape();
    auto* mesh = new LibraryMesh();
    auto* vertex = new LibraryVertex();
    // Vertices 0 to 4 have to exist before createFace() names them.
    for (int i = 0; i < 5; ++i) vertex->createVertex();
    mesh->addChild(vertex);
    root->addChild(shape);
    shape->setMesh(mesh);
    // The faces are created under the numbers 1 and 4 instead of 0 and 1. They meet at vertex 2
    // alone, so two pieces are expected.
    mesh->createFace(1, MFInt32{0, 1, 2}, true);
    mesh->createFace(4, MFInt32{2, 3, 4}, true);
    ConnectedComComputer computer;
    computer.compute(root);
    // A null root must be accepted and must leave the graph just split untouched.
    computer.compute(nullptr);
    std::vector<X3DNode*> const after = root->getChildren();
    ASSERT_EQ(after.size(), 2u);
    for (X3DNode* n : after)
        EXPECT_EQ(Split::meshOf(dynamic_cast<Shape*>(n))->getFaces().size(), 1u);
    // This graph was made by hand without a Split, so the test releases it.
    X3DProcessor::getInstanceOf<MemReleaser>()->release(root);
}

TEST(ConnectedComComputer, ProgressCountsFaces) {
    std::string index;
    for (int i = 0; i < 1000; ++i) index += "0 1 2 -1 ";
    Split s(scene(faceSet(index, fourPoints)));
    Progress* p = s.computer.getProgress();
    EXPECT_EQ(p->getFrequency(), 256);
    std::vector<int> totals, steps;
    p->addTotalStepsObserver([&] { totals.push_back(p->getTotalSteps()); });
    p->addProgressObserver([&] { steps.push_back(p->getProgress()); });
    s.run();
    EXPECT_EQ(totals, std::vector<int>{1000});
    // Observers hear of each multiple of 256. The next would be 1024, beyond the 1000 faces, so no
    // step is reported for the remaining 232.
    EXPECT_EQ(steps, (std::vector<int>{256, 512, 768}));
    // All on one face pair: a single component of 1000 faces.
    ASSERT_EQ(s.shapes().size(), 1u);
    EXPECT_EQ(Split::meshOf(s.shapes()[0])->getFaces().size(), 1000u);
}

/// Everything a split leaves in a mesh and its vertices, by ids and values, in array order.
std::string dump(LibraryMesh* m) {
    std::ostringstream o;
    // An empty entry in a face list is written as -1, so a gap shows up as a difference and is not
    // dereferenced.
    auto faceIds = [&](auto const& faces) {
        o << "[";
        for (auto* f : faces) o << " " << (f ? f->getId() : -1);
        o << " ]";
    };
    // Writes face id and value index as a pair, such as 1:0. Ids stand in for addresses, so meshes
    // made of different records can still give equal text.
    auto entries = [&](FaceIndexMap const& map) {
        for (auto const& e : map)
            o << " " << static_cast<LibraryMeshFace const*>(e.first)->getId() << ":" << e.second;
    };
    auto const& d = m->getMeshData();
    // The flags come out as six digits in a fixed order.
    o << "flags " << d.getNormalPerVertex() << d.getNormalPerFace() << d.getColorPerVertex()
      << d.getColorPerFace() << d.getColorRGBA() << d.getTexCoordPerVertex() << "\n";
    for (LibraryMeshVertex* v : m->getVertices()) {
        o << "v" << v->getId() << " " << v->getPoint() << " edges";
        // An exclamation mark follows a half-edge that is not the twin of its own twin, which
        // makes a broken pairing visible in the text.
        for (auto* h : v->getEdges())
            o << " " << h->getFromVertex()->getId() << ">" << h->getToVertex()->getId()
              << (h == h->getTwin()->getTwin() ? "" : "!");
        o << " faces ";
        faceIds(v->getFaces());
        o << " n";
        for (auto const& n : v->getNormals()) o << " (" << n << ")";
        entries(v->getNormalIndices());
        o << " c";
        for (auto const& c : v->getColors()) o << " (" << c.red << " " << c.green << ")";
        entries(v->getColorIndices());
        o << " t";
        for (auto const& t : v->getTexCoords()) o << " (" << t << ")";
        entries(v->getTexCoordIndices());
        o << "\n";
    }
    // The order of faces within the left and right lists is part of the text, so two meshes match
    // only if it is equal too.
    for (auto* h : m->getEdges()) {
        o << "e " << h->getFromVertex()->getId() << ">" << h->getToVertex()->getId() << " left ";
        faceIds(h->getLeftFaces());
        o << " right ";
        faceIds(h->getRightFaces());
        o << "\n";
    }
    for (LibraryMeshFace* f : m->getFaces()) {
        // The corner count follows the id without a space: f03 is face 0 with three corners. The
        // first bracket holds the normal, the second the red and alpha parts of the colour.
        o << "f" << f->getId() << corners(f).size() << " (" << f->getNormal() << ") ("
          << f->getColor().red << " " << f->getColor().alpha << ")";
        for (int id : corners(f)) o << " " << id;
        o << "\n";
    }
    return o.str();
}

/// One piece with all kinds of values: normals per vertex with one corner of its own and
/// one corner without (an index past the normals), colours per face, texture coordinates,
/// a quad, a clockwise face set and an edge with three faces on it; an unused point.
std::string allKinds(std::string const& coordIndex = "3 0 1 -1 3 1 2 4 -1 0 1 5",
                     std::string const& normalIndex = "0 0 0 -1 1 0 0 0 -1 0 9 0",
                     std::string const& colorIndex = "") {
    // By default vertex 3 has normal 0 in the first face and normal 1 in the second, and vertex 1
    // has index 9 in the third face, past the two normals. The first face shares the edge 1-3 with
    // the second and 0-1 with the third, which makes one piece. Without a colorIndex the attribute
    // is left out and colours go by polygon number.
    return "<Shape><Appearance/><IndexedFaceSet ccw='false' colorPerVertex='false' "
           "coordIndex='" +
           coordIndex + "' normalIndex='" + normalIndex + "'" +
           (colorIndex.empty() ? "" : " colorIndex='" + colorIndex + "'") +
           "><Coordinate point='0 0 0 1 0 0 1 1 0 0 1 0 2 1 0 0.5 -1 0 7 7 7'/>"
           "<Normal vector='0 0 1 1 0 0'/><Color color='1 0 0 0 1 0 0 0 1'/>"
           "<TextureCoordinate point='0 0 1 0 1 1 0 1 2 2 3 3'/></IndexedFaceSet></Shape>";
}

TEST(ConnectedComComputer, MovingAWholeMeshGivesWhatACopyGives) {
    std::string const body = allKinds();
    std::string results[2];
    // The first pass lets the computer reuse the old records and the second forces it to make new
    // ones; the two texts are compared after the loop.
    for (int copied = 0; copied < 2; ++copied) {
        Split s(scene(body));
        LibraryMesh* old = Split::meshOf(s.shapes()[0]);
        LibraryMeshFace* oldFace = old->getFaces()[0];
        // A second node holding the records makes the computer copy them.
        X3DAbstractNode* holder = copied ? old->getVertex()->clone() : nullptr;
        s.run();
        ASSERT_EQ(s.shapes().size(), 1u);
        LibraryMesh* m = Split::meshOf(s.shapes()[0]);
        // The old first face must come back at the same address in the moving pass and at another
        // one in the copying pass.
        EXPECT_EQ(m->getFaces()[0] == oldFace, !copied);
        EXPECT_EQ(m->getVertices().size(), 6u);  // the unused point is left out
        results[copied] = dump(m);
        // The holder has to live until run() is over. In the first pass it is null and the delete
        // does nothing.
        delete holder;
    }
    EXPECT_EQ(results[0], results[1]);
    // Equal texts could both be wrong, so one vertex is checked outright. Old vertex 3 keeps two
    // normals, with face 0 pointing to the first and face 1 to the second.
    EXPECT_NE(results[0].find("n (0 0 1) (1 0 0) 0:0 1:1 "), std::string::npos) << results[0];
}

struct OutOfPlace {
    char const* what;
    // Changes the one mesh of the all-kinds piece so that moving its records would not
    // give what a copy gives; returns a node to release after the split, if any.
    X3DAbstractNode* (*disturb)(Shape* shape, LibraryMesh* mesh);
    // The file whose split the copy must equal (the all-kinds piece when empty).
    std::string reference;
};

void PrintTo(OutOfPlace const& c, std::ostream* os) { *os << c.what; }

class MoveRefused : public ::testing::TestWithParam<OutOfPlace> {};

// Whatever a move would carry along that a copy would not, the split copies instead: the
// result is made of new records and is the split of the mesh the faces describe.
TEST_P(MoveRefused, CopiesWhatAMoveWouldGetWrong) {
    OutOfPlace const& c = GetParam();
    std::string expected;
    {
        // The inner scope releases the reference graph before the disturbed one is built; its text
        // is what remains.
        Split reference(scene(c.reference.empty() ? allKinds() : c.reference));
        reference.run();
        ASSERT_EQ(reference.shapes().size(), 1u);
        expected = dump(Split::meshOf(reference.shapes()[0]));
    }
    Split s(scene(allKinds()));
    Shape* old = s.shapes()[0];
    LibraryMesh* mesh = Split::meshOf(old);
    // Copied out before disturb(), which may reorder the mesh's own array.
    std::vector<LibraryMeshFace*> const oldFaces(mesh->getFaces().begin(), mesh->getFaces().end());
    // The change has to come between building and splitting, as the builder itself would not
    // produce such a mesh.
    X3DAbstractNode* kept = c.disturb(old, mesh);
    s.run();
    ASSERT_EQ(s.shapes().size(), 1u);
    LibraryMesh* m = Split::meshOf(s.shapes()[0]);
    // Not one face may be an old record; a single reused face would mean that the piece was moved.
    for (LibraryMeshFace* f : m->getFaces())
        EXPECT_EQ(std::find(oldFaces.begin(), oldFaces.end(), f), oldFaces.end());
    EXPECT_EQ(dump(m), expected);
    // A node that disturb() returned has to stay alive through run(), since its hold on the mesh
    // is what the case is about.
    if (kept) X3DProcessor::getInstanceOf<MemReleaser>()->release(kept);
}

INSTANTIATE_TEST_SUITE_P(
    ConnectedComComputer, MoveRefused,
    ::testing::Values(OutOfPlace{"a shape outside the graph still shows the mesh",
                                 [](Shape*, LibraryMesh* mesh) -> X3DAbstractNode* {
                                     // The mesh gets a second parent that cannot be reached from
                                     // the root, so the old mesh is still in use after the split.
                                     auto* loose = new Shape();
                                     loose->setMesh(mesh);
                                     return loose;
                                 },
                                 ""},
                      OutOfPlace{"faces out of id order",
                                 [](Shape*, LibraryMesh* mesh) -> X3DAbstractNode* {
                                     // The face with id 1 now stands first. The reference file
                                     // lists the quad first to match, with its normal indices
                                     // moved along and colorIndex 1 0 2, so that each face keeps
                                     // its own colour. Texture coordinates follow coordIndex and
                                     // need no change.
                                     std::swap(mesh->getFaces()[0], mesh->getFaces()[1]);
                                     return nullptr;
                                 },
                                 allKinds("3 1 2 4 -1 3 0 1 -1 0 1 5", "1 0 0 0 -1 0 0 0 -1 0 9 0",
                                          "1 0 2")},
                      OutOfPlace{"a face not on the left of its own half-edge",
                                 [](Shape*, LibraryMesh* mesh) -> X3DAbstractNode* {
                                     // The face still names this half-edge as its own but is now
                                     // listed on its right side instead of its left.
                                     LibraryMeshFace* f = mesh->getFaces()[0];
                                     LibraryEdge* h = f->getEdges()[0];
                                     h->getLeftFaces().eraseAll(f);
                                     h->getRightFaces().push_back(f);
                                     return nullptr;
                                 },
                                 ""},
                      OutOfPlace{"a vertex lists a face it is no corner of",
                                 [](Shape*, LibraryMesh* mesh) -> X3DAbstractNode* {
                                     // Point 5 is a corner of the third polygon, 0 1 5, and not of
                                     // face 0. The expected text is that of the undisturbed piece,
                                     // so the surplus entry must not reach the result.
                                     mesh->getVertices()[5]->addFace(mesh->getFaces()[0]);
                                     return nullptr;
                                 },
                                 ""},
                      OutOfPlace{"a vertex holds a half-edge of another vertex",
                                 [](Shape*, LibraryMesh* mesh) -> X3DAbstractNode* {
                                     mesh->getVertices()[5]->addEdge(mesh->getEdges()[0]);
                                     return nullptr;
                                 },
                                 ""},
                      OutOfPlace{"an edge lists a face on a side it does not bound",
                                 [](Shape*, LibraryMesh* mesh) -> X3DAbstractNode* {
                                     // The face now stands on both sides of its first half-edge,
                                     // while it bounds the left one alone.
                                     LibraryMeshFace* f = mesh->getFaces()[0];
                                     f->getEdges()[0]->getRightFaces().push_back(f);
                                     return nullptr;
                                 },
                                 ""}));

/// A soup of separate triangles with normals per corner and colours per face, then a
/// bow-tie (two triangles on one shared point) and a quad of two triangles.
std::string soup(int triangles) {
    std::string points, coordIndex, normalIndex, colorIndex;
    int next = 0;
    auto face = [&](std::vector<int> const& corners) {
        // The remainder uses the polygon number before colorIndex raises it. For triangle 1 the
        // corners 3 4 5 give the normals 1 2 0, and its colour index is 1.
        for (int c : corners) {
            coordIndex += std::to_string(c) + " ";
            normalIndex += std::to_string((c + next) % 3) + " ";
        }
        coordIndex += "-1 ";
        normalIndex += "-1 ";
        colorIndex += std::to_string(next++ % 2) + " ";
    };
    auto point = [&](int x, int y) {
        points += std::to_string(x) + " " + std::to_string(y) + " 0 ";
    };
    // Triangle k has the points 3k to 3k + 2 to itself, so no two triangles of this loop are
    // connected. Triangle 1 starts at (2, 0, 0).
    for (int k = 0; k < triangles; ++k) {
        point(2 * k, 0), point(2 * k + 1, 0), point(2 * k, 1);
        face({3 * k, 3 * k + 1, 3 * k + 2});
    }
    // The five bow-tie points follow the triangles, and b + 1 is the one used by both of its
    // faces.
    int const b = 3 * triangles;
    point(0, 5), point(1, 5), point(1, 6), point(2, 5), point(2, 6);
    face({b, b + 1, b + 2});
    face({b + 1, b + 3, b + 4});
    // The quad's two triangles share the diagonal from q to q + 2 and so form one piece.
    int const q = b + 5;
    point(0, 9), point(1, 9), point(1, 10), point(0, 10);
    face({q, q + 1, q + 2});
    face({q, q + 2, q + 3});
    return "<Shape><Appearance/><IndexedFaceSet colorPerVertex='false' coordIndex='" + coordIndex +
           "' normalIndex='" + normalIndex + "' colorIndex='" + colorIndex +
           "'><Coordinate point='" + points +
           "'/><Normal vector='0 0 1 1 0 0 0 1 0'/><Color color='1 0 0 0 1 0'/>"
           "</IndexedFaceSet></Shape>";
}

TEST(ConnectedComComputer, PiecesOfASoupMoveAndGiveWhatCopiesGive) {
    int const triangles = 3000;
    std::string const body = soup(triangles);
    std::vector<std::string> results[2];
    for (int copied = 0; copied < 2; ++copied) {
        Split s(scene(body));
        LibraryMesh* old = Split::meshOf(s.shapes()[0]);
        // A set makes the lookup cheap, since the loop below asks once per piece, about 3000
        // times.
        std::unordered_set<LibraryMeshFace*> const oldFaces(old->getFaces().begin(),
                                                            old->getFaces().end());
        // A second node holding the records makes the computer copy them.
        X3DAbstractNode* holder = copied ? old->getVertex()->clone() : nullptr;
        s.run();
        std::vector<Shape*> const pieces = s.shapes();
        // The soup gives one piece per triangle, the bow-tie two and the quad one: 3003 in all.
        ASSERT_EQ(pieces.size(), static_cast<std::size_t>(triangles + 3));
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            LibraryMesh* m = Split::meshOf(pieces[i]);
            ASSERT_NE(m, nullptr);
            // The quad comes last in the file and therefore last among the pieces: two faces on
            // four vertices, where a triangle has one face on three.
            std::size_t const faces = i + 1 == pieces.size() ? 2u : 1u;
            ASSERT_EQ(m->getFaces().size(), faces) << i;
            EXPECT_EQ(m->getVertices().size(), faces + 2) << i;
            // The bow-tie's pieces share a point, which a copy makes twice: they are copied.
            bool const onBowtie = i == static_cast<std::size_t>(triangles) ||
                                  i == static_cast<std::size_t>(triangles + 1);
            // One face stands for the piece here: if the first is an old record, the piece counts
            // as moved.
            bool const moved = oldFaces.count(m->getFaces()[0]) != 0;
            EXPECT_EQ(moved, !copied && !onBowtie) << i;
            results[copied].push_back(dump(m));
        }
        delete holder;
    }
    ASSERT_EQ(results[0].size(), results[1].size());
    for (std::size_t i = 0; i < results[0].size(); ++i)
        ASSERT_EQ(results[0][i], results[1][i]) << i;
    // Triangle 1: its corners' normals by normalIndex, its face's colour by colorIndex.
    EXPECT_NE(results[0][1].find("v0 2 0 0 edges 0>1 0>2 faces [ 0 ] n (1 0 0) 0:0"),
              std::string::npos)
        << results[0][1];
    // In the old mesh this was face 1 on vertices 3 4 5. It now reads face 0 on 0 1 2, so moved
    // records are renumbered as copies are.
    EXPECT_NE(results[0][1].find("f03 (0 0 1) (0 1) 0 1 2"), std::string::npos) << results[0][1];
}

TEST(ConnectedComComputer, NullValuesForEveryFaceStayExactLater) {
    Split s(scene(faceSet("0 1 2 -1 0 2 3", fourPoints)));
    s.run();
    LibraryMesh* m = Split::meshOf(s.shapes()[0]);
    LibraryMeshVertex* v = m->getVertices()[0];
    ASSERT_EQ(v->getFaces().size(), 2u);
    // One stored null serves both faces of this vertex, as the file gives no normals.
    EXPECT_EQ(v->getNormals(), MFVec3f{SFVec3f::null});
    // A face made after the split has no entry, and a value set for it is a value of its own.
    LibraryMeshFace* later = m->createFace(MFInt32{0, 3, 1}, true);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(v->getNormalIndices().size(), 2u);
    EXPECT_EQ(v->getNormalIndices().count(later), 0u);
    v->addNormal(SFVec3f(0, 1, 0), later);
    // The null keeps place 0 and the new value goes behind it, so the earlier faces still read
    // null while the later face reads its own normal.
    EXPECT_EQ(v->getNormals(), (MFVec3f{SFVec3f::null, SFVec3f(0, 1, 0)}));
    EXPECT_EQ(v->getNormal(later), SFVec3f(0, 1, 0));
    EXPECT_EQ(v->getNormal(m->getFaces()[0]), SFVec3f::null);
    // Copies of the record hold the entries themselves.
    LibraryMeshVertex* w = m->getVertices()[2];
    // Vertex 2 lies in both faces, hence two entries in the copy.
    LibraryMeshVertex copy(*w);
    EXPECT_EQ(copy.getColorIndices().size(), 2u);
    EXPECT_EQ(copy.getTexCoords(), MFVec2f{SFVec2f::null});
    VertexColorData colors;
    // Assigning a vertex to its colour part alone must bring the entries along as well.
    colors = *w;
    EXPECT_EQ(colors.getColorIndices().size(), 2u);
}

}  // namespace

// Over the real files: splitting keeps every face, and a second split finds nothing
// left to split (each new mesh group is one component).
namespace {

using OrvexTest::meshCensus;

class ComponentsOnCorpus : public testing::TestWithParam<std::string> {};

TEST_P(ComponentsOnCorpus, KeepFacesAndSettle) {
    ORVEX_REQUIRE_CORPUS();
    std::string const path = std::string(ORVEX_CORPUS_DIR) + "/" + GetParam();
    X3D::Loader loader;
    X3D::Scene* source = loader.load(path.c_str(), false);
    // A file that the loader rejects is skipped and does not count as a failure.
    if (!source) GTEST_SKIP() << "not loadable";
    X3D::LibraryMeshBuilder builder;
    X3DNode* root = builder.build(source);
    OrvexTest::release(source);
    ASSERT_NE(root, nullptr);
    auto const before = meshCensus(root);
    ConnectedComComputer computer;
    computer.compute(root);
    auto const once = meshCensus(root);
    // The second number of the census must survive the split exactly.
    EXPECT_EQ(once.second, before.second);
    // The first number may rise through splitting or fall when meshes without faces go, so there
    // is just a lower bound: at least 1 if both numbers were above zero before.
    EXPECT_GE(once.first, before.first > 0 && before.second > 0 ? 1u : 0u);
    computer.compute(root);
    // The second run may replace nodes again, so the counts are compared and not the addresses.
    EXPECT_EQ(meshCensus(root), once);
    X3DProcessor::getInstanceOf<MemReleaser>()->release(root);
}

// GoogleTest accepts letters, digits and underscores in these names and wants them unique, so a
// file path has to be converted first.
INSTANTIATE_TEST_SUITE_P(Files, ComponentsOnCorpus, testing::ValuesIn(OrvexTest::corpusFiles()),
                         [](testing::TestParamInfo<std::string> const& file) {
                             return OrvexTest::corpusTestName(file.param);
                         });

}  // namespace
