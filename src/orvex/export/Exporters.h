#ifndef ORVEX_EXPORT_EXPORTERS_H
#define ORVEX_EXPORT_EXPORTERS_H

// Writers of the scene's surfaces in mesh formats other programs read. They read the X3D
// graph as drawn (see SceneMeshes.h); what a format cannot hold is left out with one
// warning line naming it. Failures return false with one log line.

#include <string>

namespace Orvex {
namespace X3D {

class Scene;

/// Wavefront OBJ with a material library (.mtl) beside it, named after the file. Equal
/// positions (with their colours), texture coordinates and normals are each written once
/// in the file and shared by the faces and lines that use them.
class OBJExporter {
  public:
    struct Options {
        /// Write the .mtl file and the `mtllib`/`usemtl` lines.
        bool materials = true;
        /// Write the vertex colours after the positions (`v x y z r g b`), a common
        /// extension of the format, when any shape has colours.
        bool vertexColors = true;
    };
    OBJExporter() = default;
    explicit OBJExporter(Options const& options) : options_(options) {}
    bool write(Scene* scene, std::string const& path) const;

  private:
    Options options_;
};

/// Binary little-endian PLY: one vertex list and one face list for the whole scene. The
/// corners of a mesh with equal values (position, normal, colour, texture coordinate) are
/// one vertex.
class PLYExporter {
  public:
    struct Options {
        /// Write red green blue per vertex when any shape has colours; the shapes without
        /// take their diffuse colour.
        bool colors = true;
        /// Write s t per vertex when any shape has texture coordinates.
        bool texCoords = true;
    };
    PLYExporter() = default;
    explicit PLYExporter(Options const& options) : options_(options) {}
    bool write(Scene* scene, std::string const& path) const;

  private:
    Options options_;
};

/// Binary STL: world-space triangles with facet normals.
class STLExporter {
  public:
    struct Options {
        /// The start of the 80-byte header (cut to 80 bytes).
        std::string header = "Orvex binary STL";
    };
    STLExporter() = default;
    explicit STLExporter(Options const& options) : options_(options) {}
    bool write(Scene* scene, std::string const& path) const;

  private:
    Options options_;
};

}  // namespace X3D
}  // namespace Orvex

#endif
