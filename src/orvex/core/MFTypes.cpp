#include "orvex/core/MFTypes.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "orvex/core/detail/NumberScanner.h"
#include "orvex/core/detail/NumberText.h"

namespace Orvex {

// Reading

MFBool::MFBool(SFString const& text) {
    NumberScanner s(text);
    while (!s.atEnd()) push_back(s.readBool());
}

MFInt32::MFInt32(SFString const& text) { readList(text.data(), text.data() + text.size(), *this); }

MFFloat::MFFloat(SFString const& text) { readList(text.data(), text.data() + text.size(), *this); }

MFDouble::MFDouble(SFString const& text) {
    NumberScanner s(text);
    while (!s.atEnd()) push_back(s.readDouble());
}

MFVec2f::MFVec2f(SFString const& text) { readList(text.data(), text.data() + text.size(), *this); }

MFVec3f::MFVec3f(SFString const& text) { readList(text.data(), text.data() + text.size(), *this); }

MFVec2d::MFVec2d(SFString const& text) {
    NumberScanner s(text);
    while (!s.atEnd()) {
        double x = s.readDouble();
        double y = s.readDouble();
        emplace_back(x, y);
    }
}

MFVec3d::MFVec3d(SFString const& text) {
    NumberScanner s(text);
    while (!s.atEnd()) {
        double x = s.readDouble();
        double y = s.readDouble();
        double z = s.readDouble();
        emplace_back(x, y, z);
    }
}

MFColor::MFColor(SFString const& text) { readList(text.data(), text.data() + text.size(), *this); }

MFColor::operator MFColorRGBA() const {
    MFColorRGBA result;
    result.reserve(size());
    for (SFColor const& c : *this) result.push_back(c);
    return result;
}

MFColorRGBA::MFColorRGBA(SFString const& text) {
    readList(text.data(), text.data() + text.size(), *this);
}

MFRotation::MFRotation(SFString const& text) {
    readList(text.data(), text.data() + text.size(), *this);
}

MFString::MFString(SFString const& text) {
    std::size_t i = 0, n = text.size();
    while (i < n) {
        if (text[i] != '"') {
            ++i;
            continue;
        }
        std::size_t start = ++i;
        while (i < n && text[i] != '"' && text[i] != '\t' && text[i] != '\n') ++i;
        push_back(SFString(text.data() + start, i - start));
        if (i < n) ++i;  // step over the character that closed the string
    }
}

// Writing

namespace {

// Set while an ExactNumberText lives on this thread; read once per value or list written.
thread_local bool exactNumbers = false;

// Room for any one number with its separator: a float's shortest text is at most 15
// characters ("-1.17549435e-38"), a double's 24, an int's 11.
constexpr std::ptrdiff_t numberRoom = 32;
// Lists longer than this reserve their text's bound at once: a big mesh's array then grows
// its string once, and the pages the bound leaves unused are never touched.
constexpr std::size_t reserveFrom = 4096;

// Formats numbers into a small buffer and moves them into the string a buffer at a time,
// instead of growing the string once per number. The exact flag is read once.
class TextBuffer {
  public:
    TextBuffer(SFString& s, std::size_t bound) : s_(s), exact_(exactNumbers) {
        if (bound >= reserveFrom) s.reserve(s.size() + bound);
    }
    TextBuffer(TextBuffer const&) = delete;
    TextBuffer& operator=(TextBuffer const&) = delete;
    ~TextBuffer() { flush(); }

    void put(char c) {
        room();
        *p_++ = c;
    }
    void put(char const* text, std::size_t n) {
        room();
        std::memcpy(p_, text, n);
        p_ += n;
    }

    void number(int v) {
        room();
        p_ = std::to_chars(p_, end_, v).ptr;
    }

    void number(float v) {
        room();
        // The shortest number that reads back as an infinity: "inf" would read back as 0.
        if (std::isinf(v)) {
            put(v < 0 ? "-1e+39" : "1e+39", v < 0 ? 6 : 5);
        } else if (exact_) {
            // Shortest for the float itself: its double would need up to 17 digits.
            p_ = std::to_chars(p_, end_, v).ptr;
        } else {
            p_ = std::to_chars(p_, end_, static_cast<double>(v), std::chars_format::general, 6).ptr;
        }
    }

