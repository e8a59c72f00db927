#ifndef ORVEX_CORE_MFTYPES_H
#define ORVEX_CORE_MFTYPES_H

#include <ostream>
#include <vector>

#include "orvex/core/SFString.h"
#include "orvex/core/SFTypes.h"

namespace Orvex {

// Each multiple-valued field is the standard dynamic array of its element
// type, plus a constructor that reads the text of an X3D attribute.

class MFBool : public std::vector<bool> {
  public:
    using std::vector<bool>::vector;
    MFBool() = default;
    /// Words separated like numbers; a word is true when it reads "TRUE" in any case.
    explicit MFBool(SFString const& text);
};

class MFInt32 : public std::vector<int> {
  public:
    using std::vector<int>::vector;
    MFInt32() = default;
    /// A fraction is skipped: "1.5" reads as 1.
    explicit MFInt32(SFString const& text);
};

class MFFloat : public std::vector<float> {
  public:
    using std::vector<float>::vector;
    MFFloat() = default;
    explicit MFFloat(SFString const& text);
};

class MFDouble : public std::vector<double> {
  public:
    using std::vector<double>::vector;
    MFDouble() = default;
    /// Read in double precision.
    explicit MFDouble(SFString const& text);
};

class MFString : public std::vector<SFString> {
  public:
    using std::vector<SFString>::vector;
    MFString() = default;
    /// The double-quoted strings of the text; text outside quotes is ignored.
    explicit MFString(SFString const& text);
};

class MFVec2f : public std::vector<SFVec2f> {
  public:
    using std::vector<SFVec2f>::vector;
    MFVec2f() = default;
    explicit MFVec2f(SFString const& text);
};

class MFVec3f : public std::vector<SFVec3f> {
  public:
    using std::vector<SFVec3f>::vector;
    MFVec3f() = default;
    explicit MFVec3f(SFString const& text);
};

class MFVec2d : public std::vector<SFVec2d> {
  public:
    using std::vector<SFVec2d>::vector;
    MFVec2d() = default;
    explicit MFVec2d(SFString const& text);
};

class MFVec3d : public std::vector<SFVec3d> {
  public:
    using std::vector<SFVec3d>::vector;
    MFVec3d() = default;
    explicit MFVec3d(SFString const& text);
};

class MFColorRGBA : public std::vector<SFColorRGBA> {
  public:
    using std::vector<SFColorRGBA>::vector;
    MFColorRGBA() = default;
    explicit MFColorRGBA(SFString const& text);
};

class MFColor : public std::vector<SFColor> {
  public:
    using std::vector<SFColor>::vector;
    MFColor() = default;
    explicit MFColor(SFString const& text);
    /// Same colours, opaque.
    operator MFColorRGBA() const;
};

class MFRotation : public std::vector<SFRotation> {
  public:
    using std::vector<SFRotation>::vector;
    MFRotation() = default;
    explicit MFRotation(SFString const& text);
};

/// While an object of this class lives, floats are read from text as the nearest float to
/// the decimal number (the reading of strtof), in place of the scanner's digit by digit
/// sums, which may be one unit of the last place away; text that is not a plain decimal
/// number still reads by the scanner's rules. Lossless loads hold one; objects nest.
/// Applies to the calling thread only.
class ExactNumberReading {
  public:
    ExactNumberReading();
    ~ExactNumberReading();
    ExactNumberReading(ExactNumberReading const&) = delete;
    ExactNumberReading& operator=(ExactNumberReading const&) = delete;

  private:
    bool previous_;
};

/// While an object of this class lives, the toSFString forms write every float and
/// double with the shortest text that reads back to the same value, in place of at most
/// 6 significant digits (15 for MFDouble): 1.5707963 stays 1.5707963 and 0.1 stays 0.1.
/// Savers that must keep numbers exactly hold one; objects nest. Applies to the calling
/// thread only.
class ExactNumberText {
  public:
    ExactNumberText();
    ~ExactNumberText();
    ExactNumberText(ExactNumberText const&) = delete;
    ExactNumberText& operator=(ExactNumberText const&) = delete;
    /// Whether an object is alive.
    static bool isActive();

  private:
    bool previous_;
};

// Attribute text of X3D files: numbers in "%.6g" ("%.15g" for MFDouble),
// components separated by one space, elements of vector lists by ", ".
SFString toSFString(bool v);
SFString toSFString(int v);
SFString toSFString(float v);
SFString toSFString(double v);
SFString toSFString(SFVec2f const& v);
SFString toSFString(SFVec3f const& v);
SFString toSFString(SFColor const& v);
SFString toSFString(SFColorRGBA const& v);
SFString toSFString(SFRotation const& v);
SFString toSFString(MFInt32 const& v);
SFString toSFString(MFFloat const& v);
SFString toSFString(MFDouble const& v);
SFString toSFString(MFVec2f const& v);
SFString toSFString(MFVec3f const& v);
SFString toSFString(MFColor const& v);
SFString toSFString(MFColorRGBA const& v);
SFString toSFString(MFRotation const& v);
SFString toSFString(MFString const& v);
/// The DEF and USE attributes of an element, each preceded by a space; empty if both are.
SFString toSFString(SFString const& def, SFString const& use);

// Stream forms, in the stream's current number format.
std::ostream& operator<<(std::ostream& o, MFBool const& v);
std::ostream& operator<<(std::ostream& o, MFInt32 const& v);
std::ostream& operator<<(std::ostream& o, MFFloat const& v);
std::ostream& operator<<(std::ostream& o, MFDouble const& v);
std::ostream& operator<<(std::ostream& o, MFString const& v);
std::ostream& operator<<(std::ostream& o, MFVec2f const& v);
std::ostream& operator<<(std::ostream& o, MFVec3f const& v);
std::ostream& operator<<(std::ostream& o, MFVec2d const& v);
std::ostream& operator<<(std::ostream& o, MFVec3d const& v);
std::ostream& operator<<(std::ostream& o, MFColor const& v);
std::ostream& operator<<(std::ostream& o, MFColorRGBA const& v);
std::ostream& operator<<(std::ostream& o, MFRotation const& v);

}  // namespace Orvex

#endif
