#ifndef ORVEX_X3D_DETAIL_FIELDS_H
#define ORVEX_X3D_DETAIL_FIELDS_H

// Typed helpers that read node fields from file elements and append them as
// attribute text, so that every node class states each of its fields once.

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

#include "orvex/core/MFTypes.h"
#include "orvex/core/SFString.h"
#include "orvex/core/SFTypes.h"
#include "orvex/core/detail/NumberScanner.h"
#include "orvex/core/detail/NumberText.h"
#include "orvex/x3d/X3DFileElement.h"

namespace Orvex {
namespace X3D {
namespace detail {

// Conversions of attribute text into field values.
inline void fromText(SFString const& t, bool& v) { v = t.upper() == "TRUE"; }
inline void fromText(SFString const& t, int& v) { v = t.toInt(); }
inline void fromText(SFString const& t, float& v) { v = t.toFloat(); }
inline void fromText(SFString const& t, SFString& v) { v = t; }
template <typename T>
void fromText(SFString const& t, T& v) {
    v = T(t);
}

// Values of N float components, built from the components in order.
template <typename T, int N>
T fromComponents(float const* c) {
    if constexpr (N == 2)
        return T(c[0], c[1]);
    else if constexpr (N == 3)
        return T(c[0], c[1], c[2]);
    else
        return T(c[0], c[1], c[2], c[3]);
}

// The stream-read vectors: the usual plain numbers without building a stream each time.
template <typename T, int N>
void fromStreamText(SFString const& t, T& v) {
    float c[N];
    if (readStreamFloats(t.data(), t.data() + t.size(), c, N))
        v = fromComponents<T, N>(c);
    else
        v = T(t);
}
inline void fromText(SFString const& t, SFVec2f& v) { fromStreamText<SFVec2f, 2>(t, v); }
inline void fromText(SFString const& t, SFVec3f& v) { fromStreamText<SFVec3f, 3>(t, v); }
inline void fromText(SFString const& t, SFPoint3f& v) { fromStreamText<SFPoint3f, 3>(t, v); }

// Attribute `index` of `e` into a field value.
template <typename T>
void fromElement(X3DFileElement const* e, int index, T& v) {
    fromText(e->getAttribute(index), v);
}

// Vectors and colours are read from the element's own text when it offers it, without a
// converted copy; text that is not the simple case is read once converted.
template <typename T, int N>
void fromStreamElement(X3DFileElement const* e, int index, T& v) {
    float c[N];
    if (readStreamFloats(e->getAttributeText16(index), c, N))
        v = fromComponents<T, N>(c);
    else
        fromText(e->getAttribute(index), v);
}
template <typename T, int N>
void fromScannedElement(X3DFileElement const* e, int index, T& v) {
    float c[N];
    if (readAsciiFloats(e->getAttributeText16(index), c, N))
        v = fromComponents<T, N>(c);
    else
        fromText(e->getAttribute(index), v);
}
inline void fromElement(X3DFileElement const* e, int i, SFVec2f& v) {
    fromStreamElement<SFVec2f, 2>(e, i, v);
}
inline void fromElement(X3DFileElement const* e, int i, SFVec3f& v) {
    fromStreamElement<SFVec3f, 3>(e, i, v);
}
inline void fromElement(X3DFileElement const* e, int i, SFPoint3f& v) {
    fromStreamElement<SFPoint3f, 3>(e, i, v);
}
inline void fromElement(X3DFileElement const* e, int i, SFColor& v) {
    fromScannedElement<SFColor, 3>(e, i, v);
}
inline void fromElement(X3DFileElement const* e, int i, SFColorRGBA& v) {
    fromScannedElement<SFColorRGBA, 4>(e, i, v);
}
inline void fromElement(X3DFileElement const* e, int i, SFRotation& v) {
    fromScannedElement<SFRotation, 4>(e, i, v);
}

// Number lists, megabytes long in big meshes, are read from the element's own text in
// place when it offers 8-bit text or plain ASCII; any other text is read once converted.
template <typename List>
void fromListElement(X3DFileElement const* e, int index, List& v) {
    List list;
    if (char const* text = e->getAttributeText8(index)) {
        readList(text, text + std::strlen(text), list);
        v = std::move(list);
    } else if (readAsciiList(e->getAttributeText16(index), list))
        v = std::move(list);
    else
        fromText(e->getAttribute(index), v);
}
inline void fromElement(X3DFileElement const* e, int i, MFInt32& v) { fromListElement(e, i, v); }
inline void fromElement(X3DFileElement const* e, int i, MFFloat& v) { fromListElement(e, i, v); }
inline void fromElement(X3DFileElement const* e, int i, MFVec2f& v) { fromListElement(e, i, v); }
inline void fromElement(X3DFileElement const* e, int i, MFVec3f& v) { fromListElement(e, i, v); }
inline void fromElement(X3DFileElement const* e, int i, MFColor& v) { fromListElement(e, i, v); }
inline void fromElement(X3DFileElement const* e, int i, MFColorRGBA& v) {
    fromListElement(e, i, v);
}
inline void fromElement(X3DFileElement const* e, int i, MFRotation& v) { fromListElement(e, i, v); }

/// Reads attribute `name` into `value`; returns false and keeps the value when absent.
template <typename T>
bool readAttribute(X3DFileElement const* e, char const* name, T& value) {
    int index = e->findAttribute(name);
    if (index == -1) return false;
    fromElement(e, index, value);
    return true;
}

/// Ends an index array with -1, so that every face or polyline, the last included, is
/// closed. An empty array becomes {-1}, or stays empty with `keepEmpty`.
inline void terminateIndexList(MFInt32& index, bool keepEmpty = false) {
    if (index.empty() ? !keepEmpty : index.back() != -1) index.push_back(-1);
}

/// Reads a url list: the quoted form, or else one unquoted url (url="a.jpg", which
/// X3D browsers accept too) as a list of one element, without its surrounding blanks.
inline bool readUrl(X3DFileElement const* e, char const* name, MFString& value) {
    int index = e->findAttribute(name);
    if (index == -1) return false;
    SFString text = e->getAttribute(index);
    if (text.find('"') != SFString::npos) {
        value = MFString(text);
        return true;
    }
    char const* blanks = " \t\n\r,";
    std::size_t first = text.find_first_not_of(blanks);
    value.clear();
    if (first != SFString::npos)
        value.push_back(text.substr(first, text.find_last_not_of(blanks) - first + 1));
    return true;
}

// Text forms of field values in attributes.
inline SFString textOf(bool v) { return toSFString(v); }
inline SFString textOf(SFString const& v) { return v; }
template <typename T>
SFString textOf(T const& v) {
    return toSFString(v);
}

/// Appends `text` as attribute content that an XML parser reads back unchanged: the
/// markup characters and both quotes as entities; tab, line feed and carriage return
/// as character references, since a parser turns literal ones into blanks.
inline void appendEscaped(SFString& s, SFString const& text) {
    for (char c : text) {
        switch (c) {
            case '&':
                s += "&amp;";
                break;
            case '<':
                s += "&lt;";
                break;
            case '>':
                s += "&gt;";
                break;
            case '"':
                s += "&quot;";
                break;
            case '\'':
                s += "&apos;";
                break;
            case '\t':
                s += "&#9;";
                break;
            case '\n':
                s += "&#10;";
                break;
            case '\r':
                s += "&#13;";
                break;
            default:
                s += c;
        }
    }
}

/// Appends ` name="text"`, the text escaped.
inline void writeItem(SFString& s, char const* name, SFString const& text) {
    s += ' ';
    s += name;
    s += "=\"";
    appendEscaped(s, text);
    s += '"';
}

// Whether a field's text is numbers only, which need no escaping: such values are
// formatted straight into the line, without a string of their own.
template <typename T>
constexpr bool isNumberText =
    std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, double> ||
    std::is_same_v<T, SFVec2f> || std::is_same_v<T, SFVec3f> || std::is_same_v<T, SFColor> ||
    std::is_same_v<T, SFColorRGBA> || std::is_same_v<T, SFRotation> || std::is_same_v<T, MFInt32> ||
    std::is_same_v<T, MFFloat> || std::is_same_v<T, MFDouble> || std::is_same_v<T, MFVec2f> ||
    std::is_same_v<T, MFVec3f> || std::is_same_v<T, MFColor> || std::is_same_v<T, MFColorRGBA> ||
    std::is_same_v<T, MFRotation>;

/// Appends the value's text as attribute content, escaped where it needs it.
template <typename T>
void appendValue(SFString& s, T const& value) {
    if constexpr (isNumberText<T>)
        Orvex::detail::appendText(s, value);
    else
        appendEscaped(s, textOf(value));
}

/// Appends ` name="value"`, the value's text escaped where it needs it.
template <typename T>
void writeValue(SFString& s, char const* name, T const& value) {
    s += ' ';
    s += name;
    s += "=\"";
    appendValue(s, value);
    s += '"';
}

/// Appends ` name="value"` when the value differs from its default.
template <typename T>
void writeAttribute(SFString& s, char const* name, T const& value, T const& def) {
    if (value != def) writeValue(s, name, value);
}

/// Appends ` name="value"` for a list that is not empty.
template <typename T>
void writeList(SFString& s, char const* name, T const& value) {
    if (!value.empty()) writeValue(s, name, value);
}

/// A boolean that defaults to true: appends ` name="FALSE"` only when false.
inline void writeFalse(SFString& s, char const* name, bool value) {
    if (!value) writeItem(s, name, "FALSE");
}

/// The spaced form ` name = "value"` when the value differs from its default.
template <typename T>
void writeSpacedAttribute(SFString& s, char const* name, T const& value, T const& def) {
    if (value != def) {
        s += ' ';
        s += name;
        s += " = \"";
        appendValue(s, value);
        s += '"';
    }
}

/// A url list in single quotes: ` url='"a", "b"'`, when not empty. The quotes of the
/// list stay literal and each element is escaped. An element holding a double quote, a
/// tab or a line feed still cannot be read back whole: the list reader ends an element
/// at each of them.
inline void writeUrl(SFString& s, char const* name, MFString const& urls) {
    if (urls.empty()) return;
    s += ' ';
    s += name;
    s += "='";
    for (std::size_t i = 0; i < urls.size(); ++i) {
        if (i != 0) s += ", ";
        s += '"';
        appendEscaped(s, urls[i]);
        s += '"';
    }
    s += '\'';
}

// A string list as X3D writes it in XML: each string in double quotes, where \" stands
// for a quote and \\ for a backslash. Any other backslash is kept as written, so that a
// Windows path in a string survives a round trip. Text without any quote is one string.
inline void readStringList(X3DFileElement const* e, char const* name, MFString& value) {
    int const index = e->findAttribute(name);
    if (index == -1) return;
    SFString const text = e->getAttribute(index);
    value.clear();
    if (text.find('"') == SFString::npos) {
        char const* blanks = " \t\n\r";
        std::size_t const first = text.find_first_not_of(blanks);
        if (first != SFString::npos)
            value.push_back(text.substr(first, text.find_last_not_of(blanks) - first + 1));
        return;
    }
    std::size_t i = 0;
    std::size_t const n = text.size();
    while (i < n) {
        if (text[i++] != '"') continue;
        SFString one;
        while (i < n && text[i] != '"') {
            if (text[i] == '\\' && i + 1 < n && (text[i + 1] == '"' || text[i + 1] == '\\')) ++i;
            one += text[i++];
        }
        ++i;  // the closing quote
        value.push_back(one);
    }
}

/// The single-quoted form, so that the double quotes around each string stay literal;
/// left out when the list holds just `single` (or is empty, with no `single`). An empty
/// list of a field whose default is not empty is written as such, so that it reads back
/// empty.
inline void writeStringList(SFString& s, char const* name, MFString const& value,
                            char const* single = nullptr) {
    if (single && value.size() == 1 && value[0] == single) return;
    if (value.empty() && !single) return;
    s += ' ';
    s += name;
    s += "='";
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (i != 0) s += ", ";
        SFString one;
        SFString const& v = value[i];
        for (std::size_t k = 0; k < v.size(); ++k) {
            // A backslash needs its escape only where the reader would take it for one.
            bool const ambiguous =
                v[k] == '\\' && (k + 1 == v.size() || v[k + 1] == '"' || v[k + 1] == '\\');
            if (v[k] == '"' || ambiguous) one += '\\';
            one += v[k];
        }
        s += '"';
        appendEscaped(s, one);
        s += '"';
    }
    s += '\'';
}

}  // namespace detail
}  // namespace X3D
}  // namespace Orvex

#endif
