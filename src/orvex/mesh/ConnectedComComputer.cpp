#include "orvex/mesh/ConnectedComComputer.h"

#include <algorithm>
#include <cstdint>
#include <memory>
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

/// The split of one Vertex node. Faces are numbered by slot: the meshes' face arrays laid
/// end to end, so that a slot says both the face and its mesh, and slot order is mesh
/// order then face order.
class Splitter {
  public:
    Splitter(LibraryVertex* vertex, State* s) : vertex_(vertex), state_(s) {}

    void run() {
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
        newId_.assign(vertex_->getVertices().size(), -1);

        // Faces joined along their edges, in slot order: the faces a step looks at lie
        // near it in memory, where a breadth-first walk would roam over the whole mesh.
        // Components come out the same, numbered by their first slot, as seeds taken in
        // slot order would number them.
        std::size_t const slots = offsets_.back();
        movable_ = movable();
        if (movable_) firstUse_.reserve(vertex_->getVertices().size());
        root_.resize(slots);
        for (std::size_t slot = 0; slot < slots; ++slot)
            root_[slot] = counts(slot) ? static_cast<std::uint32_t>(slot) : skipped;
        for (std::size_t slot = 0; slot < slots; ++slot) {
            if (root_[slot] == skipped) continue;
            FaceRecord* f = faceAt(slot);
            for (LibraryEdge* h : f->getEdges()) {
                if (movable_) track(slot, f, h);
                auto* c = h->getContent();
                for (FaceRecord* g : c->getFirstFaces()) join(slot, f, g);
                for (FaceRecord* g : c->getSecondFaces()) join(slot, f, g);
            }
        }
        std::vector<int> component(slots, -1);
        std::vector<std::size_t> sizes;
        for (std::size_t slot = 0; slot < slots; ++slot) {
            if (root_[slot] == skipped) continue;
            std::uint32_t const r = find(static_cast<std::uint32_t>(slot));
            if (component[r] < 0) {
                component[r] = static_cast<int>(sizes.size());
                sizes.push_back(0);
            }
            component[slot] = component[r];
            ++sizes[static_cast<std::size_t>(component[slot])];
        }
        root_.clear();
        root_.shrink_to_fit();
        // The slots of each component, in slot order, one component after the other.
        std::vector<std::size_t> start(sizes.size() + 1, 0);
        for (std::size_t k = 0; k < sizes.size(); ++k) start[k + 1] = start[k] + sizes[k];
        whole_ = sizes.size() == 1 && sizes[0] == slots;
        std::vector<std::uint32_t> members(start.back());
        if (whole_) {
            for (std::size_t slot = 0; slot < slots; ++slot)
                members[slot] = static_cast<std::uint32_t>(slot);
        } else {
            std::vector<std::size_t> next(start.begin(), start.end() - 1);
            for (std::size_t slot = 0; slot < slots; ++slot)
                if (component[slot] >= 0)
                    members[next[static_cast<std::size_t>(component[slot])]++] =
                        static_cast<std::uint32_t>(slot);
        }
        std::fill(newId_.begin(), newId_.end(), -1);

        int count = 0;
        for (std::size_t k = 0; k < sizes.size(); ++k) {
            std::uint32_t const* first = members.data() + start[k];
            std::uint32_t const* last = members.data() + start[k + 1];
            componentMeshes_.clear();
            for (std::uint32_t const* slot = first; slot != last; ++slot) {
                if (progress_) progress_->setProgress(++count);
                std::size_t const m = meshOf(*slot);
                if (componentMeshes_.empty() || componentMeshes_.back() != m) {
                    if (std::find(componentMeshes_.begin(), componentMeshes_.end(), m) ==
                        componentMeshes_.end())
                        componentMeshes_.push_back(m);
                }
            }
            build(first, last);
        }
        detachOldShapes();
    }

