#ifndef ORVEX_TESTS_MEMORYFILEELEMENT_H
#define ORVEX_TESTS_MEMORYFILEELEMENT_H

#include <string>
#include <utility>
#include <vector>

#include "orvex/x3d/X3DFileElement.h"

namespace OrvexTest {

/// A file element held in memory: an element name and its attributes in order.
class MemoryFileElement : public Orvex::X3DFileElement {
  public:
    using Attributes = std::vector<std::pair<std::string, std::string>>;

    MemoryFileElement(std::string name, Attributes attributes)
        : name_(std::move(name)), attributes_(std::move(attributes)) {}
    ~MemoryFileElement() override = default;

    Orvex::SFString getName() const override { return name_; }
    Orvex::SFString getAttribute(int index) const override {
        return attributes_.at(static_cast<std::size_t>(index)).second;
    }
    int getIndexAttribute(Orvex::SFString const& name) const override {
        for (std::size_t i = 0; i < attributes_.size(); ++i)
            if (attributes_[i].first == name) return static_cast<int>(i);
        return -1;
    }

  private:
    std::string name_;
    Attributes attributes_;
};

}  // namespace OrvexTest

#endif
