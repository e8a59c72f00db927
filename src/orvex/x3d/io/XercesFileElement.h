#ifndef ORVEX_X3D_IO_XERCESFILEELEMENT_H
#define ORVEX_X3D_IO_XERCESFILEELEMENT_H

#include <xercesc/sax2/Attributes.hpp>

#include "orvex/x3d/X3DFileElement.h"

namespace Orvex {

namespace X3D {
class SAX2X3DHandler;
}

/// A file element over the SAX2 parser's attribute list. Lives only while the
/// parser's start-element callback runs, as the attribute list does.
class XercesFileElement : public X3DFileElement {
  public:
    SFString getName() const override;
    /// The attribute's value transcoded to the local code page.
    SFString getAttribute(int index) const override;
    int getIndexAttribute(SFString const& name) const override;
    int findAttribute(char const* name) const override;
    /// The parser's own text of the attribute's value.
    char16_t const* getAttributeText16(int index) const override;
    int getNumberOfAttributes() const override;
    SFString getAttributeName(int index) const override;

    /// The copy looks the attribute names up again when asked.
    XercesFileElement(XercesFileElement const& other)
        : X3DFileElement(other), name_(other.name_), attributes_(other.attributes_) {}

    /// Parser text in the local code page (empty for null). ASCII, the usual content of
    /// X3D files, is the same in the ASCII-based code pages and is copied across directly.
    static SFString toLocal(XMLCh const* text);

  private:
    friend class X3D::SAX2X3DHandler;
    XercesFileElement(SFString const& name, xercesc::Attributes const& attributes);
    ~XercesFileElement() override;

    /// The attribute names, looked up once: node classes ask for every field they know.
    void cacheNames() const;
    /// The search for a name outside ASCII, through the parser's own conversion.
    int findConverted(char const* name) const;

    SFString name_;
    xercesc::Attributes const& attributes_;
    static constexpr int cachedNames = 16;
    mutable XMLCh const* names_[cachedNames];
    mutable int count_ = -1;  // attributes in the list; -1 until the names are cached
};

}  // namespace Orvex

#endif