  private:
    static constexpr std::size_t none = static_cast<std::size_t>(-1);
    static constexpr std::uint32_t skipped = UINT32_MAX;  // a slot that holds no face of its own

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
    /// Whether a slot holds a face that no earlier slot holds.
    bool counts(std::size_t slot) {
        FaceRecord* f = faceAt(slot);
        return f && slotOf(f) == slot;
    }
    std::uint32_t find(std::uint32_t slot) {
        while (root_[slot] != slot) {
            root_[slot] = root_[root_[slot]];  // halves the path
            slot = root_[slot];
        }
        return slot;
    }
    /// Puts the face at `slot` and its neighbour `g` into one set (nothing for a face
    /// that is in none of the meshes' face arrays).
    void join(std::size_t slot, FaceRecord* f, FaceRecord* g) {
        if (!g || g == f) return;
        std::size_t const other = slotOf(g);
        if (other == none) return;
        std::uint32_t a = find(static_cast<std::uint32_t>(slot));
        std::uint32_t b = find(static_cast<std::uint32_t>(other));
        if (a == b) return;
        if (a > b) std::swap(a, b);
        root_[b] = a;  // the lower slot stays the root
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

    /// Makes the new nodes of one component, given its slots in slot order.
    void build(std::uint32_t const* first, std::uint32_t const* last) {
        std::size_t const size = static_cast<std::size_t>(last - first);
        if (whole_ && moveWhole()) return;

        auto* w = new LibraryVertex();
        state_->addNode(w);  // its meshes may be reached later in this walk: split once
        std::vector<LibraryMesh*> made(meshes_.size(), nullptr);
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
        placeShapes(made);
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

    /// New shapes in mesh order, under every parent of each old shape.
    void placeShapes(std::vector<LibraryMesh*> const& made) {
        for (std::size_t m = 0; m < meshes_.size(); ++m) {
            if (!made[m]) continue;
            for (X3DAbstractNode* parent : meshes_[m]->getParentList()) {
                auto* shape = dynamic_cast<Shape*>(parent);
                if (!shape || shape->getParentNumber() == 0) continue;
                X3DAbstractNode* copy = shape->clone();
                copy->setChild(made[m]);
                for (X3DAbstractNode* holder : shape->getParentList()) holder->addChild(copy);
                if (copy->getParentNumber() == 0)
                    state_->addToDeleteNode(copy);
                else
                    state_->addPiece(shape, static_cast<Shape*>(copy));
            }
            if (made[m]->getParentNumber() == 0) state_->addToDeleteNode(made[m]);
        }
    }

    /// One mesh that is one component and alone holds its records: the copy would be
    /// the same structure over renumbered vertices, so the records move to the new nodes
    /// instead of being copied, and the old nodes are left empty. Checked first: faces
    /// made in id order by createFace only, every record counted where it belongs, and
    /// nothing else (another node, an old shape that stays) still refers to them. False,
    /// with nothing changed, when any of this does not hold.
    ///
    /// Whether the nodes allow it, checked before the faces are joined.
    bool movable() const {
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
    /// While joining, one corner of a face at `slot` in the one mesh: its vertex must be
    /// one of the node's and the face on the half-edge's left; vertices are listed in the
    /// order the faces first use them, the ids a copy would give.
    void track(std::size_t slot, FaceRecord* f, LibraryEdge* h) {
        VertexRecord* u = h->getFromVertex();
        auto const id = static_cast<std::size_t>(u->getId());
        auto const& old = vertex_->getVertices();
        auto const& left = h->getLeftFaces();
        if (static_cast<std::size_t>(f->getId()) != slot || id >= old.size() || old[id] != u ||
            std::find(left.begin(), left.end(), f) == left.end()) {
            movable_ = false;
            return;
        }
        ++corners_;
        if (newId_[id] >= 0) return;
        newId_[id] = static_cast<int>(firstUse_.size());
        firstUse_.push_back(u);
        halfEdges_ += u->getEdges().size();
        links_ += u->getFaces().size();
        // The attributes a move must leave; each face keeps its value, so a copy made
        // instead reads the same values.
        u->settleAsCopied();
    }
    bool moveWhole() {
        if (!movable_) return false;
        LibraryMesh* mesh = meshes_.front();
        // Every half-edge and face link of the node's vertices belongs to these faces: each
        // edge has its two half-edges at vertices the faces use, each vertex lists a face
        // once per corner, each half-edge lists the faces it bounds.
        if (halfEdges_ != 2 * mesh->getEdges().size() || links_ != corners_) return false;
        std::size_t sides = 0;
        for (LibraryEdge* h : mesh->getEdges()) {
            auto const* c = h->getContent();
            sides += c->getFirstFaces().size() + c->getSecondFaces().size();
        }
        if (sides != corners_) return false;
        std::vector<VertexRecord*> order;
        order.swap(firstUse_);

        auto* w = new LibraryVertex();
        state_->addNode(w);
        w->adopt(*vertex_, std::move(order));
        auto* moved = new LibraryMesh();
        moved->addChild(w);
        moved->getMeshData() = mesh->getMeshData();
        moved->adopt(*mesh);
        std::vector<LibraryMesh*> made{moved};
        placeShapes(made);
        return true;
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
    std::vector<LibraryMesh*> meshes_;
    std::vector<std::size_t> offsets_;       // first slot of each mesh, then the end
    std::vector<std::uint32_t> root_;        // per slot: the slot it joined, while joining
    bool whole_ = false;                     // one component holding every slot
    bool movable_ = false;                   // whether moveWhole may move the records
    std::vector<VertexRecord*> firstUse_;    // old vertices in first-use order, if movable
    std::size_t corners_ = 0;                // corners tracked
    std::size_t halfEdges_ = 0, links_ = 0;  // half-edges and face links of used vertices
    std::unique_ptr<std::unordered_map<FaceRecord*, std::size_t>> placed_;  // face: first slot
    std::vector<std::size_t> componentMeshes_;  // meshes of the component, first reached first
    std::vector<int> newId_;                    // per old vertex id: its new id, -1 unmapped
    std::vector<std::size_t> touched_;
    std::unordered_map<VertexRecord*, int> foreign_;
};

}  // namespace

ConnectedComComputerStateVariables::~ConnectedComComputerStateVariables() = default;

void ConnectedComComputerStateVariables::finish() {
    processed_.clear();
    processedSet_.clear();
    std::vector<X3DAbstractNode*> nodes;
    nodes.swap(toDelete_);
    toDeleteSet_.clear();
    MemReleaser* releaser = X3DProcessor::getInstanceOf<MemReleaser>();
    for (X3DAbstractNode* node : nodes) releaser->release(node);
}

void ConnectedComComputerStateVariables::addNode(X3DAbstractNode* node) {
    if (processedSet_.insert(node).second) processed_.push_back(node);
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
