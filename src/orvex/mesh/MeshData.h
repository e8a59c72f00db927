#ifndef ORVEX_MESH_MESHDATA_H
#define ORVEX_MESH_MESHDATA_H

// The attribute records a mesh instance lists for its meshes, vertices and faces. How a
// vertex stores its values per face is in VertexAttribute.h and FaceIndexMap.h.

#include "orvex/core/MFTypes.h"
#include "orvex/core/SFTypes.h"
#include "orvex/mesh/FaceIndexMap.h"
#include "orvex/mesh/VertexAttribute.h"

namespace Orvex {
namespace MESH {

/// The position of a vertex.
class VertexPointData {
  public:
    SFPoint3f const& getPoint() const { return point_; }
    void setPoint(SFPoint3f const& point) { point_ = point; }

  private:
    SFPoint3f point_;
};

/// The normals a vertex takes in each of its faces: one shared value is a normal per
/// vertex, several values are normals per face and vertex.
class VertexNormalData {
  public:
    /// Makes `normal` the value `face` uses here (stored once among equal values).
    void addNormal(SFVec3f const& normal, AbstractMeshFace const* face) {
        normals_.add(normal, face, this);
    }
    /// The value `face` uses here, or SFVec3f::null when it set none.
    SFVec3f const& getNormal(AbstractMeshFace const* face) const {
        return normals_.get(face, SFVec3f::null);
    }
    MFVec3f const& getNormals() const { return normals_.values(); }
    FaceIndexMap const& getNormalIndices() const { return normals_.index(this); }

    VertexNormalData() = default;
    VertexNormalData(VertexNormalData const& other) : normals_(other.normals_, &other) {}
    VertexNormalData& operator=(VertexNormalData const& other) {
        normals_.assign(other.normals_, &other);
        return *this;
    }
    /// The attribute itself, for the library's own copying of meshes.
    detail::VertexAttribute<SFVec3f, MFVec3f>& normalAttribute() { return normals_; }
    detail::VertexAttribute<SFVec3f, MFVec3f> const& normalAttribute() const { return normals_; }

  private:
    detail::VertexAttribute<SFVec3f, MFVec3f> normals_;
};

/// The colours a vertex takes in each of its faces (as VertexNormalData).
class VertexColorData {
  public:
    void addColor(SFColorRGBA const& color, AbstractMeshFace const* face) {
        colors_.add(color, face, this);
    }
    /// The value `face` uses here, or SFColorRGBA::null.
    SFColorRGBA const& getColor(AbstractMeshFace const* face) const {
        return colors_.get(face, SFColorRGBA::null);
    }
    MFColorRGBA const& getColors() const { return colors_.values(); }
    FaceIndexMap const& getColorIndices() const { return colors_.index(this); }

    VertexColorData() = default;
    VertexColorData(VertexColorData const& other) : colors_(other.colors_, &other) {}
    VertexColorData& operator=(VertexColorData const& other) {
        colors_.assign(other.colors_, &other);
        return *this;
    }
    /// The attribute itself, for the library's own copying of meshes.
    detail::VertexAttribute<SFColorRGBA, MFColorRGBA>& colorAttribute() { return colors_; }
    detail::VertexAttribute<SFColorRGBA, MFColorRGBA> const& colorAttribute() const {
        return colors_;
    }

  private:
    detail::VertexAttribute<SFColorRGBA, MFColorRGBA> colors_;
};

/// The texture coordinates a vertex takes in each of its faces (as VertexNormalData).
class VertexTexCoordData {
  public:
    void addTexCoord(SFVec2f const& texCoord, AbstractMeshFace const* face) {
        texCoords_.add(texCoord, face, this);
    }
    /// The value `face` uses here, or SFVec2f::null.
    SFVec2f const& getTexCoord(AbstractMeshFace const* face) const {
        return texCoords_.get(face, SFVec2f::null);
    }
    MFVec2f const& getTexCoords() const { return texCoords_.values(); }
    FaceIndexMap const& getTexCoordIndices() const { return texCoords_.index(this); }

    VertexTexCoordData() = default;
    VertexTexCoordData(VertexTexCoordData const& other) : texCoords_(other.texCoords_, &other) {}
    VertexTexCoordData& operator=(VertexTexCoordData const& other) {
        texCoords_.assign(other.texCoords_, &other);
        return *this;
    }
    /// The attribute itself, for the library's own copying of meshes.
    detail::VertexAttribute<SFVec2f, MFVec2f>& texCoordAttribute() { return texCoords_; }
    detail::VertexAttribute<SFVec2f, MFVec2f> const& texCoordAttribute() const {
        return texCoords_;
    }

  private:
    detail::VertexAttribute<SFVec2f, MFVec2f> texCoords_;
};

/// The normal of a face (0 0 0 until set).
class FaceNormalData {
  public:
    SFVec3f const& getNormal() const { return normal_; }
    void setNormal(SFVec3f const& normal) { normal_ = normal; }

  private:
    SFVec3f normal_;
};

/// The colour of a face: red, green, blue, alpha. Starts at 0 0 0 0, so that copying a
/// face whose colour was never set reads defined values.
class FaceColorData {
  public:
    SFColorRGBA getColor() const { return SFColorRGBA(color_[0], color_[1], color_[2], color_[3]); }
    void setColor(SFColorRGBA const& c) {
        color_[0] = c.red;
        color_[1] = c.green;
        color_[2] = c.blue;
        color_[3] = c.alpha;
    }

  private:
    float color_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

/// Which normals a mesh carries: given per vertex (and face), given per face.
class MeshNormalData {
  public:
    bool getNormalPerVertex() const { return normalPerVertex_; }
    bool getNormalPerFace() const { return normalPerFace_; }
    void setNormalPerVertex(bool v) { normalPerVertex_ = v; }
    void setNormalPerFace(bool v) { normalPerFace_ = v; }

  private:
    bool normalPerVertex_ = false;
    bool normalPerFace_ = false;
};

/// Which colours a mesh carries: per vertex (and face), per face, and whether they were
/// given with alpha (ColorRGBA) or opaque (Color).
class MeshColorData {
  public:
    bool getColorPerVertex() const { return colorPerVertex_; }
    bool getColorPerFace() const { return colorPerFace_; }
    bool getColorRGBA() const { return colorRGBA_; }
    void setColorPerVertex(bool v) { colorPerVertex_ = v; }
    void setColorPerFace(bool v) { colorPerFace_ = v; }
    void setColorRGBA(bool v) { colorRGBA_ = v; }

  private:
    bool colorPerVertex_ = false;
    bool colorPerFace_ = false;
    bool colorRGBA_ = false;
};

/// Whether a mesh's vertices carry texture coordinates.
class MeshTexCoordData {
  public:
    bool getTexCoordPerVertex() const { return texCoordPerVertex_; }
    void setTexCoordPerVertex(bool v) { texCoordPerVertex_ = v; }

  private:
    bool texCoordPerVertex_ = false;
};

}  // namespace MESH
}  // namespace Orvex

#endif
