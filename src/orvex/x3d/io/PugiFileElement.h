#ifndef ORVEX_X3D_IO_PUGIFILEELEMENT_H
#define ORVEX_X3D_IO_PUGIFILEELEMENT_H

#include <cstdint>

#include "orvex/x3d/X3DFileElement.h"

namespace Orvex {

/// A file element over one element of a document that pugixml parsed in place: the
/// element's name and attributes as zero-terminated 8-bit text inside the document, their
/// whitespace normalised, references to the five predefined entities and to characters
/// still in them. Values are returned with those references expanded (as UTF-8); values
/// without any are also offered in place, so that number lists are read without a copy.
/// Lives while the document and the attribute array do.
class PugiFileElement : public X3DFileElement {
  public:
    /// One attribute of the element.
    struct Attribute {
        char const* name;
        char const* value;
        bool references;  // the value holds a reference ('&'), checked well-formed
    };

    /// The element `name` with `count` attributes, in file order; the array is not copied.
    PugiFileElement(char const* name, Attribute const* attributes, int count)
        : name_(name), attributes_(attributes), count_(count) {
        for (int i = 0; i < count; ++i) initials_ |= initialBit(attributes[i].name);
    }
    PugiFileElement(PugiFileElement const& other) = default;
    ~PugiFileElement() override;

    SFString getName() const override;
    SFString getAttribute(int index) const override;
    int getIndexAttribute(SFString const& name) const override;
    int findAttribute(char const* name) const override;
    char const* getAttributeText8(int index) const override;
    int getNumberOfAttributes() const override { return count_; }
    SFString getAttributeName(int index) const override;

    /// Expands the predefined entities and the character references of `text` into `out`;
    /// false for any other reference, a malformed one or a character XML does not allow,
    /// leaving `out` unspecified.
    static bool expandReferences(char const* text, SFString& out);

  private:
    // Node classes ask for every field they know, and most are absent: a set of the
    // names' first letters (folded into 32 bits) answers most of those asks at once.
    static std::uint32_t initialBit(char const* name) {
        return std::uint32_t{1} << (static_cast<unsigned char>(name[0]) & 31u);
    }

    char const* name_;
    Attribute const* attributes_;
    int count_;
    std::uint32_t initials_ = 0;
};

}  // namespace Orvex

#endif