    // to_chars with a precision is defined to match printf's "%.Ng"; without one it gives
    // the shortest text that reads back to the same value.
    void number(double v, int precision) {
        room();
        p_ = exact_ ? std::to_chars(p_, end_, v).ptr
                    : std::to_chars(p_, end_, v, std::chars_format::general, precision).ptr;
    }

  private:
    void room() {
        if (end_ - p_ < numberRoom) flush();
    }
    void flush() {
        s_.append(buffer_, static_cast<std::size_t>(p_ - buffer_));
        p_ = buffer_;
    }

    SFString& s_;
    bool const exact_;
    char buffer_[4096];
    char* p_ = buffer_;
    char* const end_ = buffer_ + sizeof buffer_;
};

// The bounds of the texts, separators included.
constexpr std::size_t intBound = 12;
constexpr std::size_t floatBound = 16;
constexpr std::size_t doubleBound = 25;

template <int N>
void putComponents(TextBuffer& b, float const* c) {
    for (int i = 0; i < N; ++i) {
        if (i != 0) b.put(' ');
        b.number(c[i]);
    }
}

// Vector lists: components separated by a blank, elements by ", ".
template <int N, typename List, typename Components>
void appendVectors(SFString& s, List const& list, Components components) {
    TextBuffer b(s, list.size() * (N * floatBound + 2));
    bool first = true;
    for (auto const& e : list) {
        if (!first) b.put(", ", 2);
        first = false;
        putComponents<N>(b, components(e));
    }
}

template <typename List, typename Put>
void appendJoined(SFString& s, List const& list, std::size_t bound, Put putOne) {
    TextBuffer b(s, list.size() * bound);
    bool first = true;
    for (auto const& e : list) {
        if (!first) b.put(' ');
        first = false;
        putOne(b, e);
    }
}

template <int N>
void appendComponents(SFString& s, float const* c) {
    TextBuffer b(s, 0);
    putComponents<N>(b, c);
}

template <typename T>
SFString textOf(T const& v) {
    SFString s;
    detail::appendText(s, v);
    return s;
}

}  // namespace

namespace detail {

void appendText(SFString& s, int v) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    s.append(buf, static_cast<std::size_t>(r.ptr - buf));
}

void appendText(SFString& s, float v) { appendComponents<1>(s, &v); }

void appendText(SFString& s, double v) {
    TextBuffer b(s, 0);
    b.number(v, 6);
}

void appendText(SFString& s, SFVec2f const& v) { appendComponents<2>(s, &v.x); }
void appendText(SFString& s, SFVec3f const& v) { appendComponents<3>(s, &v.x); }
void appendText(SFString& s, SFColor const& v) { appendComponents<3>(s, &v.red); }
void appendText(SFString& s, SFColorRGBA const& v) { appendComponents<4>(s, &v.red); }
void appendText(SFString& s, SFRotation const& v) { appendComponents<4>(s, &v.x); }

void appendText(SFString& s, MFInt32 const& v) {
    appendJoined(s, v, intBound, [](TextBuffer& b, int e) { b.number(e); });
}

void appendText(SFString& s, MFFloat const& v) {
    appendJoined(s, v, floatBound, [](TextBuffer& b, float e) { b.number(e); });
}

void appendText(SFString& s, MFDouble const& v) {
    appendJoined(s, v, doubleBound, [](TextBuffer& b, double e) { b.number(e, 15); });
}

void appendText(SFString& s, MFVec2f const& v) {
    appendVectors<2>(s, v, [](SFVec2f const& e) { return &e.x; });
}
void appendText(SFString& s, MFVec3f const& v) {
    appendVectors<3>(s, v, [](SFVec3f const& e) { return &e.x; });
}
void appendText(SFString& s, MFColor const& v) {
    appendVectors<3>(s, v, [](SFColor const& e) { return &e.red; });
}
void appendText(SFString& s, MFColorRGBA const& v) {
    appendVectors<4>(s, v, [](SFColorRGBA const& e) { return &e.red; });
}
void appendText(SFString& s, MFRotation const& v) {
    appendVectors<4>(s, v, [](SFRotation const& e) { return &e.x; });
}

}  // namespace detail

