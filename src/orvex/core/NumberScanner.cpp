#include "orvex/core/detail/NumberScanner.h"

#include <charconv>

#include "orvex/core/SFString.h"

namespace Orvex {

namespace {

// Character classes, looked up once per character on the hot path.
enum : unsigned char { kSeparator = 1, kDot = 2, kExponent = 4 };

struct CharTable {
    unsigned char cls[256] = {};
    unsigned char digit[256] = {};
    float scale[64] = {};  // 0.1, 0.1 * 0.1, ... each product rounded to float
    constexpr CharTable() {
        cls[static_cast<unsigned char>(' ')] = kSeparator;
        cls[static_cast<unsigned char>(',')] = kSeparator;
        cls[static_cast<unsigned char>('\t')] = kSeparator;
        cls[static_cast<unsigned char>('\n')] = kSeparator;
        cls[static_cast<unsigned char>('.')] = kDot;
        cls[static_cast<unsigned char>('e')] = kExponent;
        cls[static_cast<unsigned char>('E')] = kExponent;
        for (char c = '1'; c <= '9'; ++c)
            digit[static_cast<unsigned char>(c)] = static_cast<unsigned char>(c - '0');
        float f = 0.1f;
        for (float& sc : scale) {
            sc = f;
            f *= 0.1f;
        }
    }
};

constexpr CharTable table{};

inline unsigned char classOf(char c) { return table.cls[static_cast<unsigned char>(c)]; }
inline int digitValue(char c) { return table.digit[static_cast<unsigned char>(c)]; }

// Exponents beyond this only produce infinities or zeros; capping keeps the
// integer arithmetic defined on absurd input.
constexpr int maxExponent = 100000;

long double powerOfTen(int exponent) {
    bool negative = exponent < 0;
    unsigned int e = static_cast<unsigned int>(negative ? -exponent : exponent);
    long double result = 1.0L, base = 10.0L;
    while (e != 0) {
        if (e & 1u) result *= base;
        base *= base;
        e >>= 1;
    }
    return negative ? 1.0L / result : result;
}

}  // namespace

NumberScanner::NumberScanner(SFString const& text)
    : NumberScanner(text.data(), text.data() + text.size()) {}

NumberScanner::NumberScanner(char const* begin, char const* end)
    : cur_(begin), end_(end), end_flag_(false) {
    skipSeparators();
}

void NumberScanner::skipSeparators() {
    while (more() && classOf(*cur_) == kSeparator) ++cur_;
    end_flag_ = !more();
}

int NumberScanner::readExponentDigits() {
    int exponent = 0;
    while (more() && classOf(*cur_) != kSeparator) {
        if (exponent < maxExponent) exponent = exponent * 10 + digitValue(*cur_);
        ++cur_;
    }
    return exponent;
}

float NumberScanner::readFloat() {
    if (!more()) return 0.0f;
    bool negative = false;
    if (*cur_ == '-') {
        negative = true;
        ++cur_;
    } else if (*cur_ == '+') {
        ++cur_;
    }
    // Integer digits: below 2^24 a float holds every integer exactly, so
    // accumulating the first seven digits as an integer gives the same value.
    unsigned int whole = 0;
    int digits = 0;
    while (more() && digits < 7 && !(classOf(*cur_) & (kSeparator | kDot | kExponent))) {
        whole = whole * 10u + static_cast<unsigned int>(digitValue(*cur_));
        ++cur_;
        ++digits;
    }
    float value = static_cast<float>(whole);
    while (more() && !(classOf(*cur_) & (kSeparator | kDot | kExponent))) {
        value = value * 10.0f + static_cast<float>(digitValue(*cur_));
        ++cur_;
    }
    if (more() && *cur_ == '.') {
        float scale = 0.1f;
        int k = 0;
        for (++cur_; more() && !(classOf(*cur_) & (kSeparator | kExponent)); ++cur_) {
            value += static_cast<float>(digitValue(*cur_)) * scale;
            ++k;
            scale = k < 64 ? table.scale[k] : scale * 0.1f;
        }
    }
    if (more() && (*cur_ == 'e' || *cur_ == 'E')) {
        ++cur_;
        bool negativeExponent = false;
        if (more() && *cur_ == '-') {
            negativeExponent = true;
            ++cur_;
        } else if (more() && *cur_ == '+') {
            ++cur_;
        }
        int exponent = readExponentDigits();
        value = static_cast<float>(value * powerOfTen(negativeExponent ? -exponent : exponent));
    }
    if (negative) value = -value;
    skipSeparators();
    return value;
}

int NumberScanner::readInt() {
    if (!more()) return 0;
    bool negative = false;
    if (*cur_ == '-') {
        negative = true;
        ++cur_;
    } else if (*cur_ == '+') {
        ++cur_;
    }
    // Unsigned arithmetic wraps instead of overflowing on over-long digit runs.
    unsigned int value = 0;
    while (more() && !(classOf(*cur_) & (kSeparator | kDot | kExponent))) {
        value = value * 10u + static_cast<unsigned int>(digitValue(*cur_));
        ++cur_;
    }
    // A fraction is dropped; stopping on the '.' would never let the reader advance.
    if (more() && *cur_ == '.') {
        ++cur_;
        while (more() && !(classOf(*cur_) & (kSeparator | kExponent))) ++cur_;
    }
    if (more() && (*cur_ == 'e' || *cur_ == 'E')) {
        ++cur_;
        if (more() && *cur_ == '+') ++cur_;
        int exponent = readExponentDigits();
        long double scaled = static_cast<long double>(value) * powerOfTen(exponent);
        // Out-of-range results saturate rather than convert with undefined behaviour.
        value = scaled >= 4294967295.0L ? 4294967295u : static_cast<unsigned int>(scaled);
    }
    if (negative) value = 0u - value;
    skipSeparators();
    return static_cast<int>(value);
}

char const* NumberScanner::tokenEnd() const {
    char const* p = cur_;
    while (p != end_ && classOf(*p) != kSeparator) ++p;
    return p;
}

double NumberScanner::readDouble() {
    if (!more()) return 0.0;
    char const* stop = tokenEnd();
    char const* start = cur_;
    if (*start == '+') ++start;
    double value = 0.0;
    // The longest valid prefix counts; a token that is no number reads as 0.
    if (std::from_chars(start, stop, value).ec != std::errc()) value = 0.0;
    cur_ = stop;
    skipSeparators();
    return value;
}

bool NumberScanner::readBool() {
    if (!more()) return false;
    char const* stop = tokenEnd();
    SFString word(cur_, static_cast<std::size_t>(stop - cur_));
    cur_ = stop;
    skipSeparators();
    return word.upper() == "TRUE";
}

}  // namespace Orvex
