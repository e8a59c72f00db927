#include "orvex/mesh/ConnectedComComputer.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <numeric>
#include <unordered_map>

#include "orvex/kernel/MemReleaser.h"
#include "orvex/kernel/ProcessorSupport.h"

namespace Orvex {
namespace MESH {

namespace {

using State = ConnectedComComputerStateVariables;
using FaceRecord = LibraryMeshFace;
using VertexRecord = LibraryMeshVertex;

State* state() { return stateOf<State>(); }

/// The split of one Vertex node, in two phases: `partition` puts the faces of the node's
/// meshes into components, then `emit` makes the new nodes of each component, by copying
/// its records or, when `checkMove` finds that a copy would rebuild the mesh as it is, by
/// moving them. Faces are numbered by slot: the meshes' face arrays laid end to end, so
/// that a slot says both the face and its mesh, and slot order is mesh order then face
/// order.
class Splitter {
  public:
    Splitter(LibraryVertex* vertex, State* s) : vertex_(vertex), state_(s) {}

    void run() {
        collectMeshes();
        // Decided before any piece takes records: a piece shares the storage, which then
        // no longer looks owned.
        movable_ = nodesAllowMove();
        Components const parts = partition();
        if (movable_) movable_ = sortEdges(parts);
        for (std::size_t k = 0; k + 1 < parts.start.size(); ++k) emit(k, parts);
        if (moved_) {
            // What the old nodes listed now belongs to the pieces.
            meshes_.front()->dropRecords();
            vertex_->dropRecords();
        }
        detachOldShapes();
    }

  private:
    static constexpr std::size_t none = static_cast<std::size_t>(-1);
    static constexpr std::uint32_t skipped = UINT32_MAX;  // a slot that holds no face of its own
    static constexpr std::size_t smallPiece = 16;         // faces

    /// The components as runs of slots: component k holds members[start[k]] up to
    /// members[start[k + 1]], in slot order, and components are numbered by their first slot.
    /// While their records may move, also the component of each slot.
    struct Components {
        std::vector<std::uint32_t> start;
        std::vector<std::uint32_t> members;
        std::vector<int> component;
    };

    /// The node's Mesh parents (once each, in parent order), their slots, and the faces to
    /// report as the progress total.
    void collectMeshes() {
        for (X3DAbstractNode* parent : vertex_->getParentList()) {
            auto* mesh = dynamic_cast<LibraryMesh*>(parent);
            if (mesh && std::find(meshes_.begin(), meshes_.end(), mesh) == meshes_.end())
                meshes_.push_back(mesh);
        }
        int total = 0;
        offsets_.push_back(0);
        for (LibraryMesh* mesh : meshes_) {
            for (FaceRecord* f : mesh->getFaces()) total += f ? 1 : 0;
            offsets_.push_back(offsets_.back() + mesh->getFaces().size());
        }
        progress_ = state_->getProgress();
        if (progress_) progress_->setTotalSteps(total);
    }

    std::size_t meshOf(std::size_t slot) const {
        if (meshes_.size() == 1) return 0;
        return static_cast<std::size_t>(std::upper_bound(offsets_.begin(), offsets_.end(), slot) -
                                        offsets_.begin()) -
               1;
    }
    FaceRecord* faceAt(std::size_t slot) const {
        std::size_t const m = meshOf(slot);
        return meshes_[m]->getFaces()[slot - offsets_[m]];
    }
    /// The first slot holding a face, or none. A face sits at its id in the arrays that
    /// createFace filled; entries placed by hand are looked up.
    std::size_t slotOf(FaceRecord* g) {
        std::size_t const id = static_cast<std::size_t>(g->getId());
        for (std::size_t m = 0; m < meshes_.size(); ++m) {
            auto const& faces = meshes_[m]->getFaces();
            if (id < faces.size() && faces[id] == g) return offsets_[m] + id;
        }
        if (!placed_) {
            placed_.reset(new std::unordered_map<FaceRecord*, std::size_t>());
            for (std::size_t slot = offsets_.back(); slot-- > 0;)
                if (FaceRecord* f = faceAt(slot)) (*placed_)[f] = slot;
        }
        auto it = placed_->find(g);
        return it == placed_->end() ? none : it->second;
    }

