#ifndef ORVEX_EXPORT_SCENEMESHES_H
#define ORVEX_EXPORT_SCENEMESHES_H

// The scene's drawable content as flat arrays: each geometry node's triangles, lines or
// points in its own coordinates, and the whole scene's in world space (what the OBJ, PLY
// and STL writers write).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orvex/core/SFTypes.h"

namespace Orvex {
namespace X3D {

class Scene;
class X3DNode;

/// A shape's Material, with X3D's values when the shape has none.
struct ExportMaterial {
    SFColor diffuse{0.8f, 0.8f, 0.8f};
    SFColor specular{0.0f, 0.0f, 0.0f};
    SFColor emissive{0.0f, 0.0f, 0.0f};
    float shininess = 0.2f;
    float transparency = 0.0f;
    /// Whether the shape has a Material (unlit shapes have none).
    bool given = false;
};

/// The values of a Material or TwoSidedMaterial node (its front side); X3D's defaults,
/// with `given` false, for any other node or none.
ExportMaterial exportMaterialOf(X3DNode const* material);

/// The triangles of one use of a shape, in world space. Each vertex has a position and a
/// unit normal; colours and texture coordinates are either empty or one per vertex.
struct ExportMesh {
    /// The DEF names on the path to the shape, innermost last ("" when none has one).
    std::vector<std::string> names;
    std::vector<SFVec3f> positions;
    std::vector<SFVec3f> normals;
    std::vector<SFColorRGBA> colors;
    std::vector<SFVec2f> texCoords;
    std::vector<std::array<std::uint32_t, 3>> triangles;
    ExportMaterial material;
    /// The first url of the shape's ImageTexture, empty without one.
    std::string textureUrl;
};

/// The polylines (or, with `isPoints`, the single points) of one use of a shape.
struct ExportLines {
    std::vector<std::string> names;
    std::vector<SFVec3f> positions;
    /// Each polyline (or each point, one entry) as indices into `positions`.
    std::vector<std::vector<std::uint32_t>> strips;
    bool isPoints = false;
    ExportMaterial material;
};

/// Everything drawable in a scene.
struct SceneMeshes {
    std::vector<ExportMesh> meshes;
    std::vector<ExportLines> lines;

    std::size_t triangleCount() const;
    /// Whether any mesh has colours, texture coordinates, a texture or a material.
    bool hasColors() const;
    bool hasTexCoords() const;
    bool hasTextures() const;
    bool hasMaterials() const;
};

/// What one geometry node draws, in its own coordinates: triangles in `mesh` or polylines
/// (points) in `lines`, the other left empty. Names and material are not set.
struct LocalGeometry {
    ExportMesh mesh;
    ExportLines lines;
    /// Whether the colours came from a ColorRGBA node (their alpha is meant).
    bool rgba = false;
    /// Whether the normals are the faces' own (made without smoothing, no Normal node),
    /// so that a reader computing flat normals draws the same.
    bool flat = false;
    /// Whether only the front of the faces is meant to be seen.
    bool solid = true;
};

/// Triangulates geometry nodes as the scene draws them: face sets with their tessellation
/// of non-convex polygons and crease-angle normals, the primitives, and every other class
/// through its standard form. One tessellator serves all the calls.
class GeometryMesher {
  public:
    GeometryMesher();
    ~GeometryMesher();
    GeometryMesher(GeometryMesher const&) = delete;
    GeometryMesher& operator=(GeometryMesher const&) = delete;
    /// Fills `out`; `textured` says a texture applies, so that face sets without texture
    /// coordinates get the default ones. False when the node draws nothing. `compact` face
    /// sets leave out flat normals (`flat` tells) and give the corners on one coordinate
    /// one vertex where they take nothing per face or through an index of their own.
    bool mesh(X3DNode const* geometry, bool textured, LocalGeometry& out, bool compact = false);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// Collects the surfaces, lines and points of the scene as drawn: Transforms applied,
/// the chosen Switch child, the first LOD level, no Collision proxy. Every use of a shared
/// shape gives its own entry. False (with one log line) for a null scene.
bool extractSceneMeshes(Scene* scene, SceneMeshes& out);

/// A name fit for OBJ's `o` and `usemtl` lines: the names joined by '_', spaces replaced,
/// or `fallback` when they are all empty.
std::string exportName(std::vector<std::string> const& names, std::string const& fallback);

}  // namespace X3D
}  // namespace Orvex

#endif
