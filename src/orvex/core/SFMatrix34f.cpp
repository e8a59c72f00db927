#include "orvex/core/SFMatrix34f.h"

#include <cmath>
#include <cstddef>

namespace Orvex {

SFMatrix34f const SFMatrix34f::identity(1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0);
SFMatrix34f const SFMatrix34f::null;

namespace {
// Each thread converts into its own buffer.
thread_local float glBuffer[16];

inline float at(SFMatrix34f const& a, int row, int column) { return a.m[3 * column + row]; }
}  // namespace

SFMatrix34f::SFMatrix34f() : m{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0} {}

SFMatrix34f::SFMatrix34f(float m0, float m1, float m2, float m3, float m4, float m5, float m6,
                         float m7, float m8, float m9, float m10, float m11)
    : m{m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11} {}

SFMatrix34f::SFMatrix34f(float const* g)
    : m{g[0], g[1], g[2], g[4], g[5], g[6], g[8], g[9], g[10], g[12], g[13], g[14]} {}

SFMatrix34f::SFMatrix34f(SFVec3f const& c0, SFVec3f const& c1, SFVec3f const& c2,
                         SFPoint3f const& t)
    : m{c0.x, c0.y, c0.z, c1.x, c1.y, c1.z, c2.x, c2.y, c2.z, t.x, t.y, t.z} {}

SFMatrix34f::SFMatrix34f(SFVec3f const& translation_, SFVec3f const& center,
                         SFRotation const& rotation_, SFRotation const& scaleOrientation,
                         SFVec3f const& scale) {
    SFVec3f so(scaleOrientation.x, scaleOrientation.y, scaleOrientation.z);
    *this = translation(translation_) * translation(center) *
            rotation(rotation_.angle, SFVec3f(rotation_.x, rotation_.y, rotation_.z)) *
            rotation(scaleOrientation.angle, so) * scale34(scale.x, scale.y, scale.z) *
            rotation(-scaleOrientation.angle, so) * translation(-center);
}

SFMatrix34f SFMatrix34f::scale34(float sx, float sy, float sz) {
    return SFMatrix34f(sx, 0, 0, 0, sy, 0, 0, 0, sz, 0, 0, 0);
}

SFMatrix34f SFMatrix34f::rotationX(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    return SFMatrix34f(1, 0, 0, 0, c, s, 0, -s, c, 0, 0, 0);
}

SFMatrix34f SFMatrix34f::rotationY(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    return SFMatrix34f(c, 0, -s, 0, 1, 0, s, 0, c, 0, 0, 0);
}

SFMatrix34f SFMatrix34f::rotationZ(float angle) {
    // Rows (c, s, 0 / -s, c, 0 / 0, 0, 1), stored by columns.
    float c = std::cos(angle), s = std::sin(angle);
    return SFMatrix34f(c, -s, 0, s, c, 0, 0, 0, 1, 0, 0, 0);
}

SFMatrix34f SFMatrix34f::rotation(float angle, SFVec3f const& axis) {
    // An axis without a direction (zero, shorter than float noise, or not finite) is no
    // rotation: normalising it would leave cos(angle) on the diagonal and scale the subtree.
    float const length = axis.norm();
    if (!(length >= minRotationAxisLength) || !std::isfinite(length)) return identity;
    SFVec3f u = axis.normalized();
    float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    // u u^T + c (I - u u^T) + s [u]x, written out by columns.
    return SFMatrix34f(t * u.x * u.x + c, t * u.x * u.y + s * u.z, t * u.x * u.z - s * u.y,
                       t * u.x * u.y - s * u.z, t * u.y * u.y + c, t * u.y * u.z + s * u.x,
                       t * u.x * u.z + s * u.y, t * u.y * u.z - s * u.x, t * u.z * u.z + c, 0, 0,
                       0);
}

SFMatrix34f SFMatrix34f::translation(SFVec3f const& t) {
    return SFMatrix34f(1, 0, 0, 0, 1, 0, 0, 0, 1, t.x, t.y, t.z);
}

SFMatrix34f SFMatrix34f::i() const {
    float a = at(*this, 0, 0), b = at(*this, 0, 1), c = at(*this, 0, 2);
    float d = at(*this, 1, 0), e = at(*this, 1, 1), f = at(*this, 1, 2);
    float g = at(*this, 2, 0), h = at(*this, 2, 1), k = at(*this, 2, 2);
    // Cofactors of the first column expand the determinant.
    float A = e * k - f * h, D = -(b * k - c * h), G = b * f - c * e;
    float det = a * A + d * D + g * G;
    float B = -(d * k - f * g), E = a * k - c * g, H = -(a * f - c * d);
    float C = d * h - e * g, F = -(a * h - b * g), K = a * e - b * d;
    float r = 1.0f / det;
    // Inverse rows: (A D G / B E H / C F K) / det.
    SFMatrix34f inv(r * A, r * B, r * C, r * D, r * E, r * F, r * G, r * H, r * K, 0, 0, 0);
    SFVec3f t = inv * SFVec3f(m[9], m[10], m[11]);
    inv.m[9] = -t.x;
    inv.m[10] = -t.y;
    inv.m[11] = -t.z;
    return inv;
}

SFMatrix34f SFMatrix34f::iu() const {
    SFMatrix34f inv(m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8], 0, 0, 0);
    SFVec3f t = inv * SFVec3f(m[9], m[10], m[11]);
    inv.m[9] = -t.x;
    inv.m[10] = -t.y;
    inv.m[11] = -t.z;
    return inv;
}

