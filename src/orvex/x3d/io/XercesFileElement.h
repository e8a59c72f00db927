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

    XercesFileElement(XercesFileElement const&) = default;

  private:
    friend class X3D::SAX2X3DHandler;
    XercesFileElement(SFString const& name, xercesc::Attributes const& attributes);
    ~XercesFileElement() override;

    SFString name_;
    xercesc::Attributes const& attributes_;
};

}  // namespace Orvex

#endif
