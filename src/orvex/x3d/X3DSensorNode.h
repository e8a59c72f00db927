#ifndef ORVEX_X3D_X3DSENSORNODE_H
#define ORVEX_X3D_X3DSENSORNODE_H

#include "orvex/x3d/Grouping.h"
#include "orvex/x3d/X3DNode.h"

namespace Orvex {
namespace X3D {

/// Base of the sensors: the "enabled" flag, written only as "FALSE". It registers no
/// type of its own, so a sensor's type hangs directly below X3DChildNode; a sensor class
/// registers its own type name and component.
///
/// X3DChildNode is a virtual base, so a class that also derives from another child class
/// holds one child part. The most derived class constructs that part: its copy
/// constructor must copy it too (a defaulted copy constructor does), otherwise the copy
/// would be built with a fresh X3DChildNode type instead of taking the source's.
class X3DSensorNode : public virtual X3DChildNode {
  public:
    X3DSensorNode();
    explicit X3DSensorNode(bool const& enabled);
    ~X3DSensorNode() override;
    X3DSensorNode& operator=(X3DSensorNode const&) = default;

    /// Reads "enabled".
    void load(X3DFileElement const* element) override;
    SFString& write(SFString& s) const override;

    bool const& getEnabled() const { return enabled_; }
    void setEnabled(bool const& v) { enabled_ = v; }

  protected:
    X3DSensorNode(X3DSensorNode const&) = default;

  private:
    bool enabled_;
};

}  // namespace X3D
}  // namespace Orvex

#endif