ExactNumberText::ExactNumberText() : previous_(exactNumbers) { exactNumbers = true; }

ExactNumberText::~ExactNumberText() { exactNumbers = previous_; }

bool ExactNumberText::isActive() { return exactNumbers; }

SFString toSFString(bool v) { return v ? "TRUE" : "FALSE"; }

SFString toSFString(int v) { return textOf(v); }
SFString toSFString(float v) { return textOf(v); }
SFString toSFString(double v) { return textOf(v); }
SFString toSFString(SFVec2f const& v) { return textOf(v); }
SFString toSFString(SFVec3f const& v) { return textOf(v); }
SFString toSFString(SFColor const& v) { return textOf(v); }
SFString toSFString(SFColorRGBA const& v) { return textOf(v); }
SFString toSFString(SFRotation const& v) { return textOf(v); }
SFString toSFString(MFInt32 const& v) { return textOf(v); }
SFString toSFString(MFFloat const& v) { return textOf(v); }
SFString toSFString(MFDouble const& v) { return textOf(v); }
SFString toSFString(MFVec2f const& v) { return textOf(v); }
SFString toSFString(MFVec3f const& v) { return textOf(v); }
SFString toSFString(MFColor const& v) { return textOf(v); }
SFString toSFString(MFColorRGBA const& v) { return textOf(v); }
SFString toSFString(MFRotation const& v) { return textOf(v); }

SFString toSFString(MFString const& v) {
    SFString s;
    bool first = true;
    for (SFString const& e : v) {
        if (!first) s += ", ";
        first = false;
        s += '"';
        s += e;
        s += '"';
    }
    return s;
}

SFString toSFString(SFString const& def, SFString const& use) {
    SFString s;
    if (!def.empty()) s += " DEF=\"" + def + "\"";
    if (!use.empty()) s += " USE=\"" + use + "\"";
    return s;
}

// Stream output

namespace {

template <typename List>
std::ostream& streamJoined(std::ostream& o, List const& list, char const* separator) {
    bool first = true;
    for (auto const& e : list) {
        if (!first) o << separator;
        first = false;
        o << e;
    }
    return o;
}

}  // namespace

std::ostream& operator<<(std::ostream& o, MFBool const& v) {
    for (std::size_t i = 0; i < v.size(); ++i) {
        o << (v[i] ? "TRUE" : "FALSE");
        if (i + 1 < v.size()) o << ", ";
    }
    return o;
}

std::ostream& operator<<(std::ostream& o, MFInt32 const& v) { return streamJoined(o, v, " "); }
std::ostream& operator<<(std::ostream& o, MFFloat const& v) { return streamJoined(o, v, " "); }
std::ostream& operator<<(std::ostream& o, MFDouble const& v) { return streamJoined(o, v, " "); }
std::ostream& operator<<(std::ostream& o, MFString const& v) {
    bool first = true;
    for (SFString const& e : v) {
        if (!first) o << " ";
        first = false;
        o << static_cast<std::string const&>(e);
    }
    return o;
}
std::ostream& operator<<(std::ostream& o, MFVec2f const& v) { return streamJoined(o, v, ", "); }
std::ostream& operator<<(std::ostream& o, MFVec3f const& v) { return streamJoined(o, v, ", "); }
std::ostream& operator<<(std::ostream& o, MFVec2d const& v) { return streamJoined(o, v, ", "); }
std::ostream& operator<<(std::ostream& o, MFVec3d const& v) { return streamJoined(o, v, ", "); }
std::ostream& operator<<(std::ostream& o, MFColor const& v) { return streamJoined(o, v, ", "); }
std::ostream& operator<<(std::ostream& o, MFColorRGBA const& v) { return streamJoined(o, v, ", "); }
std::ostream& operator<<(std::ostream& o, MFRotation const& v) { return streamJoined(o, v, ", "); }

}  // namespace Orvex
