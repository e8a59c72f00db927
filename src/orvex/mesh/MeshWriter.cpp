/*
 * Turns the linked faces, edges and vertices of a mesh into the flat lists of an indexed face set.
 * A first pass over the faces sizes the index lists; a second walks each face's corners, where
 * PointIds numbers the vertices and one Distinct table per attribute numbers the values. The nodes
 * are built afterwards from the finished lists, and keepFrom carries over what the model's
 * matching node kept. Both passes skip null faces, which leave no polygon and no per-face index.
 */
#include "orvex/mesh/MeshWriter.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "orvex/x3d/Rendering.h"
#include "orvex/x3d/Texturing.h"

namespace Orvex {
namespace X3D {

namespace {

using Face = MESH::LibraryMeshFace;
using VertexRecord = MESH::LibraryMeshVertex;

/// Distinct values in first-use order, told apart by their bits: the file gets back the
/// values it gave, -0 and NaN included.
template <class Value, class List>
class Distinct {
  public:
    static constexpr std::size_t floats = sizeof(Value) / sizeof(float);
    using Key = std::array<std::uint32_t, floats>;

    /// The position of `v` among the values, appended on first use.
    int add(Value const& v) {
        Key key;
        std::memcpy(key.data(), &v, sizeof key);
        // The size is read before the value is appended, so a new key gets the position its value
        // is about to fill. A known key keeps its smaller one: adding A, B, A returns 0, 1, 0.
        auto it = index_.emplace(key, static_cast<int>(values_.size())).first;
        if (it->second == static_cast<int>(values_.size())) values_.push_back(v);
        return it->second;
    }
    List const& values() const { return values_; }

  private:
    struct Hash {
        std::size_t operator()(Key const& k) const {
            std::size_t h = 0;
            for (std::uint32_t w : k) h = (h ^ w) * 0x100000001b3ULL;
            return h;
        }
    };
    // The key must cover the whole value; trailing bytes left out of it would let different values
    // share a position.
    static_assert(sizeof(Value) == sizeof(Key), "values are plain floats");
    List values_;
    std::unordered_map<Key, int, Hash> index_;
};

/// The kept attributes and children of `model` (may be null), given to `node`.
void keepFrom(X3DNode* node, X3DNode const* model) {
    if (!model || !model->hasKept()) return;
    node->setKeptAttributes(model->getKeptAttributes());
    for (X3DNode* child : model->getKeptChildren()) node->addChild(child);
}

/// Ids of the mesh's vertices in the new Coordinate, made on first use.
class PointIds {
  public:
    explicit PointIds(MESH::LibraryMesh const& mesh) {
        // For a null vertex node or one of another type the cast gives null, ids_ stays empty and
        // every vertex is numbered through others_.
        auto* vertexNode = dynamic_cast<MESH::LibraryVertex const*>(mesh.getVertex());
        if (vertexNode) vertices_ = &vertexNode->getVertices();
        ids_.assign(vertices_ ? vertices_->size() : 0, -1);
    }
    int id(VertexRecord const* v) {
        auto const k = static_cast<std::size_t>(v->getId());
        // The id alone is not enough, since a vertex of another node may carry the same number:
        // the slot must hold this very pointer.
        bool const own = vertices_ && k < vertices_->size() && (*vertices_)[k] == v;
        int& entry = own ? ids_[k] : others_.emplace(v, -1).first->second;
        if (entry < 0) {
            // Stored through the reference, so whichever table supplied the entry remembers the
            // id. Taken before the push, it is the position of the new point.
            entry = static_cast<int>(points_.size());
            SFPoint3f const& p = v->getPoint();
            points_.push_back(SFVec3f(p.x, p.y, p.z));
        }
        return entry;
    }
    MFVec3f& points() { return points_; }