    // Partition.

    /// Faces joined along their edges, in slot order: the faces a step looks at lie near
    /// it in memory, where a breadth-first walk would roam over the whole mesh. Components
    /// come out the same, numbered by their first slot, as seeds taken in slot order would
    /// number them.
    Components partition() {
        std::size_t const slots = offsets_.back();
        root_.resize(slots);
        std::iota(root_.begin(), root_.end(), 0u);
        for (std::size_t slot = 0; slot < slots; ++slot) {
            // A slot without a face of its own (empty, or holding a face an earlier slot
            // holds) is marked when its turn comes: no join reaches it, since joins go to
            // the first slot of a face.
            FaceRecord* f = faceAt(slot);
            if (!f || slotOf(f) != slot) {
                root_[slot] = skipped;
                continue;
            }
            std::uint32_t root = find(static_cast<std::uint32_t>(slot));
            for (LibraryEdge* h : f->getEdges()) {
                auto* c = h->getContent();
                for (FaceRecord* g : c->getFirstFaces()) root = join(root, f, g);
                for (FaceRecord* g : c->getSecondFaces()) root = join(root, f, g);
            }
        }
        std::vector<int> component(slots, -1);
        Components parts;
        parts.start.push_back(0);
        // Each component's size is counted in its end entry first, then summed up.
        for (std::size_t slot = 0; slot < slots; ++slot) {
            if (root_[slot] == skipped) continue;
            std::uint32_t const r = find(static_cast<std::uint32_t>(slot));
            if (component[r] < 0) {
                component[r] = static_cast<int>(parts.start.size() - 1);
                parts.start.push_back(0);
            }
            component[slot] = component[r];
            ++parts.start[static_cast<std::size_t>(component[slot]) + 1];
        }
        root_.clear();
        root_.shrink_to_fit();

        bool const whole = parts.start.size() == 2 && parts.start[1] == slots;
        for (std::size_t k = 1; k < parts.start.size(); ++k) parts.start[k] += parts.start[k - 1];
        parts.start.shrink_to_fit();  // kept through the emit, one entry per component
        parts.members.resize(parts.start.back());
        if (whole) {
            for (std::size_t slot = 0; slot < slots; ++slot)
                parts.members[slot] = static_cast<std::uint32_t>(slot);
        } else {
            std::vector<std::uint32_t> next(parts.start.begin(), parts.start.end() - 1);
            for (std::size_t slot = 0; slot < slots; ++slot)
                if (component[slot] >= 0)
                    parts.members[next[static_cast<std::size_t>(component[slot])]++] =
                        static_cast<std::uint32_t>(slot);
        }
        if (movable_) parts.component.swap(component);
        return parts;
    }
    std::uint32_t find(std::uint32_t slot) {
        while (root_[slot] != slot) {
            root_[slot] = root_[root_[slot]];  // halves the path
            slot = root_[slot];
        }
        return slot;
    }
    /// Puts the neighbour `g` of face `f` into the set of `f`, whose root is `root`, and
    /// returns the root of the joined set (nothing for a face that is in none of the
    /// meshes' face arrays).
    std::uint32_t join(std::uint32_t root, FaceRecord* f, FaceRecord* g) {
        if (!g || g == f) return root;
        std::size_t const other = slotOf(g);
        if (other == none) return root;
        std::uint32_t a = root;
        std::uint32_t b = find(static_cast<std::uint32_t>(other));
        if (a == b) return root;
        if (a > b) std::swap(a, b);
        root_[b] = a;  // the lower slot stays the root
        return a;
    }

    // Emit.

