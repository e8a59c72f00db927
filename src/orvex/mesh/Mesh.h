#ifndef ORVEX_MESH_MESH_H
#define ORVEX_MESH_MESH_H

// The mesh nodes: Vertex, which holds the vertex records, and Mesh, the edges and faces
// over them. The records are in MeshRecords.h, the pools they are made in in RecordPool.h,
// the attributes they carry in MeshData.h.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "orvex/core/ChildSlots.h"
#include "orvex/core/MFTypes.h"
#include "orvex/core/X3DOfstream.h"
#include "orvex/mesh/Core.h"
#include "orvex/mesh/MeshData.h"
#include "orvex/mesh/MeshRecords.h"
#include "orvex/mesh/TypeList.h"

namespace Orvex {
namespace MESH {

/// The node holding the vertex records of one or more meshes (index = id). Copies share
/// the records; they are released once, with the last node sharing them.
template <class VertexData, class EdgeData, class FaceData, bool Flag>
class Vertex : public X3DNode {
  public:
    using VertexRecord = MeshVertex<VertexData, EdgeData, FaceData, Flag>;
    using Store = detail::MeshStore<VertexData, EdgeData, FaceData, Flag>;

    Vertex() : store_(std::make_shared<Store>()) { defineTypeName(typeid(Vertex).name()); }
    /// A node listing `records`, records of `store`, each record's id becoming its
    /// position: a piece of a node whose records stay where they are. The records it does
    /// not list stay in the storage, unlisted.
    Vertex(std::shared_ptr<Store> store, std::vector<VertexRecord*> records)
        : store_(std::move(store)), vertices_(std::move(records)) {
        defineTypeName(typeid(Vertex).name());
        for (std::size_t i = 0; i < vertices_.size(); ++i) vertices_[i]->id_ = static_cast<int>(i);
    }
    ~Vertex() override = default;
    /// Takes the other's records; keeps its own run mark.
    Vertex& operator=(Vertex const& other) {
        if (this != &other) {
            X3DNode::operator=(other);
            store_ = other.store_;
            vertices_ = other.vertices_;
        }
        return *this;
    }
    /// A new node holding the same vertex records.
    X3DAbstractNode* clone() const override { return new Vertex(*this); }

    /// A new vertex record whose id is the current size of the array.
    VertexRecord* createVertex() {
        int const id = static_cast<int>(vertices_.size());
        VertexRecord* v = store_->vertices.make(id);
        vertices_.push_back(v);
        return v;
    }
    std::vector<VertexRecord*>& getVertices() { return vertices_; }
    std::vector<VertexRecord*> const& getVertices() const { return vertices_; }

    /// The records' storage, which meshes over these vertices share.
    std::shared_ptr<Store> const& getStore() const { return store_; }

    /// Lists no records and lets go of their storage: they went to other nodes.
    void dropRecords() {
        store_ = std::make_shared<Store>();
        std::vector<VertexRecord*>().swap(vertices_);
    }

    /// The run of the connected-component computer that last split or made this node
    /// (0: none). A run tells the nodes it handled by it, without a set of a million of
    /// them for a triangle soup; copies start without one.
    std::uint64_t getSplitRun() const { return splitRun_; }
    void setSplitRun(std::uint64_t run) { splitRun_ = run; }

  protected:
    Vertex(Vertex const& other)
        : X3DNode(other), store_(other.store_), vertices_(other.vertices_) {}

  private:
    std::shared_ptr<Store> store_;
    std::vector<VertexRecord*> vertices_;
    std::uint64_t splitRun_ = 0;
};

/// A polygon mesh over the vertices of its one child, a Vertex node of the same
/// instance: the edge pairs it made (their direct half-edges), its faces (index = id) and
/// the mesh attributes. Faces that run between the same two vertices share one edge
/// content, also across meshes that share the Vertex node. Copies share the records.
template <class MeshData, class VertexData, class EdgeData, class FaceData, bool Flag>
class Mesh : public X3DMeshNode {
  public:
    using VertexNode = Vertex<VertexData, EdgeData, FaceData, Flag>;
    using VertexRecord = MeshVertex<VertexData, EdgeData, FaceData, Flag>;
    using Face = MeshFace<VertexData, EdgeData, FaceData, Flag>;
    using Edge = SFEdge<EdgeData, FaceData, VertexData, Flag>;
    using Content = EdgeContent<EdgeData, FaceData, VertexData, Flag>;
    using Data = clist<MeshData>;
    using Store = typename VertexNode::Store;

