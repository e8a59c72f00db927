#include "orvex/x3d/io/XercesFileElement.h"

#include <climits>
#include <type_traits>
#include <xercesc/util/XMLString.hpp>

namespace Orvex {

static_assert(std::is_same<XMLCh, char16_t>::value, "the parser's text is 16-bit code units");

namespace {

enum class Match { no, yes, notAscii };

// Compares as the parser compares names once the name is widened. A difference in the
// ASCII part decides alone: conversion keeps ASCII as it is, character for character.
Match compareAscii(XMLCh const* a, char const* b) {
    for (;; ++a, ++b) {
        auto c = static_cast<unsigned char>(*b);
        if (c >= 0x80) return Match::notAscii;
        if (*a != c) return Match::no;
        if (c == 0) return Match::yes;
    }
}

}  // namespace

XercesFileElement::XercesFileElement(SFString const& name, xercesc::Attributes const& attributes)
    : name_(name), attributes_(attributes) {}

XercesFileElement::~XercesFileElement() = default;

SFString XercesFileElement::toLocal(XMLCh const* text) {
    if (!text) return SFString();
    unsigned int all = 0;
    XMLCh const* end = text;
    for (; *end != 0; ++end) all |= *end;
    if (all < 0x80u) {
        SFString s(static_cast<std::size_t>(end - text), '\0');
        for (char& c : s) c = static_cast<char>(*text++);
        return s;
    }
    char* converted = xercesc::XMLString::transcode(text);
    SFString s(converted ? converted : "");
    xercesc::XMLString::release(&converted);
    return s;
}

SFString XercesFileElement::getName() const { return name_; }

SFString XercesFileElement::getAttribute(int index) const {
    return toLocal(getAttributeText16(index));
}

char16_t const* XercesFileElement::getAttributeText16(int index) const {
    if (index < 0 || static_cast<XMLSize_t>(index) >= attributes_.getLength()) return nullptr;
    return attributes_.getValue(static_cast<XMLSize_t>(index));
}

int XercesFileElement::getNumberOfAttributes() const {
    if (count_ < 0) cacheNames();
    return count_;
}

SFString XercesFileElement::getAttributeName(int index) const {
    if (index < 0 || index >= getNumberOfAttributes()) return SFString();
    return toLocal(attributes_.getQName(static_cast<XMLSize_t>(index)));
}

void XercesFileElement::cacheNames() const {
    XMLSize_t n = attributes_.getLength();
    count_ = n > static_cast<XMLSize_t>(INT_MAX) ? INT_MAX : static_cast<int>(n);
    for (int i = 0; i < count_ && i < cachedNames; ++i)
        names_[i] = attributes_.getQName(static_cast<XMLSize_t>(i));
}

int XercesFileElement::getIndexAttribute(SFString const& name) const {
    return findAttribute(name.c_str());
}

int XercesFileElement::findAttribute(char const* name) const {
    // The attribute list's own search (getIndex), without transcoding the name.
    if (count_ < 0) cacheNames();
    for (int i = 0; i < count_; ++i) {
        XMLCh const* qname =
            i < cachedNames ? names_[i] : attributes_.getQName(static_cast<XMLSize_t>(i));
        Match m = compareAscii(qname, name);
        if (m == Match::yes) return i;
        if (m == Match::notAscii) return findConverted(name);
    }
    return -1;
}

int XercesFileElement::findConverted(char const* name) const {
    XMLCh* qname = xercesc::XMLString::transcode(name);
    int index = attributes_.getIndex(qname);
    xercesc::XMLString::release(&qname);
    return index;
}

}  // namespace Orvex
