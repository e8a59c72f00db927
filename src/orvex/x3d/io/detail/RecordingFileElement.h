#ifndef ORVEX_X3D_IO_DETAIL_RECORDINGFILEELEMENT_H
#define ORVEX_X3D_IO_DETAIL_RECORDINGFILEELEMENT_H

#include <vector>

#include "orvex/x3d/X3DFileElement.h"
#include "orvex/x3d/X3DNode.h"

namespace Orvex {
namespace X3D {
namespace detail {

/// A file element that passes everything through to another one and notes which
/// attributes a node's `load` asked for, so that a lossless load keeps the others.
class RecordingFileElement : public X3DFileElement {
  public:
    explicit RecordingFileElement(X3DFileElement const& inner)
        : inner_(inner), read_(static_cast<std::size_t>(inner.getNumberOfAttributes()), false) {}
    ~RecordingFileElement() override = default;

    SFString getName() const override { return inner_.getName(); }
    SFString getAttribute(int index) const override { return inner_.getAttribute(index); }
    int getIndexAttribute(SFString const& name) const override {
        return note(inner_.getIndexAttribute(name));
    }
    int findAttribute(char const* name) const override { return note(inner_.findAttribute(name)); }
    char16_t const* getAttributeText16(int index) const override {
        return inner_.getAttributeText16(index);
    }
    char const* getAttributeText8(int index) const override {
        return inner_.getAttributeText8(index);
    }
    int getNumberOfAttributes() const override { return inner_.getNumberOfAttributes(); }
    SFString getAttributeName(int index) const override { return inner_.getAttributeName(index); }

    /// The attributes nobody asked for, in file order, DEF and USE excepted.
    MFAttribute unread() const {
        MFAttribute kept;
        for (std::size_t i = 0; i < read_.size(); ++i) {
            if (read_[i]) continue;
            int index = static_cast<int>(i);
            SFString name = inner_.getAttributeName(index);
            if (name != "DEF" && name != "USE") kept.push_back({name, inner_.getAttribute(index)});
        }
        return kept;
    }

  private:
    int note(int index) const {
        if (index >= 0 && static_cast<std::size_t>(index) < read_.size())
            read_[static_cast<std::size_t>(index)] = true;
        return index;
    }

    X3DFileElement const& inner_;
    mutable std::vector<bool> read_;
};

}  // namespace detail
}  // namespace X3D
}  // namespace Orvex

#endif