    Mesh() { defineTypeName(typeid(Mesh).name()); }
    ~Mesh() override { removeParentFromChild(this, getVertex()); }
    Mesh& operator=(Mesh const& other) {
        if (this != &other) {
            X3DMeshNode::operator=(other);
            edges_ = other.edges_;
            faces_ = other.faces_;
            data_ = other.data_;
            inOrder_ = other.inOrder_;
            store_ = other.store_;
            moreStores_.reset(other.moreStores_ ? new StoreList(*other.moreStores_) : nullptr);
            current_ = nullptr;
        }
        return *this;
    }
    /// A mesh holding the same edge and face records, the same mesh data and the same
    /// Vertex node.
    X3DAbstractNode* clone() const override { return new Mesh(*this); }

    MFAbstractNode getChildList() override {
        return getVertex() ? MFAbstractNode{getVertex()} : MFAbstractNode();
    }
    /// Takes a Vertex node of this instance when the mesh has none.
    bool addChild(X3DAbstractNode* const& child) override {
        return place(child, false, "MESH::Mesh::addChild");
    }
    /// Takes a Vertex node of this instance, replacing the current one.
    bool setChild(X3DAbstractNode* const& child) override {
        return place(child, true, "MESH::Mesh::setChild");
    }
    bool removeChild(X3DAbstractNode* const& child) override {
        if (!child || child != getVertex()) return false;
        if (!edges_.empty() || !faces_.empty()) inOrder_ = false;
        removeParentFromChild(this, getVertex());
        storeVertex(nullptr);
        current_ = nullptr;
        return true;
    }

    /// The vertex records of the Vertex node; without one, a message and an empty array.
    std::vector<VertexRecord*>& getVertices() {
        if (auto* v = vertexNode()) return v->getVertices();
        LogLine() << "MESH::Mesh::getVertices: cannot return vertices because Vertex is NULL!";
        thread_local std::vector<VertexRecord*> empty;  // one per thread: callers may fill it
        empty.clear();
        return empty;
    }
    std::vector<Edge*>& getEdges() { return edges_; }
    std::vector<Edge*> const& getEdges() const { return edges_; }
    std::vector<Face*>& getFaces() { return faces_; }
    std::vector<Face*> const& getFaces() const { return faces_; }
    Data& getMeshData() { return data_; }
    Data const& getMeshData() const { return data_; }

