#include "orvex/x3d/Navigation.h"

#include "orvex/x3d/detail/Fields.h"

namespace Orvex {
namespace X3D {

using namespace detail;

Collision::Collision() : collide_(true) { defineTypeName("Collision", "Navigation"); }

Collision::Collision(bool const& collide, SFVec3f const& bboxCenter, SFVec3f const& bboxSize,
                     X3DChildNode* proxy)
    : X3DBoundedObject(bboxCenter, bboxSize), collide_(collide) {
    defineTypeName("Collision", "Navigation");
    setProxy(proxy);
}

// The grouping part copies the children; the source is only read for its proxy.
Collision::Collision(Collision const& other)
    : X3DGroupingNode(other), X3DBoundedObject(other), collide_(other.collide_) {
    copySlots(slots(), const_cast<Collision&>(other).slots());
}

// Proxy first, then the grouping children (the base destructor).
Collision::~Collision() { unlinkSlots(slots()); }

X3DAbstractNode* Collision::clone() const { return new Collision(*this); }

void Collision::load(X3DFileElement const* e) { readAttribute(e, "collide", collide_); }

SFString& Collision::write(SFString& s) const {
    writeFalse(s, "collide", collide_);
    return s;
}

MFAbstractNode Collision::getChildList() {
    MFAbstractNode list = X3DGroupingNode::getChildList();
    for (X3DAbstractNode* node : slotChildren(slots())) list.push_back(node);
    return list;
}

bool Collision::removeChild(X3DAbstractNode* const& child) {
    return X3DGroupingNode::removeChild(child) || removeFromSlots(slots(), child);
}

NavigationVisitor::NavigationVisitor() { defineComponentName("Navigation", "X3D"); }

}  // namespace X3D
}  // namespace Orvex
