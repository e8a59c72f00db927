#ifndef ORVEX_MESH_MESHRECORDS_H
#define ORVEX_MESH_MESHRECORDS_H

// The half-edge records of one family of meshes: vertices, faces, edge contents and
// half-edges, and the store of pools they are made in (held by the Vertex node and the
// meshes over it). Two tricks keep the records small, since meshes make millions of them:
// - An edge content and its two half-edges are made as one record, an EdgePair. A
//   half-edge holds its content as a tagged word whose low bit says "one of a pair": its
//   twin is then the pair's other half-edge, found from the content's address, and no
//   half-edge stores a twin pointer. Contents are pointer-aligned, so the bit is free; a
//   half-edge made on its own has the bit clear and no twin, a copy of one of a pair keeps
//   the bit and finds the twin of the half-edge it copies.
// - A direct and an indirect half-edge read the same content forwards and backwards
//   through virtual functions, so a half-edge is a table pointer and that one word.
// A vertex attribute may stand for the null value at every face without an entry per face
// (see VertexAttribute.h); MeshVertex makes those entries before its face array changes,
// which keeps that form true.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "orvex/mesh/MeshData.h"
#include "orvex/mesh/RecordPool.h"
#include "orvex/mesh/SmallArray.h"
#include "orvex/mesh/TypeList.h"

namespace Orvex {
namespace MESH {

template <class VertexData, class EdgeData, class FaceData, bool Flag>
class MeshVertex;
template <class VertexData, class EdgeData, class FaceData, bool Flag>
class MeshFace;
template <class EdgeData, class FaceData, class VertexData, bool Flag>
class SFEdge;
template <class EdgeData, class FaceData, class VertexData, bool Flag>
class EdgeContent;
template <class VertexData, class EdgeData, class FaceData, bool Flag>
class Vertex;
template <class MeshData, class VertexData, class EdgeData, class FaceData, bool Flag>
class Mesh;

namespace detail {

template <class EdgeData, class FaceData, class VertexData, bool Flag>
struct EdgePair;
template <class VertexRecord, class R>
class FacesOfVertex;

/// The vertex a half-edge leaving `from` arrives at: the other vertex of its content (`from`
/// again for a loop), which spares a virtual call per candidate.
template <class VertexRecord, class Edge>
VertexRecord* arrivalOf(VertexRecord const* from, Edge const* e) {
    auto const* c = e->getContent();
    if (c->getFirstVertex() == from) return c->getSecondVertex();
    if (c->getSecondVertex() == from) return c->getFirstVertex();
    return e->getToVertex();
}

/// The half-edges of the vertices that many half-edges leave (the centre of a fan), by the
/// vertex they arrive at: every corner of a new face looks its edge up among the
/// half-edges of its vertex, which a search in place makes quadratic in the vertex's
/// degree. An entry records positions in the vertex's edge array and catches up with what
/// was appended since; an array changed otherwise is indexed again.
template <class VertexRecord, class Edge>
class EdgeIndex {
  public:
    /// Vertices with at most this many half-edges are searched in place.
    static constexpr std::size_t shortList = 16;

    /// The first half-edge leaving `from` that arrives at `to`, or null.
    Edge* find(VertexRecord* from, VertexRecord const* to) {
        Entry& entry = byVertex_[from];
        auto const& edges = from->getEdges();
        if (edges.size() < entry.indexed || (entry.indexed > 0 && edges[0] != entry.head))
            entry = Entry();
        catchUp(from, entry);
        auto it = entry.firstTo.find(to);
        if (it == entry.firstTo.end()) return nullptr;
        Edge* e = it->second < edges.size() ? edges[it->second] : nullptr;
        if (e && arrivalOf(from, e) == to) return e;
        entry = Entry();  // the array was changed in place
        catchUp(from, entry);
        it = entry.firstTo.find(to);
        return it == entry.firstTo.end() ? nullptr : edges[it->second];
    }

  private:
    struct Entry {
        std::size_t indexed = 0;     // the entries of the edge array seen so far
        Edge const* head = nullptr;  // its first entry then
        std::unordered_map<VertexRecord const*, std::uint32_t> firstTo;
    };
    static void catchUp(VertexRecord* from, Entry& entry) {
        auto const& edges = from->getEdges();
        if (entry.indexed == 0 && !edges.empty()) entry.head = edges[0];
        for (; entry.indexed < edges.size(); ++entry.indexed)
            entry.firstTo.emplace(arrivalOf(from, edges[entry.indexed]),
                                  static_cast<std::uint32_t>(entry.indexed));
    }