    /// The first half-edge leaving `from` that arrives at `to`, or null.
    Edge* findEdge(VertexRecord* from, VertexRecord* to) const {
        if (!from || !to) return nullptr;
        // The Vertex node's storage keeps an index of the vertices many half-edges leave.
        if (VertexNode* v = vertexNode()) return v->getStore()->findEdge(from, to);
        for (Edge* e : from->getEdges())
            if (detail::arrivalOf(from, e) == to) return e;
        return nullptr;
    }
    /// A new edge pair; returns its half-edge from `from` to `to` (null for a null vertex).
    Edge* createEdge(VertexRecord* from, VertexRecord* to) {
        Edge* made = newEdge(from, to);
        if (made) inOrder_ = false;
        return made;
    }
    /// createFace with the next free id.
    Face* createFace(MFInt32 const& indices, bool ccw) {
        return createFace(static_cast<int>(faces_.size()), indices, ccw);
    }
    /// A face over the vertices of `indices`, visited backwards when `ccw` is false, stored
    /// at index `id`. Null, leaving the mesh as it was, for an empty list, a negative id
    /// or an index outside the vertex array. A face it replaces at that index is unlinked
    /// from its edges and vertices.
    Face* createFace(int id, MFInt32 const& indices, bool ccw) {
        VertexNode* node = vertexNode();
        if (!node || indices.empty() || id < 0) return nullptr;
        std::vector<VertexRecord*> const& vertices = node->getVertices();
        std::size_t const count = vertices.size();
        for (int i : indices)
            if (i < 0 || static_cast<std::size_t>(i) >= count) return nullptr;
        std::size_t const slot = static_cast<std::size_t>(id);
        bool const append = slot == faces_.size();
        if (!append) {
            inOrder_ = false;
            if (slot > faces_.size()) faces_.resize(slot + 1, nullptr);
            if (faces_[slot]) unlink(faces_[slot]);
        }
        Face* face = store().faces.make(id);
        if (append)
            faces_.push_back(face);
        else
            faces_[slot] = face;
        std::size_t const n = indices.size();
        auto at = [&](std::size_t k) { return vertices[indices[ccw ? k : n - 1 - k]]; };
        VertexRecord* const first = at(0);
        VertexRecord* a = first;
        for (std::size_t k = 0; k < n; ++k) {
            VertexRecord* b = k + 1 < n ? at(k + 1) : first;
            Edge* h = findEdge(a, b);
            if (!h) h = newEdge(a, b);
            // The left side of a half-edge leaving `a` is its content's first side when `a`
            // is the first vertex (a loop asks the half-edge itself).
            Content* c = h->getContent();
            if (c->getFirstVertex() == a && c->getSecondVertex() != a)
                c->getFirstFaces().push_back(face);
            else if (c->getSecondVertex() == a && c->getFirstVertex() != a)
                c->getSecondFaces().push_back(face);
            else
                h->addLeftFace(face);
            a->addFace(face);
            face->addEdge(h);
            a = b;
        }
        return face;
    }

    /// True while every record of this mesh was made by createFace, appending each face at
    /// the next id over the current Vertex node: the mesh is then what a copy made face
    /// by face in id order would be.
    bool isInOrder() const { return inOrder_; }
    /// Whether this mesh alone, with its Vertex node, holds the records' storage.
    bool ownsItsRecords() const {
        VertexNode* v = vertexNode();
        return v && !moreStores_ && store_ && store_ == v->getStore() && store_.use_count() == 2;
    }
    /// Lists `edges` and `faces`, records of `store`, which it holds from then on: each
    /// face's id becomes its position. A piece of a mesh whose records stay where they
    /// are, listed as a mesh made face by face in that order would list them.
    void adoptPart(std::vector<Edge*> edges, std::vector<Face*> faces,
                   std::shared_ptr<Store> store) {
        edges_ = std::move(edges);
        faces_ = std::move(faces);
        for (std::size_t i = 0; i < faces_.size(); ++i) faces_[i]->id_ = static_cast<int>(i);
        store_ = std::move(store);
        moreStores_.reset();
        inOrder_ = true;
        current_ = nullptr;
    }
    /// Lists no records and lets go of their storage: they went to other meshes.
    void dropRecords() {
        std::vector<Edge*>().swap(edges_);
        std::vector<Face*>().swap(faces_);
        store_.reset();
        moreStores_.reset();
        inOrder_ = true;
        current_ = nullptr;
    }

  protected:
    /// Shares the source's records and data, and takes its Vertex node as child.
    Mesh(Mesh const& other)
        : X3DMeshNode(other),
          edges_(other.edges_),
          faces_(other.faces_),
          data_(other.data_),
          inOrder_(other.inOrder_),
          store_(other.store_),
          moreStores_(other.moreStores_ ? new StoreList(*other.moreStores_) : nullptr) {
        if (other.getVertex()) addChild(other.getVertex());
    }

  private:
    Edge* newEdge(VertexRecord* from, VertexRecord* to) {
        if (!from || !to) return nullptr;
        auto* pair = store().edges.make(from, to);  // content, then its two half-edges
        edges_.push_back(&pair->direct);
        from->addEdge(&pair->direct);
        to->addEdge(&pair->indirect);
        return &pair->direct;
    }

    VertexNode* vertexNode() const { return static_cast<VertexNode*>(getVertex()); }

