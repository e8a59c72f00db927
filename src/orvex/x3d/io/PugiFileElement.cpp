#include "orvex/x3d/io/PugiFileElement.h"

#include <cstring>

namespace Orvex {

namespace {

// Appends code point `c` as UTF-8.
void appendUtf8(SFString& out, unsigned long c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The characters XML allows.
bool allowed(unsigned long c) {
    if (c < 0x20) return c == 0x9 || c == 0xA || c == 0xD;
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    return c <= 0x10FFFF && c != 0xFFFE && c != 0xFFFF;
}

// Reads a character reference after "&#" up to its ';'; false when malformed.
bool readCharacterReference(char const*& p, unsigned long& c) {
    bool hex = *p == 'x';
    if (hex) ++p;
    c = 0;
    char const* digits = p;
    for (;; ++p) {
        unsigned d;
        if (*p >= '0' && *p <= '9')
            d = static_cast<unsigned>(*p - '0');
        else if (hex && *p >= 'a' && *p <= 'f')
            d = static_cast<unsigned>(*p - 'a' + 10);
        else if (hex && *p >= 'A' && *p <= 'F')
            d = static_cast<unsigned>(*p - 'A' + 10);
        else
            break;
        c = c * (hex ? 16 : 10) + d;
        if (c > 0x10FFFF) return false;
    }
    if (p == digits || *p != ';') return false;
    ++p;
    return allowed(c);
}

}  // namespace

bool PugiFileElement::expandReferences(char const* text, SFString& out) {
    out.clear();
    static char const* const names[] = {"lt;", "gt;", "amp;", "apos;", "quot;"};
    static char const values[] = {'<', '>', '&', '\'', '"'};
    for (char const* p = text; *p;) {
        char const* amp = std::strchr(p, '&');
        if (!amp) {
            out.append(p);
            break;
        }
        out.append(p, static_cast<std::size_t>(amp - p));
        p = amp + 1;
        if (*p == '#') {
            ++p;
            unsigned long c;
            if (!readCharacterReference(p, c)) return false;
            appendUtf8(out, c);
            continue;
        }
        bool known = false;
        for (int i = 0; i < 5 && !known; ++i) {
            std::size_t n = std::strlen(names[i]);
            if (std::strncmp(p, names[i], n) == 0) {
                out += values[i];
                p += n;
                known = true;
            }
        }
        if (!known) return false;
    }
    return true;
}

PugiFileElement::~PugiFileElement() = default;

SFString PugiFileElement::getName() const { return name_; }

SFString PugiFileElement::getAttribute(int index) const {
    if (index < 0 || index >= count_) return SFString();
    Attribute const& a = attributes_[index];
    if (!a.references) return a.value;
    SFString value;
    // Checked when the document was read; a malformed reference cannot reach here.
    expandReferences(a.value, value);
    return value;
}

char const* PugiFileElement::getAttributeText8(int index) const {
    if (index < 0 || index >= count_ || attributes_[index].references) return nullptr;
    return attributes_[index].value;
}

SFString PugiFileElement::getAttributeName(int index) const {
    if (index < 0 || index >= count_) return SFString();
    return attributes_[index].name;
}

int PugiFileElement::getIndexAttribute(SFString const& name) const {
    return findAttribute(name.c_str());
}

int PugiFileElement::findAttribute(char const* name) const {
    if ((initials_ & initialBit(name)) == 0) return -1;
    // Most names differ in the first byte.
    for (int i = 0; i < count_; ++i) {
        char const* n = attributes_[i].name;
        if (n[0] == name[0] && std::strcmp(n, name) == 0) return i;
    }
    return -1;
}

}  // namespace Orvex
