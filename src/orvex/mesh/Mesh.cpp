#include "orvex/mesh/Mesh.h"

namespace Orvex {
namespace MESH {

// The library's instance is compiled once, here.
template class Vertex<LibraryVertexData, LibraryEdgeData, LibraryFaceData, true>;
template class Mesh<LibraryMeshData, LibraryVertexData, LibraryEdgeData, LibraryFaceData, true>;

}  // namespace MESH
}  // namespace Orvex
