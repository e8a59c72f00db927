#include "orvex/x3d/Interpolation.h"

#include "orvex/x3d/detail/Fields.h"

namespace Orvex {
namespace X3D {

using namespace detail;

// X3DInterpolatorNode

X3DInterpolatorNode::X3DInterpolatorNode() {
    defineTypeName("X3DInterpolatorNode", "Interpolation");
}

X3DInterpolatorNode::X3DInterpolatorNode(MFFloat const& key) : key_(key) {
    defineTypeName("X3DInterpolatorNode", "Interpolation");
}

X3DInterpolatorNode::~X3DInterpolatorNode() = default;

void X3DInterpolatorNode::load(X3DFileElement const* e) { readAttribute(e, "key", key_); }

SFString& X3DInterpolatorNode::write(SFString& s) const {
    writeList(s, "key", key_);
    return s;
}

// The concrete interpolators

template <class Node, class Values>
InterpolatorOf<Node, Values>::InterpolatorOf() {
    defineTypeName(Node::typeName, "Interpolation");
}

template <class Node, class Values>
InterpolatorOf<Node, Values>::InterpolatorOf(MFFloat const& key, Values const& keyValue)
    : X3DInterpolatorNode(key), keyValue_(keyValue) {
    defineTypeName(Node::typeName, "Interpolation");
}

template <class Node, class Values>
X3DAbstractNode* InterpolatorOf<Node, Values>::clone() const {
    return new Node(static_cast<Node const&>(*this));
}

template <class Node, class Values>
void InterpolatorOf<Node, Values>::load(X3DFileElement const* e) {
    X3DInterpolatorNode::load(e);
    readAttribute(e, "keyValue", keyValue_);
}

template <class Node, class Values>
SFString& InterpolatorOf<Node, Values>::write(SFString& s) const {
    X3DInterpolatorNode::write(s);
    writeList(s, "keyValue", keyValue_);
    return s;
}

template class InterpolatorOf<ColorInterpolator, MFColor>;
template class InterpolatorOf<CoordinateInterpolator, MFVec3f>;
template class InterpolatorOf<CoordinateInterpolator2D, MFVec2f>;
template class InterpolatorOf<NormalInterpolator, MFVec3f>;
template class InterpolatorOf<OrientationInterpolator, MFRotation>;
template class InterpolatorOf<PositionInterpolator, MFVec3f>;
template class InterpolatorOf<PositionInterpolator2D, MFVec2f>;
template class InterpolatorOf<ScalarInterpolator, MFFloat>;

InterpolationVisitor::InterpolationVisitor() { defineComponentName("Interpolation", "X3D"); }

}  // namespace X3D
}  // namespace Orvex
