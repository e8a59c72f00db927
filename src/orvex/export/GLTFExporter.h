#ifndef ORVEX_EXPORT_GLTFEXPORTER_H
#define ORVEX_EXPORT_GLTFEXPORTER_H

// glTF 2.0 writer: the scene's hierarchy, shared meshes, materials, textures, cameras and
// lights. Failures return false with one log line; what the format cannot hold is left out
// with one warning line naming it.

#include <string>

#include "orvex/core/SFTypes.h"

namespace Orvex {
namespace X3D {

class Scene;

/// glTF 2.0, chosen by the file's extension: `.glb` is one binary file with the buffer and
/// the images inside; `.gltf` is JSON with one `.bin` beside it, named after the file, and
/// the images copied beside it. Transforms become nodes (the geometry stays in its own
/// coordinates) and a geometry used several times is one mesh that several nodes name.
class GLTFExporter {
  public:
    struct Options {
        /// Compress the vertex and index data (EXT_meshopt_compression, then a required
        /// extension: the uncompressed data is not kept).
        bool meshopt = false;
        /// Indent the JSON of `.gltf` files.
        bool prettyJson = true;
    };
    GLTFExporter() = default;
    explicit GLTFExporter(Options const& options) : options_(options) {}
    bool write(Scene* scene, std::string const& path) const;

  private:
    Options options_;
};

/// The values of a glTF texture transform (KHR_texture_transform).
struct GLTFTextureTransform {
    SFVec2f offset{0, 0};
    float rotation = 0;
    SFVec2f scale{1, 1};
};

/// Converts an X3D TextureTransform (which maps (s, t) to S·R·(st + translation + center)
/// - center, t pointing up) to glTF's form, whose v points down. False when no glTF
/// transform is equal to it (a rotation other than a half turn with a scale that is not
/// the same along s and t): the coordinates must then be transformed instead.
bool gltfTextureTransform(SFVec2f const& center, float rotation, SFVec2f const& scale,
                          SFVec2f const& translation, GLTFTextureTransform& out);

}  // namespace X3D
}  // namespace Orvex

#endif