    /// Reports the faces of component k to the progress and makes its new nodes.
    void emit(std::size_t k, Components const& parts) {
        std::uint32_t const* first = parts.members.data() + parts.start[k];
        std::uint32_t const* last = parts.members.data() + parts.start[k + 1];
        componentMeshes_.clear();
        for (std::uint32_t const* slot = first; slot != last; ++slot) {
            if (progress_) progress_->setProgress(++reported_);
            std::size_t const m = meshOf(*slot);
            if (componentMeshes_.empty() || componentMeshes_.back() != m) {
                if (std::find(componentMeshes_.begin(), componentMeshes_.end(), m) ==
                    componentMeshes_.end())
                    componentMeshes_.push_back(m);
            }
        }
        if (movable_) {
            order_.clear();
            Piece piece{first, last, edgeMembers_.data() + edgeStart_[k],
                        edgeMembers_.data() + edgeStart_[k + 1], order_};
            if (checkMove(piece)) {
                move(piece);
                return;
            }
        }
        copy(first, last);
    }

    /// The id in the new Vertex node of an old vertex, made on first use.
    int map(VertexRecord* u, LibraryVertex* w) {
        std::size_t const id = static_cast<std::size_t>(u->getId());
        auto const& old = vertex_->getVertices();
        bool const own = id < old.size() && old[id] == u;
        // A vertex of another node comes from a mesh whose Vertex node was replaced.
        int& entry = own ? newId_[id] : foreign_.emplace(u, -1).first->second;
        if (entry < 0) {
            VertexRecord* copy = w->createVertex();
            copy->setPoint(u->getPoint());
            entry = copy->getId();
            if (own) touched_.push_back(id);
        }
        return entry;
    }

    /// Makes the new nodes of one component from copies of its records.
    void copy(std::uint32_t const* first, std::uint32_t const* last) {
        std::size_t const size = static_cast<std::size_t>(last - first);
        if (newId_.empty()) newId_.assign(vertex_->getVertices().size(), -1);
        auto* w = new LibraryVertex();
        state_->addNode(w);  // its meshes may be reached later in this walk: split once
        made_.assign(meshes_.size(), nullptr);
        std::vector<LibraryMesh*>& made = made_;
        for (std::size_t m : componentMeshes_) {
            auto* mesh = new LibraryMesh();
            mesh->addChild(w);
            mesh->getMeshData() = meshes_[m]->getMeshData();
            // Upper bounds: the pages a bound leaves unused are never touched.
            mesh->getFaces().reserve(std::min(size, meshes_[m]->getFaces().size()));
            mesh->getEdges().reserve(std::min(4 * size, meshes_[m]->getEdges().size()));
            made[m] = mesh;
        }
        w->getVertices().reserve(std::min(4 * size, vertex_->getVertices().size()));
        if (size <= smallPiece) {
            // A small piece (a triangle of a soup whose points others share) takes chunks
            // of the records it makes and no more: at most a vertex and an edge per corner.
            std::size_t corners = 0;
            for (std::uint32_t const* slot = first; slot != last; ++slot)
                corners += faceAt(*slot)->getEdges().size();
            auto& store = *w->getStore();
            store.vertices.reserve(std::min(corners, vertex_->getVertices().size()));
            store.edges.reserve(corners);
            store.faces.reserve(size);
        }

        MFInt32 indices;
        std::vector<std::pair<FaceRecord*, FaceRecord*>> copies;  // (old, new), in order
        copies.reserve(size);
        for (std::uint32_t const* slot = first; slot != last; ++slot) {
            FaceRecord* f = faceAt(*slot);
            indices.clear();
            for (LibraryEdge* h : f->getEdges()) indices.push_back(map(h->getFromVertex(), w));
            FaceRecord* copy = made[meshOf(*slot)]->createFace(indices, true);
            if (!copy) continue;
            copy->setNormal(f->getNormal());
            copy->setColor(f->getColor());
            copies.emplace_back(f, copy);
        }
        copyAttributes(copies, w);
        for (std::size_t id : touched_) newId_[id] = -1;
        touched_.clear();
        foreign_.clear();
        placeShapes(made.data());
    }

