#include "orvex/x3d/Navigation.h"

#include <algorithm>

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
    slots().linkOccupantsOf(const_cast<Collision&>(other).slots());
}

// Proxy first, then the grouping children (the base destructor).
Collision::~Collision() { slots().unlink(); }

X3DAbstractNode* Collision::clone() const { return new Collision(*this); }

// X3D files name the flag "enabled"; "collide" is its VRML name. Either is read, the
// X3D name last.
void Collision::load(X3DFileElement const* e) {
    readAttribute(e, "collide", collide_);
    readAttribute(e, "enabled", collide_);
}

SFString& Collision::write(SFString& s) const {
    writeFalse(s, "collide", collide_);
    return s;
}

bool Collision::hasChildField(SFString const& name) const {
    return name == "children" || name == "proxy";
}

MFAbstractNode Collision::getChildList() {
    MFAbstractNode list = X3DGroupingNode::getChildList();
    for (X3DAbstractNode* node : slots().children()) list.push_back(node);
    return list;
}

bool Collision::setChildField(SFString const& field, X3DAbstractNode* const& child) {
    if (field != "proxy") return X3DGroupingNode::setChildField(field, child);
    if (!child) return refuseNull("X3D::Collision::setChildField"), false;
    if (!accepts<X3DChildNode>(child))
        return refuseType("X3D::Collision::setChildField", child), false;
    setSlot(proxy_, static_cast<X3DNode*>(child));
    return true;
}

bool Collision::isProxyOnly(X3DAbstractNode const* child) const {
    if (!child || child != proxy_) return false;
    MFNode const children = getChildren();
    return std::find(children.begin(), children.end(), child) == children.end();
}

bool Collision::removeChild(X3DAbstractNode* const& child) {
    return X3DGroupingNode::removeChild(child) || slots().remove(child);
}

NavigationVisitor::NavigationVisitor() { defineComponentName("Navigation", "X3D"); }

}  // namespace X3D
}  // namespace Orvex
