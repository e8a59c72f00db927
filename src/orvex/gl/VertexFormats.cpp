#include "orvex/gl/VertexFormats.h"

#include <cmath>

namespace Orvex {
namespace GL {

bool operator==(N3F_V3F const& a, N3F_V3F const& b) {
    return a.vertex == b.vertex && a.normal == b.normal;
}

bool operator==(C4F_N3F_V3F const& a, C4F_N3F_V3F const& b) {
    return a.vertex == b.vertex && a.normal == b.normal && a.color == b.color;
}

bool operator==(T2F_N3F_V3F const& a, T2F_N3F_V3F const& b) {
    return a.vertex == b.vertex && a.normal == b.normal && a.texCoord == b.texCoord;
}

bool operator==(T2F_C4F_N3F_V3F const& a, T2F_C4F_N3F_V3F const& b) {
    return a.vertex == b.vertex && a.normal == b.normal && a.color == b.color &&
           a.texCoord == b.texCoord;
}

std::uint8_t colorByte(float c) {
    float const v = std::floor(c * 255.0f);
    if (!(v > 0.0f)) return 0;  // also NaN
    if (v >= 255.0f) return 255;
    return static_cast<std::uint8_t>(v);
}

C4UB_V3F makeC4UB_V3F(SFColorRGBA const& color, SFVec3f const& vertex) {
    C4UB_V3F v;
    v.r = colorByte(color.red);
    v.g = colorByte(color.green);
    v.b = colorByte(color.blue);
    v.a = colorByte(color.alpha);
    v.vertex = vertex;
    return v;
}

}  // namespace GL
}  // namespace Orvex