    /// Every corner of every copied face takes the value its old vertex held for the old
    /// face, the null value when it held none: the values are copied where the old vertex
    /// holds any, and each new vertex then settles as a copy.
    void copyAttributes(std::vector<std::pair<FaceRecord*, FaceRecord*>> const& copies,
                        LibraryVertex* w) {
        for (auto const& [f, copy] : copies) {
            auto const& from = f->getEdges();
            auto const& to = copy->getEdges();
            for (std::size_t k = 0; k < from.size() && k < to.size(); ++k) {
                VertexRecord* u = from[k]->getFromVertex();
                VertexRecord* v = to[k]->getFromVertex();
                if (u->normalAttribute().hasValues()) v->addNormal(u->getNormal(f), copy);
                if (u->colorAttribute().hasValues()) v->addColor(u->getColor(f), copy);
                if (u->texCoordAttribute().hasValues()) v->addTexCoord(u->getTexCoord(f), copy);
            }
        }
        for (VertexRecord* v : w->getVertices()) v->settleAsCopied();
    }

    /// New shapes in mesh order, under every parent of each old shape; `made` holds the
    /// new mesh of each old one, or null.
    void placeShapes(LibraryMesh* const* made) {
        if (placements_.empty()) findPlacements();
        for (std::size_t m = 0; m < meshes_.size(); ++m) {
            if (!made[m]) continue;
            for (Placement const& p : placements_[m]) {
                X3DAbstractNode* copy = p.shape->clone();
                copy->setChild(made[m]);
                for (X3DAbstractNode* holder : p.holders) holder->addChild(copy);
                if (copy->getParentNumber() == 0)
                    state_->addToDeleteNode(copy);
                else
                    state_->addPiece(p.shape, static_cast<Shape*>(copy));
            }
            if (made[m]->getParentNumber() == 0) state_->addToDeleteNode(made[m]);
        }
    }
    /// The shapes over each old mesh and their parents, found once per split rather than
    /// per piece: neither list changes until the old shapes are detached (a copy of a
    /// shape is a parent of the old mesh only until it takes its new one).
    void findPlacements() {
        placements_.resize(meshes_.size());
        for (std::size_t m = 0; m < meshes_.size(); ++m) {
            for (X3DAbstractNode* parent : meshes_[m]->getParentList()) {
                auto* shape = dynamic_cast<Shape*>(parent);
                if (shape && shape->getParentNumber() != 0)
                    placements_[m].push_back(Placement{shape, shape->getParentList()});
            }
        }
    }

    // The move.

    /// One component of the one mesh: its slots, its edges (positions in the mesh's edge
    /// array, in that order) and, once checked, its vertices in the order its faces first
    /// use them.
    struct Piece {
        std::uint32_t const* first;
        std::uint32_t const* last;
        std::uint32_t const* firstEdge;
        std::uint32_t const* lastEdge;
        std::vector<VertexRecord*>& order;  // reused from piece to piece
    };

    /// What the pass over a piece's faces gathers for the move check.
    struct MoveTally {
        std::size_t corners = 0;
        std::size_t halfEdges = 0;  // half-edges that start at the used vertices
        std::size_t links = 0;      // entries in the face arrays of the used vertices
    };

