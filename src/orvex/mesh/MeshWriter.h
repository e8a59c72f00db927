#ifndef ORVEX_MESH_MESHWRITER_H
#define ORVEX_MESH_MESHWRITER_H

#include "orvex/mesh/Mesh.h"
#include "orvex/x3d/Geometry3D.h"

namespace Orvex {
namespace X3D {

/// Writes a mesh of the library's instance back as an X3D face set, the way back of the
/// mesh builder.
///
/// - Coordinate: the vertices the faces use, in the order the faces first use them;
///   coordIndex: one polygon per face, in face order, each ended by -1.
/// - Normals, colours and texture coordinates as the mesh flags say: per vertex (through
///   normalIndex, colorIndex, texCoordIndex, one entry per corner, -1 after each
///   polygon) or per face (one index per face), each distinct value once, in first-use
///   order. Colours become a ColorRGBA when the mesh's came from one, a Color otherwise.
///   Without such values there is no such node and no index list.
/// - From the model face set, when given: every field the mesh does not carry (solid,
///   ccw, convex, creaseAngle, and normalPerVertex or colorPerVertex when the mesh has
///   no normals or colours), the attributes a lossless load kept without reading them,
///   and the kept children (shared, as a copy of a node shares them). The new property
///   nodes take the kept attributes and children of the model's property node of their
///   kind. With ccw false each polygon is written in reverse, so that, read with the
///   model's ccw, it bounds the same face the mesh holds. Names are not copied: the new
///   nodes are not the model's, and a name must stay unique in a file.
///
/// The result belongs to the caller; the mesh and the model are only read.
class MeshWriter {
  public:
    /// A new face set of `mesh`'s faces, keeping what `model` (may be null) holds beside
    /// its geometry.
    static IndexedFaceSet* write(MESH::LibraryMesh const& mesh, IndexedFaceSet const* model);
};

}  // namespace X3D
}  // namespace Orvex

#endif
