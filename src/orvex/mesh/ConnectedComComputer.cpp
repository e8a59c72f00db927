#include "orvex/mesh/ConnectedComComputer.h"

#include <algorithm>
#include <cstdint>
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
        component_.assign(offsets_.back(), -1);
        newId_.assign(vertex_->getVertices().size(), -1);

        std::size_t seed = 0;
        for (int number = 0; nextSeed(seed); ++number) {
            std::size_t const begin = stack_.size();
            reach(seed, number);
            for (std::size_t i = begin; i < stack_.size(); ++i) {
                FaceRecord* f = faceAt(stack_[i]);
                for (LibraryEdge* h : f->getEdges()) {
                    for (FaceRecord* g : h->getLeftFaces()) visit(g, number);
                    for (FaceRecord* g : h->getRightFaces()) visit(g, number);
                }
            }
            build(begin, number);
            componentMeshes_.clear();
        }
        detachOldShapes();
    }

  private:
    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    std::size_t meshOf(std::size_t slot) const {
        return static_cast<std::size_t>(std::upper_bound(offsets_.begin(), offsets_.end(), slot) -
                                        offsets_.begin()) -
               1;
    }
    FaceRecord* faceAt(std::size_t slot) const {
        std::size_t const m = meshOf(slot);
        return meshes_[m]->getFaces()[slot - offsets_[m]];
    }
    /// The slot of a face in the first mesh whose face array holds it, or none.
    std::size_t slotOf(FaceRecord* g) const {
        std::size_t const id = static_cast<std::size_t>(g->getId());
        for (std::size_t m = 0; m < meshes_.size(); ++m) {
            auto const& faces = meshes_[m]->getFaces();
            if (id < faces.size() && faces[id] == g) return offsets_[m] + id;
        }
        return none;
    }
    /// From `slot` on, the first face not reached yet (empty entries skipped).
    bool nextSeed(std::size_t& slot) {
        for (; slot < component_.size(); ++slot)
            if (component_[slot] < 0 && faceAt(slot)) return true;
        return false;
    }
    void reach(std::size_t slot, int number) {
        component_[slot] = number;
        stack_.push_back(static_cast<std::uint32_t>(slot));
        if (progress_) progress_->setProgress(static_cast<int>(stack_.size()));
        std::size_t const m = meshOf(slot);
        if (std::find(componentMeshes_.begin(), componentMeshes_.end(), m) ==
            componentMeshes_.end())
            componentMeshes_.push_back(m);
    }
    void visit(FaceRecord* g, int number) {
        if (!g) return;
        std::size_t const slot = slotOf(g);
        if (slot != none && component_[slot] < 0) reach(slot, number);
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

    void build(std::size_t begin, int number) {
        auto* w = new LibraryVertex();
        state_->addNode(w);  // its meshes may be reached later in this walk: split once
        std::size_t const size = stack_.size() - begin;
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

        std::vector<std::uint32_t> order;
        if (size * 8 > component_.size()) {
            order.reserve(size);
            for (std::size_t slot = 0; slot < component_.size(); ++slot)
                if (component_[slot] == number) order.push_back(static_cast<std::uint32_t>(slot));
        } else {
            order.assign(stack_.begin() + static_cast<std::ptrdiff_t>(begin), stack_.end());
            std::sort(order.begin(), order.end());
        }

        MFInt32 indices;
        for (std::uint32_t slot : order) {
            FaceRecord* f = faceAt(slot);
            indices.clear();
            for (LibraryEdge* h : f->getEdges()) indices.push_back(map(h->getFromVertex(), w));
            FaceRecord* copy = made[meshOf(slot)]->createFace(indices, true);
            if (!copy) continue;
            copy->setNormal(f->getNormal());
            copy->setColor(f->getColor());
            auto const& from = f->getEdges();
            auto const& to = copy->getEdges();
            for (std::size_t k = 0; k < from.size() && k < to.size(); ++k) {
                VertexRecord* u = from[k]->getFromVertex();
                VertexRecord* v = to[k]->getFromVertex();
                v->addNormal(u->getNormal(f), copy);
                v->addColor(u->getColor(f), copy);
                v->addTexCoord(u->getTexCoord(f), copy);
            }
        }
        for (std::size_t id : touched_) newId_[id] = -1;
        touched_.clear();
        foreign_.clear();

        // New shapes in mesh order, under every parent of each old shape.
        for (std::size_t m = 0; m < meshes_.size(); ++m) {
            if (!made[m]) continue;
            for (X3DAbstractNode* parent : meshes_[m]->getParentList()) {
                auto* shape = dynamic_cast<Shape*>(parent);
                if (!shape || shape->getParentNumber() == 0) continue;
                X3DAbstractNode* copy = shape->clone();
                copy->setChild(made[m]);
                for (X3DAbstractNode* holder : shape->getParentList()) holder->addChild(copy);
                if (copy->getParentNumber() == 0) state_->addToDeleteNode(copy);
            }
            if (made[m]->getParentNumber() == 0) state_->addToDeleteNode(made[m]);
        }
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
    std::vector<std::size_t> offsets_;          // first slot of each mesh, then the end
    std::vector<int> component_;                // per slot: its component, -1 before reached
    std::vector<std::uint32_t> stack_;          // slots in the order reached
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
    s->init();
    if (GraphTraversal* t = getGraphTraversalOf("Vertex"); t && node) t->traverse(node);
    s->finish();
}

void ConnectedComComputer::setSelectedNodes(MFNode const& nodes) {
    state()->setSelectedNodes(nodes);
}

}  // namespace MESH
}  // namespace Orvex
