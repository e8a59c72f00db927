#include "orvex/x3d/X3DSensorNode.h"

#include "orvex/x3d/detail/Fields.h"

namespace Orvex {
namespace X3D {

using namespace detail;

// No defineTypeName: the sensor classes declare their own types.
X3DSensorNode::X3DSensorNode() : enabled_(true) {}

X3DSensorNode::X3DSensorNode(bool const& enabled) : enabled_(enabled) {}

X3DSensorNode::~X3DSensorNode() = default;

void X3DSensorNode::load(X3DFileElement const* e) { readAttribute(e, "enabled", enabled_); }

SFString& X3DSensorNode::write(SFString& s) const {
    writeFalse(s, "enabled", enabled_);
    return s;
}

}  // namespace X3D
}  // namespace Orvex
