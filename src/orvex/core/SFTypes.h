#ifndef ORVEX_CORE_SFTYPES_H
#define ORVEX_CORE_SFTYPES_H

#include <ostream>

#include "orvex/core/SFString.h"

namespace Orvex {

class SFPoint3f;

/// 2D single-precision vector; reads its text with stream extraction.
class SFVec2f {
  public:
    float x = 0.0f, y = 0.0f;

    SFVec2f() = default;
    constexpr SFVec2f(float x_, float y_) : x(x_), y(y_) {}
    explicit SFVec2f(SFString const& text);

    float* f_data() { return &x; }
    float const* f_data() const { return &x; }

    SFVec2f& operator+=(SFVec2f const& v);
    SFVec2f& operator-=(SFVec2f const& v);
    float norm() const;
    SFVec2f normalize();
    SFVec2f normalized() const;

    static SFVec2f const null;
};

/// 3D single-precision displacement; reads its text with stream extraction.
class SFVec3f {
  public:
    float x = 0.0f, y = 0.0f, z = 0.0f;

    SFVec3f() = default;
    constexpr SFVec3f(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    explicit SFVec3f(SFPoint3f const& p);
    explicit SFVec3f(SFString const& text);

    float* f_data() { return &x; }
    float const* f_data() const { return &x; }

    SFVec3f& operator+=(SFVec3f const& v);
    SFVec3f& operator-=(SFVec3f const& v);
    float norm() const;
    SFVec3f normalize();
    SFVec3f normalized() const;

    static SFVec3f const null;
};

/// 3D single-precision position; differences of points are vectors.
class SFPoint3f {
  public:
    float x = 0.0f, y = 0.0f, z = 0.0f;

    SFPoint3f() = default;
    SFPoint3f(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    explicit SFPoint3f(SFVec3f const& v) : x(v.x), y(v.y), z(v.z) {}
    explicit SFPoint3f(SFString const& text);

    float* f_data() { return &x; }
    float const* f_data() const { return &x; }

    SFPoint3f& operator+=(SFVec3f const& v);
    SFPoint3f& operator-=(SFVec3f const& v);
    SFPoint3f& operator+=(SFPoint3f const& p);

    static SFPoint3f const null;
};

/// 2D double-precision vector (NURBS data).
class SFVec2d {
  public:
    double x, y;

    SFVec2d() = default;
    SFVec2d(double x_, double y_) : x(x_), y(y_) {}
    explicit SFVec2d(SFString const& text);
};

/// 3D double-precision vector (NURBS data).
class SFVec3d {
  public:
    double x, y, z;

    SFVec3d() = default;
    SFVec3d(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    explicit SFVec3d(SFString const& text);
};

class SFColorRGBA;

/// RGB colour, components in [0, 1].
class SFColor {
  public:
    float red, green, blue;

    SFColor() = default;
    constexpr SFColor(float r, float g, float b) : red(r), green(g), blue(b) {}
    explicit SFColor(SFString const& text);

    /// Same colour, opaque.
    operator SFColorRGBA() const;

    static SFColor const null;
};

/// RGBA colour.
class SFColorRGBA {
  public:
    float red, green, blue, alpha;

    SFColorRGBA() = default;
    SFColorRGBA(float r, float g, float b, float a) : red(r), green(g), blue(b), alpha(a) {}
    explicit SFColorRGBA(SFString const& text);

    static SFColorRGBA const null;
};

/// Rotation about an axis by an angle in radians.
class SFRotation {
  public:
    float x, y, z, angle;

    SFRotation() = default;
    constexpr SFRotation(float x_, float y_, float z_, float angle_)
        : x(x_), y(y_), z(z_), angle(angle_) {}
    explicit SFRotation(SFString const& text);
};

bool operator==(SFVec2f const& a, SFVec2f const& b);
bool operator!=(SFVec2f const& a, SFVec2f const& b);
bool operator==(SFVec3f const& a, SFVec3f const& b);
bool operator!=(SFVec3f const& a, SFVec3f const& b);
bool operator==(SFColor const& a, SFColor const& b);
bool operator!=(SFColor const& a, SFColor const& b);
bool operator==(SFColorRGBA const& a, SFColorRGBA const& b);
bool operator!=(SFColorRGBA const& a, SFColorRGBA const& b);
bool operator==(SFRotation const& a, SFRotation const& b);
bool operator!=(SFRotation const& a, SFRotation const& b);

SFVec2f operator+(SFVec2f const& a, SFVec2f const& b);
SFVec2f operator-(SFVec2f const& a, SFVec2f const& b);
SFVec2f operator-(SFVec2f const& a);
SFVec2f operator*(float s, SFVec2f const& v);
float operator*(SFVec2f const& a, SFVec2f const& b);

SFVec3f operator+(SFVec3f const& a, SFVec3f const& b);
SFVec3f operator-(SFVec3f const& a, SFVec3f const& b);
SFVec3f operator-(SFVec3f const& a);
SFVec3f operator*(float s, SFVec3f const& v);
float operator*(SFVec3f const& a, SFVec3f const& b);
SFVec3f crossprod(SFVec3f const& a, SFVec3f const& b);

SFPoint3f operator+(SFPoint3f const& p, SFVec3f const& v);
SFPoint3f operator-(SFPoint3f const& p, SFVec3f const& v);
SFPoint3f operator+(SFPoint3f const& a, SFPoint3f const& b);
SFPoint3f operator*(float s, SFPoint3f const& p);
SFVec3f operator-(SFPoint3f const& a, SFPoint3f const& b);
float distance(SFPoint3f const& a, SFPoint3f const& b);

// Components separated by one space, in the stream's current number format.
std::ostream& operator<<(std::ostream& o, SFVec2f const& v);
std::ostream& operator<<(std::ostream& o, SFVec3f const& v);
std::ostream& operator<<(std::ostream& o, SFPoint3f const& v);
std::ostream& operator<<(std::ostream& o, SFVec2d const& v);
std::ostream& operator<<(std::ostream& o, SFVec3d const& v);
std::ostream& operator<<(std::ostream& o, SFColor const& c);
std::ostream& operator<<(std::ostream& o, SFColorRGBA const& c);
std::ostream& operator<<(std::ostream& o, SFRotation const& r);

}  // namespace Orvex

#endif
