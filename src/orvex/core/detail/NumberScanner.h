#ifndef ORVEX_CORE_DETAIL_NUMBERSCANNER_H
#define ORVEX_CORE_DETAIL_NUMBERSCANNER_H

#include <cstddef>

namespace Orvex {

class SFString;
class MFInt32;
class MFFloat;
class MFVec2f;
class MFVec3f;
class MFColor;
class MFColorRGBA;
class MFRotation;

/// Reads numbers from attribute text in place, without allocating. Space,
/// comma, tab and newline separate numbers; any other character that is not
/// part of the number syntax counts as the digit 0. Running values are kept in
/// single precision, as the attribute data of big meshes is.
class NumberScanner {
  public:
    explicit NumberScanner(SFString const& text);
    NumberScanner(char const* begin, char const* end);

    bool atEnd() const { return end_flag_; }
    float readFloat();
    int readInt();
    /// Reads one number in double precision (for double fields).
    double readDouble();
    /// Reads one word and compares it, upper-cased, with "TRUE".
    bool readBool();

  private:
    bool more() const { return cur_ != end_; }
    void skipSeparators();
    char const* tokenEnd() const;

    char const* cur_;
    char const* end_;
    bool end_flag_;
};

/// The readers behind the text constructors of the number lists: while the scanner's end
/// flag is not set, one element of 1 to 4 numbers is read and appended to `out`. Storage is
/// reserved from a count of the numbers first, so that appending never reallocates. Big
/// lists are split at separators into pieces read on the parsing pool (ParsingPool.h),
/// each into its own range of the output: the same numbers as one thread reads.
void readList(char const* begin, char const* end, MFInt32& out);
void readList(char const* begin, char const* end, MFFloat& out);
void readList(char const* begin, char const* end, MFVec2f& out);
void readList(char const* begin, char const* end, MFVec3f& out);
void readList(char const* begin, char const* end, MFColor& out);
void readList(char const* begin, char const* end, MFColorRGBA& out);
void readList(char const* begin, char const* end, MFRotation& out);

/// The same readers over zero-terminated 16-bit text, read in place. Only plain ASCII reads
/// the same as its conversion to the local code page would, so any other text returns false
/// and leaves `out` untouched: the caller then reads the converted text.
bool readAsciiList(char16_t const* text, MFInt32& out);
bool readAsciiList(char16_t const* text, MFFloat& out);
bool readAsciiList(char16_t const* text, MFVec2f& out);
bool readAsciiList(char16_t const* text, MFVec3f& out);
bool readAsciiList(char16_t const* text, MFColor& out);
bool readAsciiList(char16_t const* text, MFColorRGBA& out);
bool readAsciiList(char16_t const* text, MFRotation& out);

/// While an object lives, the list readers of the calling thread may give back to the system
/// the memory pages of the text they have read, where that text lies inside [begin, end)
/// and its list is a megabyte or more: for a reader that holds a whole file in one buffer
/// and reads each of its number lists once. The pages given back then read as zeros.
/// Objects nest.
class DisposableListText {
  public:
    DisposableListText(char const* begin, char const* end);
    ~DisposableListText();
    DisposableListText(DisposableListText const&) = delete;
    DisposableListText& operator=(DisposableListText const&) = delete;

  private:
    char const* previousBegin_;
    char const* previousEnd_;
};

/// Reads `count` (at most 4) floats as formatted extraction from a string stream does, for
/// the common text it is quick to recognise: the global locale is the classic one, and each
/// number is a plain decimal (sign, digits, point, exponent) ended by white space or the end
/// of the text. Returns false, leaving `out` untouched, for any other text; the caller then
/// extracts with a stream.
bool readStreamFloats(char const* begin, char const* end, float* out, int count);
/// The same over zero-terminated 16-bit text (null: false). Text that is not ASCII is never
/// the simple case.
bool readStreamFloats(char16_t const* text, float* out, int count);

/// Reads `count` floats with the number scanner, one readFloat each, from zero-terminated
/// 16-bit text read in place; false, leaving `out` untouched, when the text is not plain
/// ASCII (or is null).
bool readAsciiFloats(char16_t const* text, float* out, int count);

}  // namespace Orvex

#endif
