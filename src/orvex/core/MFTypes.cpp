#include "orvex/core/MFTypes.h"

#include <charconv>
#include <cmath>

#include "orvex/core/detail/NumberScanner.h"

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

// Set while an ExactNumberText lives on this thread; read for every number written.
thread_local bool exactNumbers = false;

// to_chars with a precision is defined to match printf's "%.Ng"; without one it gives
// the shortest text that reads back to the same value.
void append(SFString& s, double v, int precision) {
    char buf[64];
    auto r = exactNumbers
                 ? std::to_chars(buf, buf + sizeof buf, v)
                 : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, precision);
    s.append(buf, static_cast<std::size_t>(r.ptr - buf));
}

void append(SFString& s, float v) {
    // The shortest number that reads back as an infinity: "inf" would read back as 0.
    if (std::isinf(v)) {
        s += v < 0 ? "-1e+39" : "1e+39";
        return;
    }
    if (exactNumbers) {
        // Shortest for the float itself: its double would need up to 17 digits.
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        s.append(buf, static_cast<std::size_t>(r.ptr - buf));
        return;
    }
    append(s, static_cast<double>(v), 6);
}

void append(SFString& s, int v) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    s.append(buf, static_cast<std::size_t>(r.ptr - buf));
}

void appendComponents(SFString& s, float const* c, int count) {
    for (int i = 0; i < count; ++i) {
        if (i != 0) s += ' ';
        append(s, c[i]);
    }
}

template <typename List, typename Element>
SFString joinElements(List const& list, char const* separator, Element appendOne) {
    SFString s;
    bool first = true;
    for (auto const& e : list) {
        if (!first) s += separator;
        first = false;
        appendOne(s, e);
    }
    return s;
}

void append(SFString& s, SFVec2f const& v) { appendComponents(s, &v.x, 2); }
void append(SFString& s, SFVec3f const& v) { appendComponents(s, &v.x, 3); }
void append(SFString& s, SFColor const& v) { appendComponents(s, &v.red, 3); }
void append(SFString& s, SFColorRGBA const& v) { appendComponents(s, &v.red, 4); }
void append(SFString& s, SFRotation const& v) { appendComponents(s, &v.x, 4); }

template <typename List>
SFString joinVectors(List const& list) {
    return joinElements(list, ", ", [](SFString& s, auto const& e) { append(s, e); });
}

// The text of one value: the text it has as an element of a list.
template <typename T, typename... Precision>
SFString valueText(T const& v, Precision... precision) {
    SFString s;
    append(s, v, precision...);
    return s;
}

}  // namespace

ExactNumberText::ExactNumberText() : previous_(exactNumbers) { exactNumbers = true; }

ExactNumberText::~ExactNumberText() { exactNumbers = previous_; }

bool ExactNumberText::isActive() { return exactNumbers; }

SFString toSFString(bool v) { return v ? "TRUE" : "FALSE"; }

SFString toSFString(int v) { return valueText(v); }
SFString toSFString(float v) { return valueText(v); }
SFString toSFString(double v) { return valueText(v, 6); }
SFString toSFString(SFVec2f const& v) { return valueText(v); }
SFString toSFString(SFVec3f const& v) { return valueText(v); }
SFString toSFString(SFColor const& v) { return valueText(v); }
SFString toSFString(SFColorRGBA const& v) { return valueText(v); }
SFString toSFString(SFRotation const& v) { return valueText(v); }

SFString toSFString(MFInt32 const& v) {
    return joinElements(v, " ", [](SFString& s, int e) { append(s, e); });
}

SFString toSFString(MFFloat const& v) {
    return joinElements(v, " ", [](SFString& s, float e) { append(s, e); });
}

SFString toSFString(MFDouble const& v) {
    return joinElements(v, " ", [](SFString& s, double e) { append(s, e, 15); });
}

SFString toSFString(MFVec2f const& v) { return joinVectors(v); }
SFString toSFString(MFVec3f const& v) { return joinVectors(v); }
SFString toSFString(MFColor const& v) { return joinVectors(v); }
SFString toSFString(MFColorRGBA const& v) { return joinVectors(v); }
SFString toSFString(MFRotation const& v) { return joinVectors(v); }

SFString toSFString(MFString const& v) {
    return joinElements(v, ", ", [](SFString& s, SFString const& e) {
        s += '"';
        s += e;
        s += '"';
    });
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