float* SFMatrix34f::toFloat16() const {
    float* g = glBuffer;
    for (std::size_t c = 0; c < 4; ++c) {
        g[4 * c] = m[3 * c];
        g[4 * c + 1] = m[3 * c + 1];
        g[4 * c + 2] = m[3 * c + 2];
        g[4 * c + 3] = c == 3 ? 1.0f : 0.0f;
    }
    return g;
}

SFMatrix34f operator+(SFMatrix34f const& a, SFMatrix34f const& b) {
    SFMatrix34f r;
    for (int i = 0; i < 12; ++i) r.m[i] = a.m[i] + b.m[i];
    return r;
}

SFMatrix34f operator-(SFMatrix34f const& a, SFMatrix34f const& b) {
    SFMatrix34f r;
    for (int i = 0; i < 12; ++i) r.m[i] = a.m[i] - b.m[i];
    return r;
}

SFMatrix34f operator*(float s, SFMatrix34f const& a) {
    SFMatrix34f r;
    for (int i = 0; i < 12; ++i) r.m[i] = s * a.m[i];
    return r;
}

SFMatrix34f operator*(SFMatrix34f const& a, SFMatrix34f const& b) {
    SFMatrix34f r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 3; ++row) {
            float v = at(a, row, 0) * at(b, 0, c) + at(a, row, 1) * at(b, 1, c) +
                      at(a, row, 2) * at(b, 2, c);
            if (c == 3) v += at(a, row, 3);
            r.m[3 * c + row] = v;
        }
    }
    return r;
}

SFPoint3f operator*(SFMatrix34f const& a, SFPoint3f const& p) {
    return SFPoint3f(a.m[0] * p.x + a.m[3] * p.y + a.m[6] * p.z + a.m[9],
                     a.m[1] * p.x + a.m[4] * p.y + a.m[7] * p.z + a.m[10],
                     a.m[2] * p.x + a.m[5] * p.y + a.m[8] * p.z + a.m[11]);
}

SFVec3f operator*(SFMatrix34f const& a, SFVec3f const& v) {
    return SFVec3f(a.m[0] * v.x + a.m[3] * v.y + a.m[6] * v.z,
                   a.m[1] * v.x + a.m[4] * v.y + a.m[7] * v.z,
                   a.m[2] * v.x + a.m[5] * v.y + a.m[8] * v.z);
}

bool operator==(SFMatrix34f const& a, SFMatrix34f const& b) {
    for (int i = 0; i < 12; ++i)
        if (a.m[i] != b.m[i]) return false;
    return true;
}

bool operator!=(SFMatrix34f const& a, SFMatrix34f const& b) { return !(a == b); }

std::ostream& operator<<(std::ostream& o, SFMatrix34f const& a) {
    for (int row = 0; row < 3; ++row)
        o << "| " << at(a, row, 0) << " " << at(a, row, 1) << " " << at(a, row, 2) << " "
          << at(a, row, 3) << " |" << std::endl;
    return o;
}

}  // namespace Orvex
