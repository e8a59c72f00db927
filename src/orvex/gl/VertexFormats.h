#ifndef ORVEX_GL_VERTEXFORMATS_H
#define ORVEX_GL_VERTEXFORMATS_H

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "orvex/core/SFTypes.h"

namespace Orvex {
namespace GL {

// Vertices laid out exactly as OpenGL's interleaved-array formats of the same names
// (fields packed without gaps, 32-bit floats), so that an array of them goes to
// glInterleavedArrays with stride 0.

/// GL_N3F_V3F.
struct N3F_V3F {
    SFVec3f normal;
    SFVec3f vertex;
};

/// GL_C4F_N3F_V3F.
struct C4F_N3F_V3F {
    SFColorRGBA color;
    SFVec3f normal;
    SFVec3f vertex;
};

/// GL_T2F_N3F_V3F.
struct T2F_N3F_V3F {
    SFVec2f texCoord;
    SFVec3f normal;
    SFVec3f vertex;
};

/// GL_T2F_C4F_N3F_V3F.
struct T2F_C4F_N3F_V3F {
    SFVec2f texCoord;
    SFColorRGBA color;
    SFVec3f normal;
    SFVec3f vertex;
};

/// GL_C4UB_V3F: the colour as four bytes (red, green, blue, alpha).
struct C4UB_V3F {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    SFVec3f vertex;
};

static_assert(sizeof(float) == 4, "OpenGL floats are 32 bits wide");
static_assert(std::is_standard_layout<N3F_V3F>::value && sizeof(N3F_V3F) == 24 &&
                  offsetof(N3F_V3F, normal) == 0 && offsetof(N3F_V3F, vertex) == 12,
              "N3F_V3F is laid out as GL_N3F_V3F");
static_assert(std::is_standard_layout<C4F_N3F_V3F>::value && sizeof(C4F_N3F_V3F) == 40 &&
                  offsetof(C4F_N3F_V3F, color) == 0 && offsetof(C4F_N3F_V3F, normal) == 16 &&
                  offsetof(C4F_N3F_V3F, vertex) == 28,
              "C4F_N3F_V3F is laid out as GL_C4F_N3F_V3F");
static_assert(std::is_standard_layout<T2F_N3F_V3F>::value && sizeof(T2F_N3F_V3F) == 32 &&
                  offsetof(T2F_N3F_V3F, texCoord) == 0 && offsetof(T2F_N3F_V3F, normal) == 8 &&
                  offsetof(T2F_N3F_V3F, vertex) == 20,
              "T2F_N3F_V3F is laid out as GL_T2F_N3F_V3F");
static_assert(std::is_standard_layout<T2F_C4F_N3F_V3F>::value && sizeof(T2F_C4F_N3F_V3F) == 48 &&
                  offsetof(T2F_C4F_N3F_V3F, texCoord) == 0 &&
                  offsetof(T2F_C4F_N3F_V3F, color) == 8 &&
                  offsetof(T2F_C4F_N3F_V3F, normal) == 24 &&
                  offsetof(T2F_C4F_N3F_V3F, vertex) == 36,
              "T2F_C4F_N3F_V3F is laid out as GL_T2F_C4F_N3F_V3F");
static_assert(std::is_standard_layout<C4UB_V3F>::value && sizeof(C4UB_V3F) == 16 &&
                  offsetof(C4UB_V3F, r) == 0 && offsetof(C4UB_V3F, a) == 3 &&
                  offsetof(C4UB_V3F, vertex) == 4,
              "C4UB_V3F is laid out as GL_C4UB_V3F");

/// Exact field-by-field equality (position first, then normal, colour, texture
/// coordinate): the array builders share one entry between equal vertices.
bool operator==(N3F_V3F const& a, N3F_V3F const& b);
bool operator==(C4F_N3F_V3F const& a, C4F_N3F_V3F const& b);
bool operator==(T2F_N3F_V3F const& a, T2F_N3F_V3F const& b);
bool operator==(T2F_C4F_N3F_V3F const& a, T2F_C4F_N3F_V3F const& b);

/// A float colour channel as a byte: floor(c x 255), clamped to 0..255 (NaN gives 0),
/// so that colours outside 0..1 in a file stay defined.
std::uint8_t colorByte(float c);
/// The C4UB_V3F vertex of an RGBA colour and a position.
C4UB_V3F makeC4UB_V3F(SFColorRGBA const& color, SFVec3f const& vertex);

}  // namespace GL
}  // namespace Orvex

#endif