    /// Whether a component may take the old records instead of copies of them; if so,
    /// `piece.order` lists its old vertices in the order its faces first use them. False,
    /// with nothing changed, otherwise.
    ///
    /// A copy makes, face by face in slot order, a vertex on its first use and each face
    /// with createFace over the new ids. For a mesh that createFace alone built in id order
    /// over its own Vertex node, that replays the building of the component's faces: the
    /// same faces in the same order, the same edges in the same order (the mesh's, those
    /// its faces bound), the same half-edge and face arrays at every vertex, over vertices
    /// renumbered by first use, with vertices no face uses left out. Moving the records
    /// and renumbering them so gives that same result, entry for entry, without a second
    /// copy of them. It holds when
    /// - the nodes allow it (`nodesAllowMove`): one mesh on the Vertex node and nothing else
    ///   on it, the mesh built in order and alone with its Vertex node on the records'
    ///   storage, and each of its parents a shape in the graph, which the split replaces
    ///   and releases, so that nothing left in the graph sees the old nodes; and every edge
    ///   of the mesh bounds a face at its id (`sortEdges`), which gives each component its
    ///   edges;
    /// - every face and corner of the component is where createFace puts it
    ///   (`tallyFaces`): each face at its id, the vertex of each corner one of the node's,
    ///   the face among the left faces of the corner's half-edge;
    /// - no record links outside the component (`linksStayInside`): the half-edges of the
    ///   used vertices are the component's edges, two per edge; each used vertex lists a
    ///   face once per corner of the component (so a vertex two components share, whose
    ///   copies are two vertices, is copied); the edges list each face once per side it
    ///   bounds.
    /// Attributes keep the value each face reads; the move settles them as a copy would.
    bool checkMove(Piece& piece) {
        MoveTally tally;
        if (!tallyFaces(piece, tally) || !linksStayInside(piece, tally)) {
            piece.order.clear();
            return false;
        }
        return true;
    }
    bool nodesAllowMove() const {
        if (meshes_.size() != 1 || vertex_->getParentNumber() != 1) return false;
        LibraryMesh* mesh = meshes_.front();
        if (!mesh->isInOrder() || !mesh->ownsItsRecords() || mesh->getParentNumber() == 0)
            return false;
        for (X3DAbstractNode* parent : mesh->getParentList()) {
            auto* shape = dynamic_cast<Shape*>(parent);
            if (!shape || shape->getParentNumber() == 0) return false;
        }
        return true;
    }
    /// The edges of each component, in the mesh's order, as runs of positions (as the
    /// components' slots are); false when an edge bounds no face at its id.
    bool sortEdges(Components const& parts) {
        auto const& edges = meshes_.front()->getEdges();
        auto const& faces = meshes_.front()->getFaces();
        // The component of an edge is that of a face it bounds; -1 when it bounds none in
        // its place. Asked twice per edge rather than stored: it is two reads.
        auto componentOf = [&](LibraryEdge const* h) {
            auto const* c = h->getContent();
            FaceRecord* g = !c->getFirstFaces().empty()    ? c->getFirstFaces()[0]
                            : !c->getSecondFaces().empty() ? c->getSecondFaces()[0]
                                                           : nullptr;
            std::size_t const slot = g ? static_cast<std::size_t>(g->getId()) : none;
            return g && slot < faces.size() && faces[slot] == g ? parts.component[slot] : -1;
        };
        edgeStart_.assign(parts.start.size(), 0);
        for (LibraryEdge const* h : edges) {
            int const k = componentOf(h);
            if (k < 0) return false;
            ++edgeStart_[static_cast<std::size_t>(k) + 1];
        }
        for (std::size_t k = 1; k < edgeStart_.size(); ++k) edgeStart_[k] += edgeStart_[k - 1];
        edgeMembers_.resize(edges.size());
        std::vector<std::uint32_t> next(edgeStart_.begin(), edgeStart_.end() - 1);
        for (std::size_t e = 0; e < edges.size(); ++e)
            edgeMembers_[next[static_cast<std::size_t>(componentOf(edges[e]))]++] =
                static_cast<std::uint32_t>(e);
        usedBy_.assign(vertex_->getVertices().size(), 0);
        return true;
    }
    /// One pass over the faces of a piece, in slot order: false at the first face or
    /// corner out of place; otherwise the vertices in first-use order and the counts.
    bool tallyFaces(Piece& piece, MoveTally& tally) {
        auto const& faces = meshes_.front()->getFaces();
        auto const& old = vertex_->getVertices();
        ++pieceMark_;
        for (std::uint32_t const* slot = piece.first; slot != piece.last; ++slot) {
            FaceRecord* f = faces[*slot];
            if (!f || static_cast<std::size_t>(f->getId()) != *slot) return false;
            for (LibraryEdge* h : f->getEdges()) {
                VertexRecord* u = h->getFromVertex();
                auto const id = static_cast<std::size_t>(u->getId());
                if (id >= old.size() || old[id] != u) return false;
                auto const& left = h->getLeftFaces();
                if (std::find(left.begin(), left.end(), f) == left.end()) return false;
                ++tally.corners;
                if (usedBy_[id] == pieceMark_) continue;
                usedBy_[id] = pieceMark_;
                piece.order.push_back(u);
                tally.halfEdges += u->getEdges().size();
                tally.links += u->getFaces().size();
            }
        }
        return true;
    }
    bool linksStayInside(Piece const& piece, MoveTally const& tally) const {
        auto const& edges = meshes_.front()->getEdges();
        std::size_t const count = static_cast<std::size_t>(piece.lastEdge - piece.firstEdge);
        if (tally.halfEdges != 2 * count || tally.links != tally.corners) return false;
        std::size_t sides = 0;
        for (std::uint32_t const* e = piece.firstEdge; e != piece.lastEdge; ++e) {
            auto const* c = edges[*e]->getContent();
            sides += c->getFirstFaces().size() + c->getSecondFaces().size();
        }
        return sides == tally.corners;
    }
    /// The records of a piece go to new nodes over the same storage, the vertices in the
    /// piece's order; the old nodes let go of them once every piece is made.
    void move(Piece& piece) {
        // The entries a copy would make, for the attributes the move leaves in place.
        for (VertexRecord* u : piece.order) u->settleAsCopied();
        LibraryMesh* mesh = meshes_.front();
        auto& edges = mesh->getEdges();
        auto& faces = mesh->getFaces();
        std::size_t const edgeCount = static_cast<std::size_t>(piece.lastEdge - piece.firstEdge);
        std::size_t const faceCount = static_cast<std::size_t>(piece.last - piece.first);
        std::vector<VertexRecord*> ownVertices;
        std::vector<LibraryEdge*> ownEdges;
        std::vector<FaceRecord*> ownFaces;
        if (faceCount == faces.size() && edgeCount == edges.size()) {
            // The whole mesh, in its own order: its arrays are taken as they are.
            ownVertices.swap(piece.order);
            ownEdges.swap(edges);
            ownFaces.swap(faces);
        } else {
            // Exactly as long as they need to be: a soup makes a million of them.
            ownVertices.assign(piece.order.begin(), piece.order.end());
            ownEdges.reserve(edgeCount);
            for (std::uint32_t const* e = piece.firstEdge; e != piece.lastEdge; ++e)
                ownEdges.push_back(edges[*e]);
            ownFaces.reserve(faceCount);
            for (std::uint32_t const* slot = piece.first; slot != piece.last; ++slot)
                ownFaces.push_back(faces[*slot]);
        }
        auto* w = new LibraryVertex(vertex_->getStore(), std::move(ownVertices));
        state_->addNode(w);
        auto* moved = new LibraryMesh();
        moved->addChild(w);
        moved->getMeshData() = mesh->getMeshData();
        moved->adoptPart(std::move(ownEdges), std::move(ownFaces), vertex_->getStore());
        moved_ = true;
        placeShapes(&moved);
    }

