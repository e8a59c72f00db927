#include "orvex/core/SFTypes.h"

#include <cmath>
#include <sstream>

#include "orvex/core/detail/NumberScanner.h"

namespace Orvex {

SFVec2f const SFVec2f::null(0.0f, 0.0f);
SFVec3f const SFVec3f::null(0.0f, 0.0f, 0.0f);
SFPoint3f const SFPoint3f::null(0.0f, 0.0f, 0.0f);
SFColor const SFColor::null(0.0f, 0.0f, 0.0f);
SFColorRGBA const SFColorRGBA::null(0.0f, 0.0f, 0.0f, 0.0f);

namespace {

// Stream extraction: stops at the first character that is not part of a
// number (a comma included); unread components stay 0.
void extract(SFString const& text, float* out, int count) {
    std::istringstream in(text);
    for (int i = 0; i < count; ++i) {
        float v;
        if (!(in >> v)) return;
        out[i] = v;
    }
}

}  // namespace

SFVec2f::SFVec2f(SFString const& text) { extract(text, &x, 2); }
SFVec3f::SFVec3f(SFString const& text) { extract(text, &x, 3); }
SFPoint3f::SFPoint3f(SFString const& text) { extract(text, &x, 3); }
SFVec3f::SFVec3f(SFPoint3f const& p) : x(p.x), y(p.y), z(p.z) {}

SFVec2d::SFVec2d(SFString const& text) {
    NumberScanner s(text);
    x = s.readDouble();
    y = s.readDouble();
}

SFVec3d::SFVec3d(SFString const& text) {
    NumberScanner s(text);
    x = s.readDouble();
    y = s.readDouble();
    z = s.readDouble();
}

SFColor::SFColor(SFString const& text) {
    NumberScanner s(text);
    red = s.readFloat();
    green = s.readFloat();
    blue = s.readFloat();
}

SFColor::operator SFColorRGBA() const { return SFColorRGBA(red, green, blue, 1.0f); }

SFColorRGBA::SFColorRGBA(SFString const& text) {
    NumberScanner s(text);
    red = s.readFloat();
    green = s.readFloat();
    blue = s.readFloat();
    alpha = s.readFloat();
}

SFRotation::SFRotation(SFString const& text) {
    NumberScanner s(text);
    x = s.readFloat();
    y = s.readFloat();
    z = s.readFloat();
    angle = s.readFloat();
}

// SFVec2f

SFVec2f& SFVec2f::operator+=(SFVec2f const& v) {
    x += v.x;
    y += v.y;
    return *this;
}

SFVec2f& SFVec2f::operator-=(SFVec2f const& v) {
    x -= v.x;
    y -= v.y;
    return *this;
}

float SFVec2f::norm() const { return std::sqrt(x * x + y * y); }

SFVec2f SFVec2f::normalize() {
    float n = norm();
    if (n != 0.0f) {
        x /= n;
        y /= n;
    }
    return *this;
}

SFVec2f SFVec2f::normalized() const {
    float n = norm();
    return n != 0.0f ? SFVec2f(x / n, y / n) : SFVec2f(0.0f, 0.0f);
}

// SFVec3f

SFVec3f& SFVec3f::operator+=(SFVec3f const& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
}

SFVec3f& SFVec3f::operator-=(SFVec3f const& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
}

float SFVec3f::norm() const { return std::sqrt(x * x + y * y + z * z); }

SFVec3f SFVec3f::normalize() {
    float n = norm();
    if (n != 0.0f) {
        x /= n;
        y /= n;
        z /= n;
    }
    return *this;
}

SFVec3f SFVec3f::normalized() const {
    float n = norm();
    return n != 0.0f ? SFVec3f(x / n, y / n, z / n) : SFVec3f(0.0f, 0.0f, 0.0f);
}

// SFPoint3f

SFPoint3f& SFPoint3f::operator+=(SFVec3f const& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
}

SFPoint3f& SFPoint3f::operator-=(SFVec3f const& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
}

SFPoint3f& SFPoint3f::operator+=(SFPoint3f const& p) {
    x += p.x;
    y += p.y;
    z += p.z;
    return *this;
}

// Comparisons: exact, component by component.

bool operator==(SFVec2f const& a, SFVec2f const& b) { return a.x == b.x && a.y == b.y; }
bool operator!=(SFVec2f const& a, SFVec2f const& b) { return !(a == b); }
bool operator==(SFVec3f const& a, SFVec3f const& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
bool operator!=(SFVec3f const& a, SFVec3f const& b) { return !(a == b); }
bool operator==(SFColor const& a, SFColor const& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}
bool operator!=(SFColor const& a, SFColor const& b) { return !(a == b); }
bool operator==(SFColorRGBA const& a, SFColorRGBA const& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}
bool operator!=(SFColorRGBA const& a, SFColorRGBA const& b) { return !(a == b); }
bool operator==(SFRotation const& a, SFRotation const& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.angle == b.angle;
}
bool operator!=(SFRotation const& a, SFRotation const& b) { return !(a == b); }

// Arithmetic

SFVec2f operator+(SFVec2f const& a, SFVec2f const& b) { return SFVec2f(a.x + b.x, a.y + b.y); }
SFVec2f operator-(SFVec2f const& a, SFVec2f const& b) { return SFVec2f(a.x - b.x, a.y - b.y); }
SFVec2f operator-(SFVec2f const& a) { return SFVec2f(-a.x, -a.y); }
SFVec2f operator*(float s, SFVec2f const& v) { return SFVec2f(s * v.x, s * v.y); }
float operator*(SFVec2f const& a, SFVec2f const& b) { return a.x * b.x + a.y * b.y; }

SFVec3f operator+(SFVec3f const& a, SFVec3f const& b) {
    return SFVec3f(a.x + b.x, a.y + b.y, a.z + b.z);
}
SFVec3f operator-(SFVec3f const& a, SFVec3f const& b) {
    return SFVec3f(a.x - b.x, a.y - b.y, a.z - b.z);
}
SFVec3f operator-(SFVec3f const& a) { return SFVec3f(-a.x, -a.y, -a.z); }
SFVec3f operator*(float s, SFVec3f const& v) { return SFVec3f(s * v.x, s * v.y, s * v.z); }
float operator*(SFVec3f const& a, SFVec3f const& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
SFVec3f crossprod(SFVec3f const& a, SFVec3f const& b) {
    return SFVec3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

SFPoint3f operator+(SFPoint3f const& p, SFVec3f const& v) {
    return SFPoint3f(p.x + v.x, p.y + v.y, p.z + v.z);
}
SFPoint3f operator-(SFPoint3f const& p, SFVec3f const& v) {
    return SFPoint3f(p.x - v.x, p.y - v.y, p.z - v.z);
}
SFPoint3f operator+(SFPoint3f const& a, SFPoint3f const& b) {
    return SFPoint3f(a.x + b.x, a.y + b.y, a.z + b.z);
}
SFPoint3f operator*(float s, SFPoint3f const& p) { return SFPoint3f(s * p.x, s * p.y, s * p.z); }
SFVec3f operator-(SFPoint3f const& a, SFPoint3f const& b) {
    return SFVec3f(a.x - b.x, a.y - b.y, a.z - b.z);
}
float distance(SFPoint3f const& a, SFPoint3f const& b) { return (a - b).norm(); }

// Stream output

std::ostream& operator<<(std::ostream& o, SFVec2f const& v) { return o << v.x << " " << v.y; }
std::ostream& operator<<(std::ostream& o, SFVec3f const& v) {
    return o << v.x << " " << v.y << " " << v.z;
}
std::ostream& operator<<(std::ostream& o, SFPoint3f const& v) {
    return o << v.x << " " << v.y << " " << v.z;
}
std::ostream& operator<<(std::ostream& o, SFVec2d const& v) { return o << v.x << " " << v.y; }
std::ostream& operator<<(std::ostream& o, SFVec3d const& v) {
    return o << v.x << " " << v.y << " " << v.z;
}
std::ostream& operator<<(std::ostream& o, SFColor const& c) {
    return o << c.red << " " << c.green << " " << c.blue;
}
std::ostream& operator<<(std::ostream& o, SFColorRGBA const& c) {
    return o << c.red << " " << c.green << " " << c.blue << " " << c.alpha;
}
std::ostream& operator<<(std::ostream& o, SFRotation const& r) {
    return o << r.x << " " << r.y << " " << r.z << " " << r.angle;
}

}  // namespace Orvex
