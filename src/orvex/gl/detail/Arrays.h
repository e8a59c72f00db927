#ifndef ORVEX_GL_DETAIL_ARRAYS_H
#define ORVEX_GL_DETAIL_ARRAYS_H

#include <cstddef>
#include <type_traits>
#include <vector>

#include "orvex/core/MFTypes.h"
#include "orvex/gl/VertexFormats.h"

namespace Orvex {

namespace X3D {
class X3DNode;
}

namespace GL {
namespace detail {

// What replaces an entry that an index or a cursor would read outside its array.
inline SFColorRGBA missingColor() { return SFColorRGBA(1.0f, 1.0f, 1.0f, 1.0f); }
inline SFVec3f missingNormal() { return SFVec3f(0.0f, 0.0f, 0.0f); }
inline SFVec2f missingTexCoord() { return SFVec2f(0.0f, 0.0f); }

/// The entry at a (possibly hostile) index, or `fallback` outside the array.
template <class A, class T>
T const& entryOr(A const& array, long long index, T const& fallback) {
    if (index < 0 || static_cast<unsigned long long>(index) >= array.size()) return fallback;
    return array[static_cast<std::size_t>(index)];
}

/// The value at a position of an index list, or -1 past its end.
inline int indexAt(MFInt32 const& list, std::size_t position) {
    return position < list.size() ? list[position] : -1;
}

// Which fields a vertex format carries, and their setters (no-ops where absent).
template <class V>
constexpr bool hasColor() {
    return std::is_same<V, C4F_N3F_V3F>::value || std::is_same<V, T2F_C4F_N3F_V3F>::value;
}
template <class V>
constexpr bool hasTexCoord() {
    return std::is_same<V, T2F_N3F_V3F>::value || std::is_same<V, T2F_C4F_N3F_V3F>::value;
}
template <class V>
void setColor(V& v, SFColorRGBA const& c) {
    if constexpr (hasColor<V>()) v.color = c;
}
template <class V>
void setTexCoord(V& v, SFVec2f const& t) {
    if constexpr (hasTexCoord<V>()) v.texCoord = t;
}

/// The RGBA colours of a colour node: a ColorRGBA's as they are, a Color's made opaque;
/// none for anything else. `storage` keeps converted colours alive.
MFColorRGBA const& colorsOf(X3D::X3DNode const* colorNode, MFColorRGBA& storage);

}  // namespace detail
}  // namespace GL
}  // namespace Orvex

#endif
