/*
 * Exercises the half-edge mesh: building faces over a vertex node, sharing edges between
 * neighbours, per-face attributes, and node rules for children, copies and release. Most tests go
 * through Fixture, which fills a vertex node first and then attaches it to a mesh, because faces
 * are made from indices into that node. The checks then walk from faces to half-edges to vertex
 * records and back, so a link missing on either side shows up. Several tests delete nodes in a
 * chosen order to show which object keeps the shared records alive. Tests of refused calls also
 * compare the exact log lines, which are cleared between checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "orvex/core/SFType.h"
#include "orvex/kernel/MemReleaser.h"
#include "orvex/kernel/X3DProcessor.h"
#include "orvex/mesh/Core.h"
#include "orvex/mesh/Mesh.h"
#include "orvex/x3d/Lighting.h"
#include "orvex/x3d/Shape.h"
#include "support/SharedInstances.h"
#include "support/TestSupport.h"

using namespace Orvex;
using namespace Orvex::MESH;

namespace {

using Face = LibraryMeshFace;
using VertexRecord = LibraryMeshVertex;

/// A mesh over `count` fresh vertices.
struct Fixture {
    // The vertices exist before any face is made, so indices 0 to count - 1 are valid and count
    // itself is the first bad one.
    explicit Fixture(int count) {
        vertex = new LibraryVertex();
        for (int i = 0; i < count; ++i) vertex->createVertex();
        mesh = new LibraryMesh();
        mesh->addChild(vertex);
    }
    // Deletes the mesh before the vertex node it refers to. A test may delete the mesh itself if
    // it sets the pointer to null, since deleting null does nothing.
    ~Fixture() {
        delete mesh;
        delete vertex;
    }
    VertexRecord* v(int i) const { return vertex->getVertices()[i]; }
    // Leaves the choice of face id to the mesh. Returns null when the indices are refused, so a
    // test that goes on to use the face relies on them being good.
    Face* face(std::vector<int> const& indices, bool ccw = true) const {
        return mesh->createFace(MFInt32(indices.begin(), indices.end()), ccw);
    }

    LibraryVertex* vertex;
    LibraryMesh* mesh;
};

/// The from vertices of a face's half-edges, in boundary order.
std::vector<int> boundary(Face const* f) {
    std::vector<int> ids;
    for (LibraryEdge* h : f->getEdges()) ids.push_back(h->getFromVertex()->getId());
    return ids;
}

// Reading also clears, so each call returns just what was logged since the previous one. Tests
// that compare whole logs clear first, to drop lines left by earlier tests.
std::vector<std::string> newLogLines() {
    std::vector<std::string> lines = OrvexTest::logLines();
    OrvexTest::clearLog();
    return lines;
}

struct EdgeCase {
    char const* what;
    std::vector<std::vector<int>> faces;
    // Counts pairs, not half-edges: the mesh's edge list holds one half of each pair, and the
    // other is reached through getTwin.
    std::size_t pairs;
    int from, to;  // a half-edge to inspect
    // Faces expected on each side of from -> to. A face that runs along the half-edge is on its
    // left, one that runs along the twin is on its right.
    std::size_t left, right;
};

// GoogleTest finds this overload by argument type and prints the case's description instead of its
// raw bytes.
void PrintTo(EdgeCase const& c, std::ostream* os) { *os << c.what; }

class EdgeSharing : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(EdgeSharing, FacesShareEdgePairs) {
    EdgeCase const& c = GetParam();
    Fixture m(5);
    for (auto const& f : c.faces) ASSERT_NE(m.face(f), nullptr);
    EXPECT_EQ(m.mesh->getEdges().size(), c.pairs);
    LibraryEdge* h = m.mesh->findEdge(m.v(c.from), m.v(c.to));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->getLeftFaces().size(), c.left);
    EXPECT_EQ(h->getRightFaces().size(), c.right);
    EXPECT_EQ(h->getTwin()->getTwin(), h);
    // Left and right are relative to the direction of travel, so the twin sees the same two lists
    // swapped, while the content behind both halves is one object.
    EXPECT_EQ(h->getTwin()->getLeftFaces().size(), c.right);
    EXPECT_EQ(h->getContent(), h->getTwin()->getContent());
    // Every half-edge is listed by its from vertex, and every boundary closes.
    for (LibraryEdge* d : m.mesh->getEdges()) {
        // The edge list gives one half per pair, so the twin is checked explicitly; it must be
        // listed at the opposite end.
        for (LibraryEdge* e : {d, d->getTwin()}) {
            auto const& out = e->getFromVertex()->getEdges();
            EXPECT_NE(std::find(out.begin(), out.end(), e), out.end());
        }
    }
    for (Face* f : m.mesh->getFaces()) {
        auto const& edges = f->getEdges();
        // The modulo pairs the last half-edge with the first. With a single half-edge it compares
        // that edge's two ends, as in the 3 -> 3 case.
        for (std::size_t k = 0; k < edges.size(); ++k)
            EXPECT_EQ(edges[k]->getToVertex(), edges[(k + 1) % edges.size()]->getFromVertex());
    }
}

// Worked count for the diagonal: 0,1,2 makes pairs 0-1, 1-2 and 2-0; then 0,2,3 finds 0 -> 2 as
// the twin of 2 -> 0 and adds 2-3 and 3-0, giving 5. Seen from 0 -> 2, the second face is on the
// left and the first on the right. In the same-direction case both faces run 0 -> 1, so the left
// list has two entries and the right has none.
INSTANTIATE_TEST_SUITE_P(
    Mesh, EdgeSharing,
    ::testing::Values(
        EdgeCase{"opposite triangles share all three", {{0, 1, 2}, {2, 1, 0}}, 3, 0, 1, 1, 1},
        EdgeCase{"two triangles on a diagonal", {{0, 1, 2}, {0, 2, 3}}, 5, 0, 2, 1, 1},
        EdgeCase{
            "same direction twice joins the left faces", {{0, 1, 2}, {0, 1, 4}}, 5, 0, 1, 2, 0},
        EdgeCase{"a one-index face runs from its vertex to itself", {{3}}, 1, 3, 3, 1, 0}));

TEST(Mesh, FaceListsOnEdgesTakeAnyEntries) {
    // The faces along one side of an edge live in one word until there are two of them,
    // or an entry that cannot live there (null, or an odd address).
    using List = LibraryEdgeContent::FaceArray;
    Face a(0), b(1);
    // Used purely as a pointer value and never dereferenced. A face is aligned to more than one
    // byte, so one byte past its start is an odd address.
    auto* odd = reinterpret_cast<Face*>(reinterpret_cast<char*>(&a) + 1);
    // Covers empty, one ordinary entry, the two kinds that cannot live in the single word, and
    // longer lists. The last one mixes null and repeats, so order and duplicates must both
    // survive.
    std::vector<std::vector<Face*>> const cases = {{},    {&a},     {nullptr},
                                                   {odd}, {&a, &b}, {&a, nullptr, &b, &a, &a, &b}};
    for (auto const& entries : cases) {
        List list;
        for (Face* f : entries) list.push_back(f);
        EXPECT_EQ(std::vector<Face*>(list), entries);
        List copy(list);
        List assigned;
        // Gives the target an entry of its own first, so the assignment has to replace old content
        // and not just fill an empty list.
        assigned.push_back(&b);
        assigned = copy;
        EXPECT_EQ(std::vector<Face*>(assigned), entries);
        // Must remove every occurrence and keep the order of the rest: the last case goes from a,
        // null, b, a, a, b to null, b, b.
        copy.eraseAll(&a);
        std::vector<Face*> kept;
        for (Face* f : entries)
            if (f != &a) kept.push_back(f);
        EXPECT_EQ(std::vector<Face*>(copy), kept);
        EXPECT_EQ(copy.size(), kept.size());
        EXPECT_EQ(copy.empty(), kept.empty());
    }
}

TEST(Mesh, HalfEdgesOfAPairAreTwinsAndALoneOneHasNone) {
    Fixture m(3);
    // Makes the pair without any face, so the twin link does not depend on a face having used the
    // edge.
    LibraryEdge* h = m.mesh->createEdge(m.v(0), m.v(1));
    ASSERT_NE(h, nullptr);
    EXPECT_NE(h->getTwin(), h);
    EXPECT_EQ(h->getTwin()->getTwin(), h);
    EXPECT_EQ(h->getTwin()->getFromVertex(), m.v(1));
    EXPECT_EQ(m.mesh->findEdge(m.v(1), m.v(0)), h->getTwin());
    // A copy of a half-edge of the pair has the same twin.
    auto const copy =
        *static_cast<SFIndirectEdge<LibraryEdgeData, LibraryFaceData, LibraryVertexData, true>*>(
            h->getTwin());
    // The copy sits at a different address from the original half, so its twin cannot be worked
    // out from where the object lies relative to its partner.
    EXPECT_EQ(copy.getTwin(), h);
    LibraryEdgeContent content(m.v(1), m.v(2));
    // Built directly on a content that belongs to no pair. It still answers for content and end
    // vertex, but has no partner to return.
    SFDirectEdge<LibraryEdgeData, LibraryFaceData, LibraryVertexData, true> lone(&content);
    EXPECT_EQ(lone.getTwin(), nullptr);
    EXPECT_EQ(lone.getContent(), &content);
    EXPECT_EQ(lone.getToVertex(), m.v(2));
}

TEST(Mesh, ClockwiseFacesRunBackwards) {
    Fixture m(3);
    // Passing false reverses the indices before the half-edges are laid out: 0, 1, 2 becomes 2 ->
    // 1, 1 -> 0, 0 -> 2.
    Face* f = m.face({0, 1, 2}, false);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(boundary(f), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(f->getEdges()[0]->getToVertex()->getId(), 1);
    // Vertex 2 lists the face once, for its half-edge 2 -> 1.
    EXPECT_EQ(m.v(2)->getFaces().size(), 1u);
}

TEST(Mesh, BadIndicesLeaveNoTrace) {
    Fixture m(3);
    ASSERT_NE(m.face({0, 1, 2}), nullptr);
    // One index just past the last vertex, one negative, and no indices at all. In 0, 1, 3 the
    // first two are good, so a face linked before its last index was checked would leave something
    // behind.
    for (std::vector<int> bad : {std::vector<int>{0, 1, 3}, {-1, 0, 1}, {}}) {
        EXPECT_EQ(m.face(bad), nullptr);
        EXPECT_EQ(m.mesh->getFaces().size(), 1u);
        EXPECT_EQ(m.mesh->getEdges().size(), 3u);
    }
    // The indices are fine here; it is the negative face id that is refused.
    EXPECT_EQ(m.mesh->createFace(-2, MFInt32{0, 1, 2}, true), nullptr);
    EXPECT_EQ(m.v(0)->getFaces().size(), 1u);
}

TEST(Mesh, ReplacedFaceIsUnlinked) {
    Fixture m(4);
    Face* old = m.face({0, 1, 2});
    // An explicit id that is already taken replaces the face in that slot, so the face count stays
    // at 1.
    Face* replacing = m.mesh->createFace(0, MFInt32{0, 2, 3}, true);
    ASSERT_NE(replacing, nullptr);
    EXPECT_EQ(m.mesh->getFaces().size(), 1u);
    EXPECT_EQ(m.mesh->getFaces()[0], replacing);
    // The edge 0 -> 1 outlives the face that made it: it is still found, just with no face on its
    // left.
    LibraryEdge* h = m.mesh->findEdge(m.v(0), m.v(1));
    EXPECT_TRUE(h->getLeftFaces().empty());
    auto const& faces = m.v(0)->getFaces();
    // The old pointer is only compared, never followed, because the face it named has been
    // replaced.
    EXPECT_EQ(std::find(faces.begin(), faces.end(), old), faces.end());
    // Ids past the end leave empty entries.
    ASSERT_NE(m.mesh->createFace(3, MFInt32{1, 2, 3}, true), nullptr);
    // Slot 0 holds the replacement and slot 3 the new face; 1 and 2 are null. Code that walks the
    // face list has to allow for such gaps.
    EXPECT_EQ(m.mesh->getFaces().size(), 4u);
    EXPECT_EQ(m.mesh->getFaces()[1], nullptr);
}

TEST(Mesh, AttributesPerFaceAndVertex) {
    // Four triangles form a closed fan around vertex 0, so that one vertex record can hold a
    // different value for each face.
    Fixture m(5);
    Face* a = m.face({0, 1, 2});
    Face* b = m.face({0, 2, 3});
    Face* c = m.face({0, 3, 4});
    Face* d = m.face({0, 4, 1});
    VertexRecord* v = m.v(0);
    v->addNormal(SFVec3f(0, 0, 1), a);
    v->addNormal(SFVec3f(0, 0, 1), b);
    v->addNormal(SFVec3f(1, 0, 0), c);
    // Equal values are stored once and faces refer to them by index: a and b share entry 0, c gets
    // entry 1. Face d was given none, so its lookup yields the null value.
    EXPECT_EQ(v->getNormals(), (MFVec3f{SFVec3f(0, 0, 1), SFVec3f(1, 0, 0)}));
    std::vector<std::uint32_t> indices;
    for (auto const& entry : v->getNormalIndices()) indices.push_back(entry.second);
    EXPECT_EQ(indices, (std::vector<std::uint32_t>{0, 0, 1}));
    EXPECT_EQ(v->getNormal(c), SFVec3f(1, 0, 0));
    EXPECT_EQ(v->getNormal(d), SFVec3f::null);
    EXPECT_EQ(v->getColor(a), SFColorRGBA::null);
    EXPECT_EQ(v->getTexCoord(a), SFVec2f::null);
    // A second value for a face replaces its index; the old value stays listed.
    v->addNormal(SFVec3f(0, 1, 0), a);
    EXPECT_EQ(v->getNormal(a), SFVec3f(0, 1, 0));
    // The entries are now (0,0,1), (1,0,0) and (0,1,0). The first must stay because face b still
    // refers to index 0.
    EXPECT_EQ(v->getNormals().size(), 3u);
    v->addColor(SFColorRGBA(1, 0, 0, 1), b);
    v->addTexCoord(SFVec2f(0.5f, 1), b);
    EXPECT_EQ(v->getColor(b), SFColorRGBA(1, 0, 0, 1));
    EXPECT_EQ(v->getTexCoord(b), SFVec2f(0.5f, 1));
    a->setNormal(SFVec3f(0, 0, 1));
    a->setColor(SFColorRGBA(0, 1, 0, 1));
    EXPECT_EQ(a->getNormal(), SFVec3f(0, 0, 1));
    EXPECT_EQ(a->getColor(), SFColorRGBA(0, 1, 0, 1));
    EXPECT_EQ(b->getColor(), SFColorRGBA(0, 0, 0, 0));
}

TEST(Mesh, NullValuesAreListedLikeAnyOther) {
    // Vertices copied from a mesh without normals take the null value for each face.
    Fixture m(5);
    Face* a = m.face({0, 1, 2});
    Face* b = m.face({0, 2, 3});
    Face* c = m.face({0, 3, 4});
    VertexRecord* v = m.v(0);
    v->addNormal(SFVec3f::null, a);
    v->addNormal(SFVec3f::null, b);
    EXPECT_EQ(v->getNormals(), (MFVec3f{SFVec3f::null}));
    v->addNormal(SFVec3f(-0.0f, 0, 0), c);  // equal to the null value: no second entry
    EXPECT_EQ(v->getNormals().size(), 1u);
    v->addNormal(SFVec3f(0, 0, 1), b);
    // Only b moves, to the new index 1; a and c keep index 0. A face set to the null value thus
    // has an entry, unlike a face that was never given one.
    EXPECT_EQ(v->getNormals(), (MFVec3f{SFVec3f::null, SFVec3f(0, 0, 1)}));
    std::vector<std::pair<AbstractMeshFace const*, std::uint32_t>> entries(
        v->getNormalIndices().begin(), v->getNormalIndices().end());
    EXPECT_EQ(entries, (decltype(entries){{a, 0}, {b, 1}, {c, 0}}));
    EXPECT_EQ(v->getNormal(b), SFVec3f(0, 0, 1));
    EXPECT_EQ(v->getNormal(c), SFVec3f::null);
    EXPECT_EQ(v->getNormalIndices().find(b)->second, 1u);
    // A lookup for a face with no value finds nothing and must not be confused with index 0.
    EXPECT_EQ(v->getNormalIndices().count(m.face({1, 2, 3})), 0u);
    // A copied record keeps the same lists.
    VertexRecord copy(*v);
    EXPECT_EQ(copy.getNormals(), v->getNormals());
    EXPECT_EQ(copy.getNormal(b), SFVec3f(0, 0, 1));
}

TEST(Mesh, ManyDistinctValuesAtOneVertexKeepTheirOwn) {
    // More values than a 16-bit index can address.
    Fixture m(3);
    std::vector<Face*> faces;
    // One-index faces keep this cheap: each is a distinct key at vertex 0, and no other vertices
    // are involved.
    for (int i = 0; i < 70000; ++i) faces.push_back(m.mesh->createFace(i, MFInt32{0}, true));
    VertexRecord* v = m.v(0);
    for (int i = 0; i < 70000; ++i) v->addTexCoord(SFVec2f(static_cast<float>(i), 0), faces[i]);
    EXPECT_EQ(v->getTexCoords().size(), 70000u);
    // Probes both sides of the 16-bit limit. If indices were cut to 16 bits, face 65536 would wrap
    // to index 0 and read back the value of face 0.
    for (int i : {0, 65535, 65536, 69999})
        EXPECT_EQ(v->getTexCoord(faces[i]), SFVec2f(static_cast<float>(i), 0));
}

TEST(Mesh, VertexChildRules) {
    OrvexTest::clearLog();
    LibraryMesh bare;
    EXPECT_TRUE(bare.getVertices().empty());
    // The repeat is deliberate: the message is logged on every call, not just the first, so two
    // lines are expected.
    EXPECT_TRUE(bare.getVertices().empty());
    std::string const noVertex =
        "MESH::Mesh::getVertices: cannot return vertices because Vertex is NULL!";
    EXPECT_EQ(newLogLines(), (std::vector<std::string>{noVertex, noVertex}));
    EXPECT_TRUE(bare.getChildList().empty());
    // Fails quietly. The next log check expects exactly the four child messages, so a line logged
    // here would break it.
    EXPECT_EQ(bare.createFace(MFInt32{0}, true), nullptr);

    LibraryVertex first, second;
    Transform other;
    EXPECT_FALSE(bare.addChild(nullptr));
    EXPECT_FALSE(bare.setChild(nullptr));
    EXPECT_FALSE(bare.addChild(&other));
    EXPECT_FALSE(bare.setChild(&other));
    EXPECT_EQ(newLogLines(),
              (std::vector<std::string>{
                  "MESH::Mesh::addChild: cannot add a NULL node!",
                  "MESH::Mesh::setChild: cannot add a NULL node!",
                  "MESH::Mesh::addChild: a node of type Transform cannot be a child!",
                  "MESH::Mesh::setChild: a node of type Transform cannot be a child!"}));

    EXPECT_TRUE(bare.addChild(&first));
    // With the slot taken, addChild refuses without logging, whereas setChild replaces the child
    // and also drops the mesh from the old child's parents.
    EXPECT_FALSE(bare.addChild(&second));
    EXPECT_TRUE(newLogLines().empty());
    EXPECT_EQ(bare.getVertex(), &first);
    EXPECT_TRUE(bare.setChild(&second));
    EXPECT_EQ(bare.getVertex(), &second);
    EXPECT_EQ(first.getParentNumber(), 0u);
    EXPECT_EQ(second.getParentList(), MFAbstractNode{&bare});
    // The first node was already displaced by setChild, so removing it is refused, again without a
    // log line.
    EXPECT_FALSE(bare.removeChild(&first));
    EXPECT_TRUE(bare.removeChild(&second));
    EXPECT_EQ(second.getParentNumber(), 0u);
    EXPECT_TRUE(newLogLines().empty());
}

TEST(Mesh, MeshesSharingAVertexNodeShareEdges) {
    Fixture m(4);
    auto* second = new LibraryMesh();
    second->addChild(m.vertex);
    ASSERT_NE(m.face({0, 1, 2}), nullptr);
    // Runs 1 -> 0, the twin of the first mesh's 0 -> 1. Edges are found through the shared vertex
    // records, so the second mesh reuses that pair and its face lands on the right of 0 -> 1.
    ASSERT_NE(second->createFace(MFInt32{1, 0, 3}, true), nullptr);
    EXPECT_EQ(m.mesh->getEdges().size(), 3u);
    EXPECT_EQ(second->getEdges().size(), 2u);  // 1 -> 0 found; 0 -> 3 and 3 -> 1 are new
    LibraryEdge* h = m.mesh->findEdge(m.v(0), m.v(1));
    EXPECT_EQ(h->getRightFaces().size(), 1u);
    EXPECT_EQ(h->getRightFaces()[0], second->getFaces()[0]);
    // The first mesh goes first: the second's faces still reach live records.
    delete m.mesh;
    // Keeps the fixture's destructor from deleting the mesh a second time.
    m.mesh = nullptr;
    // The pair was made by the deleted mesh, yet must still be reachable, now with just the second
    // mesh's face on it.
    EXPECT_EQ(second->findEdge(m.v(1), m.v(0))->getLeftFaces()[0], second->getFaces()[0]);
    delete second;
}

TEST(Mesh, ManyEdgesAtOneVertexAreFoundAsASearchInPlaceFindsThem) {
    // A closed fan of n triangles around vertex 0: n half-edges leave its centre, far more
    // than the ones searched in place, and every spoke is found again by the next face.
    int const n = 200;
    Fixture m(n + 1);
    // The modulo closes the fan: for k = 199 the face is 0, 200, 1. That gives 200 spokes and 200
    // rim edges, hence 2 * n pairs.
    for (int k = 0; k < n; ++k) ASSERT_NE(m.face({0, 1 + k, 1 + (k + 1) % n}), nullptr);
    EXPECT_EQ(m.mesh->getEdges().size(), static_cast<std::size_t>(2 * n));
    EXPECT_EQ(m.v(0)->getEdges().size(), static_cast<std::size_t>(n));
    // Plain scan of the from vertex's edge array, used as the reference that findEdge has to agree
    // with, including null when there is no such edge.
    auto inPlace = [](VertexRecord* from, VertexRecord* to) -> LibraryEdge* {
        for (LibraryEdge* e : from->getEdges())
            if (e->getToVertex() == to) return e;
        return nullptr;
    };
    auto expectSame = [&] {
        // Starts at 0 so that 0 -> 0, which does not exist, is also asked for; both searches must
        // return null.
        for (int i = 0; i <= n; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(m.mesh->findEdge(m.v(0), m.v(i)), inPlace(m.v(0), m.v(i)));
            EXPECT_EQ(m.mesh->findEdge(m.v(i), m.v(0)), inPlace(m.v(i), m.v(0)));
        }
    };
    expectSame();
    for (int k = 0; k < n; ++k) {
        LibraryEdge* spoke = m.mesh->findEdge(m.v(0), m.v(1 + k));
        ASSERT_NE(spoke, nullptr);
        // Spoke 0 -> 1 + k has face k on its left and the previous face, which comes back along 1
        // + k -> 0, on its right.
        EXPECT_EQ(spoke->getLeftFaces().size(), 1u);
        EXPECT_EQ(spoke->getRightFaces().size(), 1u);
    }
    // The centre's edge array changed by hand: what was indexed is not trusted.
    auto& out = m.v(0)->getEdges();
    LibraryEdge* dropped = m.mesh->findEdge(m.v(0), m.v(5));
    out.eraseAll(dropped);
    EXPECT_EQ(m.mesh->findEdge(m.v(0), m.v(5)), nullptr);
    expectSame();
    out.push_back(dropped);
    EXPECT_EQ(m.mesh->findEdge(m.v(0), m.v(5)), dropped);
    expectSame();
}

TEST(Mesh, CopiesShareRecordsAndReleaseThemOnce) {
    auto* vertex = new LibraryVertex();
    for (int i = 0; i < 3; ++i) vertex->createVertex()->setPoint(SFPoint3f(1, 2, 3));
    auto* mesh = new LibraryMesh();
    mesh->addChild(vertex);
    mesh->createFace(MFInt32{0, 1, 2}, true);
    mesh->getMeshData().setColorPerFace(true);

    // Cloning copies the node but shares the records: the face and edge lists compare equal by
    // pointer, and the vertex node gains the copy as a second parent.
    auto* meshCopy = static_cast<LibraryMesh*>(mesh->clone());
    auto* vertexCopy = static_cast<LibraryVertex*>(vertex->clone());
    EXPECT_EQ(meshCopy->getVertex(), vertex);
    EXPECT_EQ(meshCopy->getFaces(), mesh->getFaces());
    EXPECT_EQ(meshCopy->getEdges(), mesh->getEdges());
    EXPECT_TRUE(meshCopy->getMeshData().getColorPerFace());
    EXPECT_EQ(vertexCopy->getVertices(), vertex->getVertices());
    EXPECT_EQ(vertex->getParentNumber(), 2u);
    EXPECT_EQ(meshCopy->getTypeName(), mesh->getTypeName());
    EXPECT_EQ(mesh->getType()->getComponentName(), "Core");
    EXPECT_EQ(mesh->getType()->getSceneGraphName(), "MESH");
    EXPECT_NE(mesh->getTypeName(), vertex->getTypeName());
    // Released in any order, each record once (the sanitizer build checks).
    delete mesh;
    delete vertex;
    // Follows face, half-edge and vertex record after the original mesh and vertex node are gone,
    // so the surviving copies must be keeping the records alive.
    EXPECT_EQ(meshCopy->getFaces()[0]->getEdges()[0]->getFromVertex()->getPoint().y, 2.0f);
    delete meshCopy;
    delete vertexCopy;
}

TEST(Mesh, RecordsMadeOverTwoVertexNodesLiveWithTheMeshAndItsCopies) {
    auto* first = new LibraryVertex();
    auto* second = new LibraryVertex();
    // Each point's x equals its index, so the later check can tell from the coordinate which
    // vertex it reached.
    for (LibraryVertex* node : {first, second})
        for (int i = 0; i < 3; ++i) node->createVertex()->setPoint(SFPoint3f(float(i), 0, 0));
    auto* mesh = new LibraryMesh();
    mesh->addChild(first);
    mesh->createFace(MFInt32{0, 1, 2}, true);
    EXPECT_TRUE(mesh->ownsItsRecords());
    mesh->setChild(second);
    // These vertices belong to the second node while the first face still uses records of the
    // first node, so one mesh now depends on both.
    mesh->createFace(MFInt32{2, 1, 0}, true);
    EXPECT_FALSE(mesh->ownsItsRecords());  // its records are in two storages
    auto* copy = static_cast<LibraryMesh*>(mesh->clone());
    // Both Vertex nodes and the mesh go first: the copy still holds both storages.
    delete first;
    delete mesh;
    // Detaches the last vertex node before it is deleted. The faces read below are then reachable
    // only through what the copy itself holds.
    EXPECT_TRUE(copy->removeChild(second));
    delete second;
    ASSERT_EQ(copy->getFaces().size(), 2u);
    // The first half-edges are 0 -> 1 in one face and 2 -> 1 in the other, so both end at the
    // vertex with x = 1.
    for (Face const* f : copy->getFaces())
        EXPECT_EQ(f->getEdges()[0]->getToVertex()->getPoint().x, 1.0f);
    EXPECT_EQ(boundary(copy->getFaces()[1]), (std::vector<int>{2, 1, 0}));
    delete copy;
}

TEST(Mesh, OtherInstancesAreOtherTypes) {
    using Small = Mesh<nil, tlist<VertexPointData, nil>, nil, nil, true>;
    Small small;
    LibraryMesh library;
    EXPECT_NE(small.getTypeName(), library.getTypeName());
    EXPECT_EQ(small.getType()->getParent(), library.getType()->getParent());
    Small::VertexNode points;
    points.createVertex()->setPoint(SFPoint3f(1, 0, 0));
    EXPECT_TRUE(small.addChild(&points));
    // The vertex node type belongs to the mesh instance: the node that fits the small mesh is
    // refused by the library mesh.
    EXPECT_FALSE(library.addChild(&points));
    EXPECT_NE(small.createFace(MFInt32{0, 0}, true), nullptr);
    EXPECT_EQ(small.getEdges().size(), 1u);  // 0 -> 0 found again for the closing pair
}

// Nodes of the MESH graph.

class OtherGraphNode : public X3DAbstractNode {
  public:
    // Declares a graph name other than MESH, which makes it a node that a MESH group must refuse.
    // The log shows the type name given here, not the class name.
    OtherGraphNode() { defineTypeName("OtherNode", "Core", "OTHER"); }
};

TEST(MeshNodes, GroupingRules) {
    OrvexTest::clearLog();
    Transform group;
    Shape shape;
    EXPECT_TRUE(group.addChild(&shape));
    EXPECT_FALSE(group.addChild(&shape));
    EXPECT_EQ(shape.getParentNumber(), 1u);

    X3D::DirectionalLight light;
    Scene scene;
    EXPECT_TRUE(scene.addChild(&light));
    // Replaces only the MESH children; the light is kept in a separate list and survives. The
    // combined child list puts MESH children first, even though the light was added earlier.
    EXPECT_TRUE(scene.setChild(&group));
    EXPECT_TRUE(scene.getChildren() == MFNode{&group});
    EXPECT_TRUE(scene.getX3DChildren() == MFX3DNode{&light});
    EXPECT_EQ(scene.getChildList(), (MFAbstractNode{&group, &light}));

    OtherGraphNode other;
    EXPECT_FALSE(group.addChild(&other));
    EXPECT_FALSE(group.setChild(nullptr));
    EXPECT_EQ(newLogLines(),
              (std::vector<std::string>{
                  "MESH::X3DGroupingNode::addChild : a node of type OtherNode cannot be a child!",
                  "MESH::X3DGroupingNode::setChild : cannot add a NULL node!"}));

    EXPECT_TRUE(scene.removeChild(&light));
    EXPECT_FALSE(scene.removeChild(&light));
    EXPECT_EQ(light.getParentNumber(), 0u);

    scene.setFileName("a.x3d");
    auto* copy = static_cast<Scene*>(scene.clone());
    // The file name is not carried over to a clone, but the children are, and each gains the clone
    // as a parent until it is deleted.
    EXPECT_TRUE(copy->getFileName().empty());
    EXPECT_TRUE(copy->getChildren() == MFNode{&group});
    EXPECT_EQ(group.getParentNumber(), 2u);
    delete copy;
    EXPECT_EQ(group.getParentNumber(), 1u);

    // Assignment copies the lists without parent records: duplicates are still refused,
    // in the copy and in a group whose old children keep their record of it.
    Transform assigned;
    assigned = group;
    EXPECT_FALSE(assigned.addChild(&shape));
    EXPECT_EQ(shape.getParentNumber(), 1u);
    Transform emptied;
    Shape other2;
    EXPECT_TRUE(emptied.addChild(&other2));
    // Empties the list while other2 still records this group as a parent. The add that follows
    // must succeed, so a parent record alone cannot count as proof of a duplicate.
    emptied = Transform();
    EXPECT_TRUE(emptied.getChildren().empty());
    EXPECT_TRUE(emptied.addChild(&other2));
    EXPECT_EQ(emptied.getChildren().size(), 1u);
    EXPECT_TRUE(emptied.removeChild(&other2));
    EXPECT_FALSE(emptied.removeChild(&other2));
}

TEST(MeshNodes, ShapeSlots) {
    OrvexTest::clearLog();
    LibraryMesh first, second;
    X3D::Appearance appearance;
    Shape shape;
    EXPECT_TRUE(shape.addChild(&appearance));
    EXPECT_TRUE(shape.addChild(&first));
    EXPECT_FALSE(shape.addChild(&second));
    EXPECT_EQ(shape.getMesh(), &first);
    // The order is fixed by slot, mesh before appearance, and not by the order of adding.
    EXPECT_EQ(shape.getChildList(), (MFAbstractNode{&first, &appearance}));
    EXPECT_TRUE(shape.setChild(&second));
    EXPECT_EQ(shape.getMesh(), &second);
    EXPECT_EQ(first.getParentNumber(), 0u);
    EXPECT_TRUE(newLogLines().empty());

    X3D::DirectionalLight light;
    EXPECT_FALSE(shape.addChild(&light));
    EXPECT_FALSE(shape.setChild(nullptr));
    EXPECT_EQ(newLogLines(),
              (std::vector<std::string>{
                  "MESH::Shape::addChild : a node of type DirectionalLight cannot be a child!",
                  "MESH::Shape::setChild : cannot add a NULL node!"}));

    auto* copy = static_cast<Shape*>(shape.clone());
    EXPECT_EQ(copy->getMesh(), &second);
    EXPECT_EQ(copy->getAppearance(), &appearance);
    // Its parents are now the shape and the clone; deleting the clone must take back its own
    // record and leave the shape's.
    EXPECT_EQ(second.getParentNumber(), 2u);
    delete copy;
    EXPECT_EQ(appearance.getParentNumber(), 1u);
    EXPECT_TRUE(shape.removeChild(&appearance));
    EXPECT_FALSE(shape.removeChild(&light));
    EXPECT_EQ(shape.getChildList(), MFAbstractNode{&second});
}

TEST(MeshNodes, TransformAndSwitchFields) {
    Transform identity;
    SFMatrix34f const m = identity.getTransform();
    // Entries 0, 4 and 8 are the diagonal of the 3x3 part; 9 to 11 hold the translation, which is
    // zero here.
    for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(m.m[i], (i % 4 == 0 && i < 12) ? 1.0f : 0.0f);
    // Zero-angle rotations and unit scale leave just the last argument, the translation, to show
    // up in the matrix.
    Transform moved(SFVec3f(0, 0, 0), SFRotation(0, 0, 1, 0), SFVec3f(1, 1, 1),
                    SFRotation(0, 0, 1, 0), SFVec3f(1, 2, 3));
    SFMatrix34f const t = moved.getTransform();
    EXPECT_FLOAT_EQ(t.m[9], 1.0f);
    EXPECT_FLOAT_EQ(t.m[10], 2.0f);
    EXPECT_FLOAT_EQ(t.m[11], 3.0f);
    auto* copy = static_cast<Transform*>(moved.clone());
    EXPECT_EQ(copy->getTranslation(), SFVec3f(1, 2, 3));
    delete copy;
    Switch s;
    // By default no child is chosen, which -1 stands for, since 0 would already select the first
    // one.
    EXPECT_EQ(s.getWhichChoice(), -1);
    Switch chosen(1);
    EXPECT_EQ(chosen.getWhichChoice(), 1);
}

}  // namespace
