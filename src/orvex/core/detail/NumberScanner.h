#ifndef ORVEX_CORE_DETAIL_NUMBERSCANNER_H
#define ORVEX_CORE_DETAIL_NUMBERSCANNER_H

#include <cstddef>

namespace Orvex {

class SFString;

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
    int readExponentDigits();
    char const* tokenEnd() const;

    char const* cur_;
    char const* end_;
    bool end_flag_;
};

}  // namespace Orvex

#endif
