#include "orvex/x3d/io/PugiFileElement.h"

#include <climits>
#include <cstring>
#include <pugixml.hpp>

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

PugiFileElement::PugiFileElement(pugi::xml_node_struct* node) : node_(node) {}

PugiFileElement::PugiFileElement(PugiFileElement const& other)
    : X3DFileElement(other), node_(other.node_) {}

PugiFileElement::~PugiFileElement() = default;

SFString PugiFileElement::getName() const { return pugi::xml_node(node_).name(); }

void PugiFileElement::cacheAttributes() const {
    int n = 0;
    for (pugi::xml_attribute a = pugi::xml_node(node_).first_attribute(); a;
         a = a.next_attribute()) {
        if (n < cachedAttributes) attributes_[n] = a.internal_object();
        if (n == INT_MAX) break;
        ++n;
    }
    count_ = n;
}

pugi::xml_attribute_struct* PugiFileElement::attributeAt(int index) const {
    if (count_ < 0) cacheAttributes();
    if (index < 0 || index >= count_) return nullptr;
    if (index < cachedAttributes) return attributes_[index];
    pugi::xml_attribute a = pugi::xml_node(node_).first_attribute();
    for (int i = 0; i < index; ++i) a = a.next_attribute();
    return a.internal_object();
}

SFString PugiFileElement::getAttribute(int index) const {
    pugi::xml_attribute_struct* a = attributeAt(index);
    if (!a) return SFString();
    char const* raw = pugi::xml_attribute(a).value();
    if (!std::strchr(raw, '&')) return raw;
    SFString value;
    // Checked when the document was read; a malformed reference cannot reach here.
    expandReferences(raw, value);
    return value;
}

char const* PugiFileElement::getAttributeText8(int index) const {
    pugi::xml_attribute_struct* a = attributeAt(index);
    if (!a) return nullptr;
    char const* raw = pugi::xml_attribute(a).value();
    return std::strchr(raw, '&') ? nullptr : raw;
}

int PugiFileElement::getIndexAttribute(SFString const& name) const {
    return findAttribute(name.c_str());
}

int PugiFileElement::findAttribute(char const* name) const {
    int i = 0;
    for (pugi::xml_attribute a = pugi::xml_node(node_).first_attribute(); a && i < INT_MAX;
         a = a.next_attribute(), ++i)
        if (std::strcmp(a.name(), name) == 0) return i;
    return -1;
}

}  // namespace Orvex
