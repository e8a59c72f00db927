#include "orvex/mesh/Mesh.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace Orvex {
namespace MESH {

namespace detail {

void prefault(void* begin, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    static std::uintptr_t const page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    // From the start of the first page: its earlier bytes are in use already, so the
    // advice changes nothing there. A kernel without the advice refuses it, harmlessly.
    auto const first = reinterpret_cast<std::uintptr_t>(begin) & ~(page - 1);
    auto const end = reinterpret_cast<std::uintptr_t>(begin) + bytes;
    madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
    (void)begin;
    (void)bytes;
#endif
}

}  // namespace detail

// The library's instance is compiled once, here.
template class Vertex<LibraryVertexData, LibraryEdgeData, LibraryFaceData, true>;
template class Mesh<LibraryMeshData, LibraryVertexData, LibraryEdgeData, LibraryFaceData, true>;

}  // namespace MESH
}  // namespace Orvex
