#ifndef ORVEX_CORE_SFSTRING_H
#define ORVEX_CORE_SFSTRING_H

#include <cstring>
#include <string>

namespace Orvex {

/// The library's string: a standard byte string with number conversions and
/// '/'-separated path operations. Adds no data, so it converts freely to and
/// from std::string.
class SFString : public std::string {
  public:
    SFString() = default;
    SFString(char const* s) : std::string(s ? s : "") {}
    SFString(unsigned char const* s) : std::string(s ? reinterpret_cast<char const*>(s) : "") {}
    SFString(std::string const& s) : std::string(s) {}
    SFString(std::string&& s) noexcept : std::string(std::move(s)) {}
    SFString(char const* s, size_type n) : std::string(s, n) {}
    SFString(size_type n, char c) : std::string(n, c) {}
    SFString(SFString const&) = default;
    SFString(SFString&&) noexcept = default;
    SFString& operator=(SFString const&) = default;
    SFString& operator=(SFString&&) noexcept = default;
    ~SFString() = default;

    /// Zero-terminated contents, valid while the string is unchanged.
    operator char const*() const { return c_str(); }

    // Leading white space skipped, longest numeric prefix converted; 0 otherwise.
    int toInt() const;
    unsigned int toUint() const;
    float toFloat() const;
    double toDouble() const;

    // Default stream formatting: "%g"-like for floating point.
    static SFString number(double v);
    static SFString number(float v);
    static SFString number(int v);
    static SFString number(unsigned int v);

    SFString getFile() const;       ///< after the last '/'
    SFString getExtension() const;  ///< after the last '.'
    SFString getName() const;       ///< file part without its last extension
    SFString getPath() const;       ///< up to and including the last '/', "./" if none

    SFString lower() const;  ///< ASCII letters only
    SFString upper() const;  ///< ASCII letters only
};

/// Byte-wise order of the zero-terminated strings: the order of every name-keyed map.
struct ltSFString {
    bool operator()(SFString const& a, SFString const& b) const {
        return std::strcmp(a.c_str(), b.c_str()) < 0;
    }
};

}  // namespace Orvex

#endif