    std::unordered_map<VertexRecord const*, Entry> byVertex_;
};

/// Every record made for one family of vertices: the vertex records, and the edge pairs
/// and faces that meshes made over them. Held by the Vertex node and by every mesh that
/// allocated here, and released with the last of them, so that no record is released
/// twice and none while a node sharing it still refers to it.
template <class VertexData, class EdgeData, class FaceData, bool Flag>
struct MeshStore {
    using VertexRecord = MeshVertex<VertexData, EdgeData, FaceData, Flag>;
    using Edge = SFEdge<EdgeData, FaceData, VertexData, Flag>;

    /// The first half-edge leaving `from` that arrives at `to`, or null.
    Edge* findEdge(VertexRecord* from, VertexRecord const* to) {
        auto const& out = from->getEdges();
        if (out.size() <= EdgeIndex<VertexRecord, Edge>::shortList) {
            for (Edge* e : out)
                if (arrivalOf(from, e) == to) return e;
            return nullptr;
        }
        // Made on first need: most families (a triangle of a soup) never have one.
        if (!edgeIndex) edgeIndex.reset(new EdgeIndex<VertexRecord, Edge>());
        return edgeIndex->find(from, to);
    }

    // Declared in this order so that vertices outlive the edges and faces on destruction.
    RecordPool<VertexRecord> vertices;
    RecordPool<EdgePair<EdgeData, FaceData, VertexData, Flag>> edges;
    RecordPool<MeshFace<VertexData, EdgeData, FaceData, Flag>> faces;
    std::unique_ptr<EdgeIndex<VertexRecord, Edge>> edgeIndex;
};

}  // namespace detail

/// One vertex: its index in its Vertex node, the half-edges that start here (in creation
/// order), the faces along those half-edges (one entry per half-edge, in linking order)
/// and the vertex attributes, which it derives from.
template <class VertexData, class EdgeData, class FaceData, bool Flag>
class MeshVertex : public clist<VertexData> {
  public:
    using Edge = SFEdge<EdgeData, FaceData, VertexData, Flag>;
    using Face = MeshFace<VertexData, EdgeData, FaceData, Flag>;
    using EdgeArray = SmallArray<Edge*, 6>;
    using FaceArray = SmallArray<Face*, 6>;

    explicit MeshVertex(int id = 0) : id_(id) {}

    int getId() const { return id_; }
    EdgeArray& getEdges() { return edges_; }
    EdgeArray const& getEdges() const { return edges_; }
    FaceArray& getFaces() { return faces_; }
    FaceArray const& getFaces() const { return faces_; }
    void addEdge(Edge* edge) { edges_.push_back(edge); }
    void addFace(Face* face) {
        settle();
        faces_.push_back(face);
    }
    /// Drops every entry of `face` from the face array.
    void removeFace(Face* face) {
        settle();
        faces_.eraseAll(face);
    }
    clist<VertexData>& getVertexData() { return *this; }
    clist<VertexData> const& getVertexData() const { return *this; }

    /// Gives each attribute the entries a copy of this vertex made face by face would
    /// give it: for every face of the face array, in order, the value that face uses here
    /// (null when none). The values each face uses stay the same.
    void settleAsCopied() {
        eachAttribute(*this,
                      [this](auto& attribute, void const* record, detail::FaceSource const& faces) {
                          attribute.settleAsAdded(faces_, faces, record);
                      });
    }

  private:
    friend class Vertex<VertexData, EdgeData, FaceData, Flag>;

    /// Calls `f(attribute, record, faces)` for each attribute record `self` has: the
    /// attribute, the record holding it, and the source of the vertex's face array.
    template <class Self, class F>
    static void eachAttribute(Self& self, F f) {
        if constexpr (std::is_base_of<VertexNormalData, MeshVertex>::value)
            f(self.normalAttribute(), static_cast<VertexNormalData const*>(&self),
              detail::FacesOfVertex<MeshVertex, VertexNormalData>::instance());
        if constexpr (std::is_base_of<VertexColorData, MeshVertex>::value)
            f(self.colorAttribute(), static_cast<VertexColorData const*>(&self),
              detail::FacesOfVertex<MeshVertex, VertexColorData>::instance());
        if constexpr (std::is_base_of<VertexTexCoordData, MeshVertex>::value)
            f(self.texCoordAttribute(), static_cast<VertexTexCoordData const*>(&self),
              detail::FacesOfVertex<MeshVertex, VertexTexCoordData>::instance());
    }
    /// Attributes that take the null value for every face of the vertex make their
    /// entries before the face array changes.
    void settle() const {
        eachAttribute(*this, [](auto const& attribute, void const* record,
                                detail::FaceSource const&) { attribute.settle(record); });
    }

