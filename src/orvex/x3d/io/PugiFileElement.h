#ifndef ORVEX_X3D_IO_PUGIFILEELEMENT_H
#define ORVEX_X3D_IO_PUGIFILEELEMENT_H

#include "orvex/x3d/X3DFileElement.h"

namespace pugi {
struct xml_node_struct;
struct xml_attribute_struct;
}  // namespace pugi

namespace Orvex {

/// A file element over one element of a pugixml document parsed in place, its attribute
/// values as the file has them after whitespace normalisation, the references to the five
/// predefined entities and to characters still in them. Values are returned with those
/// references expanded (as UTF-8); values without any are also offered as 8-bit text in
/// place, so that number lists are read without a copy. Lives as long as the document.
class PugiFileElement : public X3DFileElement {
  public:
    /// The element `node` of a document whose attribute values were checked for
    /// well-formed references (`expandReferences` succeeds on each).
    explicit PugiFileElement(pugi::xml_node_struct* node);
    PugiFileElement(PugiFileElement const& other);
    ~PugiFileElement() override;

    SFString getName() const override;
    SFString getAttribute(int index) const override;
    int getIndexAttribute(SFString const& name) const override;
    int findAttribute(char const* name) const override;
    char const* getAttributeText8(int index) const override;

    /// Expands the predefined entities and the character references of `text` into `out`;
    /// false for any other reference, a malformed one or a character XML does not allow,
    /// leaving `out` unspecified.
    static bool expandReferences(char const* text, SFString& out);

  private:
    /// The attributes, found once: node classes ask for every field they know.
    void cacheAttributes() const;
    pugi::xml_attribute_struct* attributeAt(int index) const;

    pugi::xml_node_struct* node_;
    static constexpr int cachedAttributes = 16;
    mutable pugi::xml_attribute_struct* attributes_[cachedAttributes];
    mutable int count_ = -1;  // attributes of the element; -1 until they are cached
};

}  // namespace Orvex

#endif
