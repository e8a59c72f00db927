#include "orvex/x3d/io/XercesFileElement.h"

#include <xercesc/util/XMLString.hpp>

namespace Orvex {

XercesFileElement::XercesFileElement(SFString const& name, xercesc::Attributes const& attributes)
    : name_(name), attributes_(attributes) {}

XercesFileElement::~XercesFileElement() = default;

SFString XercesFileElement::getName() const { return name_; }

SFString XercesFileElement::getAttribute(int index) const {
    if (index < 0 || static_cast<XMLSize_t>(index) >= attributes_.getLength()) return SFString();
    XMLCh const* value = attributes_.getValue(static_cast<XMLSize_t>(index));
    if (!value) return SFString();
    char* text = xercesc::XMLString::transcode(value);
    SFString result(text ? text : "");
    xercesc::XMLString::release(&text);
    return result;
}

int XercesFileElement::getIndexAttribute(SFString const& name) const {
    XMLCh* qname = xercesc::XMLString::transcode(name.c_str());
    int index = attributes_.getIndex(qname);
    xercesc::XMLString::release(&qname);
    return index;
}

}  // namespace Orvex
