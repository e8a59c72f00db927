#ifndef ORVEX_CORE_SFMATRIX34F_H
#define ORVEX_CORE_SFMATRIX34F_H

#include <ostream>

#include "orvex/core/SFTypes.h"

namespace Orvex {

/// Affine transform: a 3x3 linear part and a translation, stored column by
/// column (element at row r, column c is m[3c + r]; the translation is column 3).
class SFMatrix34f {
  public:
    float m[12];

    /// The null matrix (all zero), not the identity.
    SFMatrix34f();
    SFMatrix34f(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7,
                float m8, float m9, float m10, float m11);
    /// From 16 floats in OpenGL's column-major order; the bottom row is ignored.
    explicit SFMatrix34f(float const* gl16);
    SFMatrix34f(SFVec3f const& column0, SFVec3f const& column1, SFVec3f const& column2,
                SFPoint3f const& translation);
    /// The matrix of an X3D Transform with these field values.
    SFMatrix34f(SFVec3f const& translation, SFVec3f const& center, SFRotation const& rotation,
                SFRotation const& scaleOrientation, SFVec3f const& scale);

    static SFMatrix34f scale34(float sx, float sy, float sz);
    static SFMatrix34f rotationX(float angle);
    static SFMatrix34f rotationY(float angle);
    /// Clockwise seen from +z: the same as rotation(-angle, (0, 0, 1)).
    static SFMatrix34f rotationZ(float angle);
    /// Rotation about `axis`, normalised first; an axis shorter than
    /// minRotationAxisLength (or not finite) gives the identity.
    static SFMatrix34f rotation(float angle, SFVec3f const& axis);
    static constexpr float minRotationAxisLength = 1e-6f;
    static SFMatrix34f translation(SFVec3f const& t);

    /// General affine inverse; a singular matrix gives non-finite values.
    SFMatrix34f i() const;
    /// Inverse of a rigid transform (orthonormal linear part).
    SFMatrix34f iu() const;
    /// 16 floats for OpenGL, in a buffer of the calling thread overwritten by its next call.
    float* toFloat16() const;

    static SFMatrix34f const identity;
    static SFMatrix34f const null;
};

SFMatrix34f operator+(SFMatrix34f const& a, SFMatrix34f const& b);
SFMatrix34f operator-(SFMatrix34f const& a, SFMatrix34f const& b);
SFMatrix34f operator*(float s, SFMatrix34f const& a);
/// Applies b first, then a.
SFMatrix34f operator*(SFMatrix34f const& a, SFMatrix34f const& b);
SFPoint3f operator*(SFMatrix34f const& a, SFPoint3f const& p);
SFVec3f operator*(SFMatrix34f const& a, SFVec3f const& v);
bool operator==(SFMatrix34f const& a, SFMatrix34f const& b);
bool operator!=(SFMatrix34f const& a, SFMatrix34f const& b);
/// Three lines "| a b c t |", one per row.
std::ostream& operator<<(std::ostream& o, SFMatrix34f const& a);

}  // namespace Orvex

#endif