  private:
    std::vector<VertexRecord*> const* vertices_ = nullptr;
    std::vector<int> ids_;
    std::unordered_map<VertexRecord const*, int> others_;  // vertices of another node
    MFVec3f points_;
};

}  // namespace

IndexedFaceSet* MeshWriter::write(MESH::LibraryMesh const& mesh, IndexedFaceSet const* model) {
    auto const& d = mesh.getMeshData();
    bool const vertexNormals = d.getNormalPerVertex(), faceNormals = d.getNormalPerFace();
    bool const vertexColors = d.getColorPerVertex(), faceColors = d.getColorPerFace();
    bool const texCoords = d.getTexCoordPerVertex();
    bool const ccw = model ? model->getCcw() : true;

    std::size_t corners = 0, faces = 0;
    for (Face const* f : mesh.getFaces()) {
        if (!f) continue;
        ++faces;
        corners += f->getEdges().size();
    }
    PointIds points(mesh);
    MFInt32 coordIndex, normalIndex, colorIndex, texCoordIndex;
    // One entry per corner and a closing -1 per face: two triangles take 6 + 2 = 8.
    coordIndex.reserve(corners + faces);
    if (vertexNormals || faceNormals) normalIndex.reserve(vertexNormals ? corners + faces : faces);
    if (vertexColors || faceColors) colorIndex.reserve(vertexColors ? corners + faces : faces);
    if (texCoords) texCoordIndex.reserve(corners + faces);
    Distinct<SFVec3f, MFVec3f> normals;
    Distinct<SFColorRGBA, MFColorRGBA> colors;
    Distinct<SFVec2f, MFVec2f> uvs;
    for (Face const* f : mesh.getFaces()) {
        if (!f) continue;
        auto const& edges = f->getEdges();
        std::size_t const n = edges.size();
        // With ccw false, a face of three edges is read as edges 2, 1, 0.
        for (std::size_t k = 0; k < n; ++k) {
            // The builder reversed the polygons of a face set that was not ccw.
            VertexRecord const* v = edges[ccw ? k : n - 1 - k]->getFromVertex();
            coordIndex.push_back(points.id(v));
            // Values are looked up by vertex and face, so a vertex with different normals on two
            // faces keeps one coordinate id and gets two normal ids.
            if (vertexNormals) normalIndex.push_back(normals.add(v->getNormal(f)));
            if (vertexColors) colorIndex.push_back(colors.add(v->getColor(f)));
            if (texCoords) texCoordIndex.push_back(uvs.add(v->getTexCoord(f)));
        }
        coordIndex.push_back(-1);
        if (vertexNormals) normalIndex.push_back(-1);
        if (vertexColors) colorIndex.push_back(-1);
        if (texCoords) texCoordIndex.push_back(-1);
        if (faceNormals) normalIndex.push_back(normals.add(f->getNormal()));
        if (faceColors) colorIndex.push_back(colors.add(f->getColor()));
    }

    auto* ifs = new IndexedFaceSet();
    if (model) {
        ifs->setCcw(model->getCcw());
        ifs->setConvex(model->getConvex());
        ifs->setCreaseAngle(model->getCreaseAngle());
        ifs->setSolid(model->getSolid());
        ifs->setNormalPerVertex(model->getNormalPerVertex());
        ifs->setColorPerVertex(model->getColorPerVertex());
        keepFrom(ifs, model);
    }
    // Comes after the model's values are copied, so that the mesh's own flag wins; with neither
    // flag set the model's value stays.
    if (vertexNormals || faceNormals) ifs->setNormalPerVertex(vertexNormals);
    if (vertexColors || faceColors) ifs->setColorPerVertex(vertexColors);

    auto* coord = new Coordinate();
    coord->setPoint(points.points());
    keepFrom(coord, model ? model->getCoord() : nullptr);
    ifs->setCoord(coord);
    ifs->setCoordIndex(coordIndex);
    if (!normals.values().empty()) {
        auto* normal = new Normal(normals.values());
        keepFrom(normal, model ? model->getNormal() : nullptr);
        ifs->setNormal(normal);
        ifs->setNormalIndex(normalIndex);
    }
    if (!colors.values().empty()) {
        X3DColorNode* color = nullptr;
        if (d.getColorRGBA()) {
            color = new ColorRGBA(colors.values());
        } else {
            MFColor rgb;
            rgb.reserve(colors.values().size());
            // Dropping alpha can leave equal entries, which must not be merged because colorIndex
            // already counts them: opaque and half-transparent red stay at positions 0 and 1.
            for (SFColorRGBA const& c : colors.values())
                rgb.push_back(SFColor(c.red, c.green, c.blue));
            color = new Color(rgb);
        }
        keepFrom(color, model ? model->getColor() : nullptr);
        ifs->setColor(color);
        ifs->setColorIndex(colorIndex);
    }
    if (!uvs.values().empty()) {
        auto* texCoord = new TextureCoordinate(uvs.values());
        keepFrom(texCoord, model ? model->getTexCoord() : nullptr);
        ifs->setTexCoord(texCoord);
        ifs->setTexCoordIndex(texCoordIndex);
    }
    return ifs;
}

}  // namespace X3D
}  // namespace Orvex