    int id_;
    EdgeArray edges_;
    FaceArray faces_;
};

/// One face: its index in its mesh, its boundary half-edges in order, and the face
/// attributes, which it derives from.
template <class VertexData, class EdgeData, class FaceData, bool Flag>
class MeshFace : public AbstractMeshFace, public clist<FaceData> {
  public:
    using Edge = SFEdge<EdgeData, FaceData, VertexData, Flag>;
    using EdgeArray = SmallArray<Edge*, 3>;

    explicit MeshFace(int id = 0) : id_(id) {}

    int getId() const { return id_; }
    EdgeArray& getEdges() { return edges_; }
    EdgeArray const& getEdges() const { return edges_; }
    void addEdge(Edge* edge) { edges_.push_back(edge); }
    clist<FaceData>& getFaceData() { return *this; }
    clist<FaceData> const& getFaceData() const { return *this; }

  private:
    template <class, class, class, class, bool>
    friend class Mesh;

    int id_;
    EdgeArray edges_;
};

/// The shared part of a pair of half-edges: its two vertices, the faces whose boundary
/// runs from the first to the second vertex and those that run back, and the edge
/// attributes, which it derives from.
template <class EdgeData, class FaceData, class VertexData, bool Flag>
class EdgeContent : public clist<EdgeData> {
  public:
    using VertexRecord = MeshVertex<VertexData, EdgeData, FaceData, Flag>;
    using Face = MeshFace<VertexData, EdgeData, FaceData, Flag>;
    using FaceArray = SmallArray<Face*>;

    EdgeContent(VertexRecord* first = nullptr, VertexRecord* second = nullptr)
        : first_(first), second_(second) {}

    VertexRecord* getFirstVertex() const { return first_; }
    VertexRecord* getSecondVertex() const { return second_; }
    FaceArray& getFirstFaces() { return firstFaces_; }
    FaceArray const& getFirstFaces() const { return firstFaces_; }
    FaceArray& getSecondFaces() { return secondFaces_; }
    FaceArray const& getSecondFaces() const { return secondFaces_; }
    clist<EdgeData>& getEdgeData() { return *this; }
    clist<EdgeData> const& getEdgeData() const { return *this; }

  private:
    VertexRecord* first_;
    VertexRecord* second_;
    FaceArray firstFaces_;
    FaceArray secondFaces_;
};

/// A half-edge: one direction of an edge content. Its left faces run along it in its
/// direction; its right faces are its twin's left faces. Any number of faces may lie on
/// either side, so non-manifold input keeps every face.
template <class EdgeData, class FaceData, class VertexData, bool Flag>
class SFEdge {
  public:
    using Content = EdgeContent<EdgeData, FaceData, VertexData, Flag>;
    using VertexRecord = MeshVertex<VertexData, EdgeData, FaceData, Flag>;
    using Face = MeshFace<VertexData, EdgeData, FaceData, Flag>;
    using FaceArray = typename Content::FaceArray;

    virtual VertexRecord* getFromVertex() const = 0;
    virtual VertexRecord* getToVertex() const = 0;
    virtual FaceArray& getLeftFaces() const = 0;
    virtual FaceArray& getRightFaces() const = 0;
    /// Deletes only the half-edge object.
    virtual ~SFEdge() = default;
    virtual void addLeftFace(Face* face) { getLeftFaces().push_back(face); }
    virtual void addRightFace(Face* face) { getRightFaces().push_back(face); }
    /// Removes every entry of the face; the others keep their order.
    virtual void removeLeftFace(Face* face) { getLeftFaces().eraseAll(face); }
    virtual void removeRightFace(Face* face) { getRightFaces().eraseAll(face); }

    Content* getContent() const {
        return reinterpret_cast<Content*>(content_ & ~std::uintptr_t(1));
    }
    /// The other half-edge of the same content; null for a half-edge made on its own.
    SFEdge* getTwin() const;

