#ifndef ORVEX_X3D_X3DFILEELEMENT_H
#define ORVEX_X3D_X3DFILEELEMENT_H

#include "orvex/core/SFString.h"

namespace Orvex {

/// Parser-independent view of one XML element: its name and its attributes
/// by name and by index. Node classes read their fields through it.
class X3DFileElement {
  public:
    /// The element name as written in the file.
    virtual SFString getName() const = 0;
    /// The value of the attribute at `index`.
    virtual SFString getAttribute(int index) const = 0;
    /// The index of the attribute called `name` (compared exactly), or -1.
    virtual int getIndexAttribute(SFString const& name) const = 0;

    X3DFileElement(X3DFileElement const&) = default;
    X3DFileElement& operator=(X3DFileElement const&) = default;

  protected:
    X3DFileElement() = default;
    virtual ~X3DFileElement() = default;

  public:
    /// getIndexAttribute for a zero-terminated name, the form in which node classes ask for
    /// every field they know; the default builds the string and asks getIndexAttribute.
    virtual int findAttribute(char const* name) const { return getIndexAttribute(name); }
    /// The value of the attribute at `index` as zero-terminated 16-bit code units, valid
    /// while this element is, or null when the element keeps its text otherwise (the
    /// default) or has no such attribute. Plain ASCII reads the same from it as from
    /// getAttribute, without a copy: number lists of big meshes are read from it in place.
    virtual char16_t const* getAttributeText16(int /*index*/) const { return nullptr; }
    /// The value of the attribute at `index` as zero-terminated 8-bit text that reads the
    /// same as getAttribute, valid while this element is, or null when the element has no
    /// such text at hand (the default) or no such attribute; read in place like the above.
    virtual char const* getAttributeText8(int /*index*/) const { return nullptr; }
    /// The number of attributes, for readers that keep every attribute as it stands; the
    /// default, 0, suits elements that are only asked for known names.
    virtual int getNumberOfAttributes() const { return 0; }
    /// The name of the attribute at `index`, as written in the file (empty when none).
    virtual SFString getAttributeName(int /*index*/) const { return SFString(); }
};

}  // namespace Orvex

#endif