    bool place(X3DAbstractNode* child, bool replace, char const* who) {
        // Meshes word their refusal lines without the blank before the colon.
        auto const refuse = [who](X3DAbstractNode* c) {
            if (!c)
                LogLine() << who << ": cannot add a NULL node!";
            else
                LogLine() << who << ": a node of type " << c->getTypeName()
                          << " cannot be a child!";
            return false;
        };
        // The slot's member belongs to the base: fill a copy of it, then store that.
        X3DNode* vertex = getVertex();
        ChildSlots<X3DNode, 1> const slot(this, {{childSlot<VertexNode>(vertex)}});
        if (!(replace ? slot.set(child, refuse) : slot.add(child, refuse))) return false;
        if (!edges_.empty() || !faces_.empty()) inOrder_ = false;
        storeVertex(vertex);
        current_ = nullptr;
        return true;
    }

    /// Where new records go: the storage of the Vertex node's records, kept alive by this
    /// mesh from its first use.
    Store& store() {
        if (current_) return *current_;
        VertexNode* v = vertexNode();
        std::shared_ptr<Store> s = v ? v->getStore() : nullptr;
        if (!s)
            s = !store_ ? std::make_shared<Store>() : moreStores_ ? moreStores_->back() : store_;
        hold(s);
        current_ = s.get();
        return *s;
    }
    /// Keeps `s` alive with this mesh, once.
    void hold(std::shared_ptr<Store> const& s) {
        if (!store_) {
            store_ = s;
            return;
        }
        if (store_ == s) return;
        if (!moreStores_) moreStores_.reset(new StoreList());
        if (std::find(moreStores_->begin(), moreStores_->end(), s) == moreStores_->end())
            moreStores_->push_back(s);
    }

    void unlink(Face* face) {
        for (Edge* h : face->getEdges()) {
            h->removeLeftFace(face);
            h->getFromVertex()->removeFace(face);
        }
    }

    using StoreList = std::vector<std::shared_ptr<Store>>;

    std::vector<Edge*> edges_;
    std::vector<Face*> faces_;
    Data data_;
    bool inOrder_ = true;  // beside the few bytes of data_: a split makes a mesh per piece
    // The storages its records are in, in the order first used: almost always one, so the
    // others go in a list made only when a second is needed.
    std::shared_ptr<Store> store_;
    std::unique_ptr<StoreList> moreStores_;
    Store* current_ = nullptr;  // the store of the current Vertex node, once asked for
};

/// The attribute lists of the library's meshes.
using LibraryMeshData = tlist<MeshNormalData, tlist<MeshColorData, tlist<MeshTexCoordData, nil>>>;
// The point last: its 12 bytes end the records' words unaligned, and a vertex record's id
// takes the 4 bytes after them (152 bytes a vertex, not 160).
using LibraryVertexData =
    tlist<VertexNormalData,
          tlist<VertexColorData, tlist<VertexTexCoordData, tlist<VertexPointData, nil>>>>;
using LibraryEdgeData = nil;
using LibraryFaceData = tlist<FaceNormalData, tlist<FaceColorData, nil>>;

/// The library's mesh instance, which the mesh builder and the connected-component
/// computer work on.
using LibraryMesh =
    Mesh<LibraryMeshData, LibraryVertexData, LibraryEdgeData, LibraryFaceData, true>;
using LibraryVertex = Vertex<LibraryVertexData, LibraryEdgeData, LibraryFaceData, true>;
using LibraryMeshVertex = MeshVertex<LibraryVertexData, LibraryEdgeData, LibraryFaceData, true>;
using LibraryMeshFace = MeshFace<LibraryVertexData, LibraryEdgeData, LibraryFaceData, true>;
using LibraryEdge = SFEdge<LibraryEdgeData, LibraryFaceData, LibraryVertexData, true>;
using LibraryEdgeContent = EdgeContent<LibraryEdgeData, LibraryFaceData, LibraryVertexData, true>;

extern template class Vertex<LibraryVertexData, LibraryEdgeData, LibraryFaceData, true>;
extern template class Mesh<LibraryMeshData, LibraryVertexData, LibraryEdgeData, LibraryFaceData,
                           true>;

}  // namespace MESH
}  // namespace Orvex

#endif