  protected:
    explicit SFEdge(Content* content) : content_(reinterpret_cast<std::uintptr_t>(content)) {}
    SFEdge(SFEdge const&) = default;
    SFEdge& operator=(SFEdge const&) = default;

  private:
    friend struct detail::EdgePair<EdgeData, FaceData, VertexData, Flag>;

    // The content, its low bit set when the half-edge is one of a pair made together,
    // which then also gives the twin: mesh edges cost one word less per half-edge.
    std::uintptr_t content_;
};

/// Reads its content forwards: from the first vertex to the second.
template <class EdgeData, class FaceData, class VertexData, bool Flag>
class SFDirectEdge final : public SFEdge<EdgeData, FaceData, VertexData, Flag> {
    using Base = SFEdge<EdgeData, FaceData, VertexData, Flag>;

  public:
    explicit SFDirectEdge(typename Base::Content* content) : Base(content) {}

    typename Base::VertexRecord* getFromVertex() const override {
        return this->getContent()->getFirstVertex();
    }
    typename Base::VertexRecord* getToVertex() const override {
        return this->getContent()->getSecondVertex();
    }
    typename Base::FaceArray& getLeftFaces() const override {
        return this->getContent()->getFirstFaces();
    }
    typename Base::FaceArray& getRightFaces() const override {
        return this->getContent()->getSecondFaces();
    }
};

/// Reads its content backwards: from the second vertex to the first.
template <class EdgeData, class FaceData, class VertexData, bool Flag>
class SFIndirectEdge final : public SFEdge<EdgeData, FaceData, VertexData, Flag> {
    using Base = SFEdge<EdgeData, FaceData, VertexData, Flag>;

  public:
    explicit SFIndirectEdge(typename Base::Content* content) : Base(content) {}

    typename Base::VertexRecord* getFromVertex() const override {
        return this->getContent()->getSecondVertex();
    }
    typename Base::VertexRecord* getToVertex() const override {
        return this->getContent()->getFirstVertex();
    }
    typename Base::FaceArray& getLeftFaces() const override {
        return this->getContent()->getSecondFaces();
    }
    typename Base::FaceArray& getRightFaces() const override {
        return this->getContent()->getFirstFaces();
    }
};

namespace detail {

/// The face array of the vertex record holding the attribute record `R`.
template <class VertexRecord, class R>
class FacesOfVertex final : public FaceSource {
  public:
    static FacesOfVertex const& instance() {
        static FacesOfVertex const one;
        return one;
    }
    void listFaces(void const* record, std::vector<AbstractMeshFace const*>& out) const override {
        auto const& faces =
            static_cast<VertexRecord const*>(static_cast<R const*>(record))->getFaces();
        out.assign(faces.begin(), faces.end());
    }
};

/// An edge content and its two half-edges, made and released as one record.
template <class EdgeData, class FaceData, class VertexData, bool Flag>
struct EdgePair : EdgeContent<EdgeData, FaceData, VertexData, Flag> {
    using VertexRecord = MeshVertex<VertexData, EdgeData, FaceData, Flag>;
    using Content = EdgeContent<EdgeData, FaceData, VertexData, Flag>;

    EdgePair(VertexRecord* from, VertexRecord* to)
        : Content(from, to), direct(this), indirect(this) {
        direct.content_ |= 1u;
        indirect.content_ |= 1u;
    }
    EdgePair(EdgePair const&) = delete;
    EdgePair& operator=(EdgePair const&) = delete;

    SFDirectEdge<EdgeData, FaceData, VertexData, Flag> direct;
    SFIndirectEdge<EdgeData, FaceData, VertexData, Flag> indirect;
};

}  // namespace detail

template <class EdgeData, class FaceData, class VertexData, bool Flag>
SFEdge<EdgeData, FaceData, VertexData, Flag>*
SFEdge<EdgeData, FaceData, VertexData, Flag>::getTwin() const {
    if (!(content_ & 1u)) return nullptr;
    auto* pair = static_cast<detail::EdgePair<EdgeData, FaceData, VertexData, Flag>*>(getContent());
    if (this == &pair->direct) return &pair->indirect;
    if (this == &pair->indirect) return &pair->direct;
    // A copy of one of the pair: the twin of the half-edge it copies.
    if (dynamic_cast<SFDirectEdge<EdgeData, FaceData, VertexData, Flag> const*>(this))
        return &pair->indirect;
    return &pair->direct;
}

}  // namespace MESH
}  // namespace Orvex

#endif