    void detachOldShapes() {
        for (LibraryMesh* mesh : meshes_) {
            for (X3DAbstractNode* parent : mesh->getParentList()) {
                auto* shape = dynamic_cast<Shape*>(parent);
                if (!shape || shape->getParentNumber() == 0) continue;
                for (X3DAbstractNode* holder : shape->getParentList()) holder->removeChild(shape);
                state_->addToDeleteNode(shape);
            }
        }
    }

    LibraryVertex* vertex_;
    State* state_;
    Progress* progress_ = nullptr;
    int reported_ = 0;  // faces reported to the progress so far
    std::vector<LibraryMesh*> meshes_;
    struct Placement {
        Shape* shape;
        MFAbstractNode holders;
    };
    std::vector<std::vector<Placement>> placements_;  // per mesh, once a piece is placed
    std::vector<std::size_t> offsets_;                // first slot of each mesh, then the end
    std::vector<std::uint32_t> root_;  // per slot: the slot it joined, while partitioning
    std::unique_ptr<std::unordered_map<FaceRecord*, std::size_t>> placed_;  // face: first slot
    std::vector<LibraryMesh*> made_;            // the copied component's new meshes
    std::vector<std::size_t> componentMeshes_;  // meshes of the component, first reached first
    std::vector<int> newId_;                    // per old vertex id: its new id, -1 unmapped
    std::vector<std::size_t> touched_;
    std::unordered_map<VertexRecord*, int> foreign_;
    // The move: whether records may move at all, whether some did, the components'
    // edges, and per old vertex the last piece that used it.
    bool movable_ = false;
    bool moved_ = false;
    std::vector<std::uint32_t> edgeStart_;
    std::vector<std::uint32_t> edgeMembers_;
    std::vector<std::uint32_t> usedBy_;
    std::uint32_t pieceMark_ = 0;
    std::vector<VertexRecord*> order_;
};

}  // namespace

ConnectedComComputerStateVariables::~ConnectedComComputerStateVariables() = default;

void ConnectedComComputerStateVariables::finish() {
    run_ = 0;
    std::vector<X3DAbstractNode*> nodes;
    nodes.swap(toDelete_);
    toDeleteSet_.clear();
    MemReleaser* releaser = X3DProcessor::getInstanceOf<MemReleaser>();
    for (X3DAbstractNode* node : nodes) releaser->release(node);
}

void ConnectedComComputerStateVariables::addNode(LibraryVertex* node) {
    // Numbers no other run had, in any state object: a node keeps the last one it got.
    static std::atomic<std::uint64_t> runs{0};
    if (run_ == 0) run_ = ++runs;
    node->setSplitRun(run_);
}

void ConnectedComComputerStateVariables::addToDeleteNode(X3DAbstractNode* node) {
    if (node && toDeleteSet_.insert(node).second) toDelete_.push_back(node);
}

void ConnectedComComputerStateVariables::setOrigins(std::vector<Shape*> const& shapes) {
    origins_.clear();
    for (std::size_t i = 0; i < shapes.size(); ++i) origins_.emplace(shapes[i], i);
    originCount_ = shapes.size();
}

void ConnectedComComputerStateVariables::beginRecord() {
    pieces_.assign(originCount_, std::vector<Shape*>());
}

void ConnectedComComputerStateVariables::endRecord() {
    origins_.clear();
    originCount_ = 0;
}

void ConnectedComComputerStateVariables::addPiece(Shape* original, Shape* piece) {
    if (origins_.empty()) return;
    auto it = origins_.find(original);
    if (it != origins_.end()) pieces_[it->second].push_back(piece);
}

ConnectedComComputerCoreVisitor::ConnectedComComputerCoreVisitor(Progress* progress) {
    defineEnterFunction(&enterVertex);
    defineWalkOnFunction(&walkOnShape);
    state()->setProgress(progress);
}

bool ConnectedComComputerCoreVisitor::walkOnShape(Shape*, X3DAbstractNode* child) {
    MFNode const selected = state()->getSelectedNodes();
    return selected.empty() || std::find(selected.begin(), selected.end(), child) != selected.end();
}

void ConnectedComComputerCoreVisitor::enterVertex(LibraryVertex* node) {
    State* s = state();
    if (s->getNode(node)) return;
    s->addNode(node);
    Splitter(node, s).run();
}

ConnectedComComputer::ConnectedComComputer() : progress_(std::make_shared<Progress>(256)) {
    state()->setProgress(progress_.get());
    setGraphTraversalOf("Vertex",
                        newTraversal({new ConnectedComComputerCoreVisitor(progress_.get())}));
}

ConnectedComComputer::~ConnectedComComputer() { GraphTraversal::removeStateVariablesOf<State>(); }

void ConnectedComComputer::compute(X3DNode* node) {
    State* s = state();
    // The state may have been withdrawn by another computer since construction.
    s->setProgress(progress_.get());
    s->beginRecord();
    s->init();
    if (GraphTraversal* t = getGraphTraversalOf("Vertex"); t && node) t->traverse(node);
    s->finish();
    s->endRecord();
}

void ConnectedComComputer::setOrigins(std::vector<Shape*> const& shapes) {
    state()->setOrigins(shapes);
}

std::vector<std::vector<Shape*>> const& ConnectedComComputer::getPieces() const {
    return state()->getPieces();
}

void ConnectedComComputer::setSelectedNodes(MFNode const& nodes) {
    state()->setSelectedNodes(nodes);
}

}  // namespace MESH
}  // namespace Orvex
