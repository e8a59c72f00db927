#include "orvex/x3d/Grouping.h"

#include "orvex/x3d/detail/Fields.h"

namespace Orvex {
namespace X3D {

using namespace detail;

X3DChildNode::X3DChildNode() { defineTypeName("X3DChildNode", "Grouping"); }
X3DChildNode::~X3DChildNode() = default;

// X3DGroupingNode

X3DGroupingNode::X3DGroupingNode() { defineTypeName("X3DGroupingNode", "Grouping"); }

X3DGroupingNode::X3DGroupingNode(X3DGroupingNode const& other) : X3DChildNode(other) {
    for (X3DNode* child : other.children_) {
        children_.push_back(child);
        addParentToChild(this, child);
    }
}

X3DGroupingNode::~X3DGroupingNode() { unlinkList(children_); }

bool X3DGroupingNode::hasChildField(SFString const& name) const { return name == "children"; }

MFAbstractNode X3DGroupingNode::getChildList() { return withKept(listChildren(children_)); }

bool X3DGroupingNode::addChild(X3DAbstractNode* const& child) {
    return addToList(children_, child, accepts<X3DChildNode>, "X3D::X3DGroupingNode::addChild");
}

bool X3DGroupingNode::setChild(X3DAbstractNode* const& child) {
    return addToList(children_, child, accepts<X3DChildNode>, "X3D::X3DGroupingNode::setChild");
}

bool X3DGroupingNode::removeChild(X3DAbstractNode* const& child) {
    return removeFromList(children_, child) || removeKeptChild(child);
}

// Group

Group::Group() { defineTypeName("Group", "Grouping"); }

Group::Group(SFVec3f const& bboxCenter, SFVec3f const& bboxSize)
    : X3DBoundedObject(bboxCenter, bboxSize) {
    defineTypeName("Group", "Grouping");
}

X3DAbstractNode* Group::clone() const { return new Group(*this); }

void Group::load(X3DFileElement const* e) { X3DBoundedObject::load(e); }

SFString& Group::write(SFString& s) const { return X3DBoundedObject::write(s); }

// StaticGroup

StaticGroup::StaticGroup() { defineTypeName("StaticGroup", "Grouping"); }

StaticGroup::StaticGroup(SFVec3f const& bboxCenter, SFVec3f const& bboxSize)
    : X3DBoundedObject(bboxCenter, bboxSize) {
    defineTypeName("StaticGroup", "Grouping");
}

StaticGroup::StaticGroup(StaticGroup const& other) : X3DChildNode(other), X3DBoundedObject(other) {
    for (X3DNode* child : other.children_) StaticGroup::setChild(child);
}

StaticGroup::~StaticGroup() { unlinkList(children_); }

X3DAbstractNode* StaticGroup::clone() const { return new StaticGroup(*this); }

void StaticGroup::load(X3DFileElement const* e) { X3DBoundedObject::load(e); }

SFString& StaticGroup::write(SFString& s) const { return X3DBoundedObject::write(s); }

bool StaticGroup::hasChildField(SFString const& name) const { return name == "children"; }

MFAbstractNode StaticGroup::getChildList() { return withKept(listChildren(children_)); }

bool StaticGroup::addChild(X3DAbstractNode* const& child) {
    return addToList(children_, child, accepts<X3DChildNode>, "X3D::StaticGroup::addChild");
}

bool StaticGroup::setChild(X3DAbstractNode* const& child) {
    return addToList(children_, child, accepts<X3DChildNode>, "X3D::StaticGroup::setChild");
}

bool StaticGroup::removeChild(X3DAbstractNode* const& child) {
    return removeFromList(children_, child) || removeKeptChild(child);
}

// Switch

Switch::Switch() { defineTypeName("Switch", "Grouping"); }

Switch::Switch(int const& whichChoice, SFVec3f const& bboxCenter, SFVec3f const& bboxSize)
    : X3DBoundedObject(bboxCenter, bboxSize), whichChoice_(whichChoice) {
    defineTypeName("Switch", "Grouping");
}

X3DAbstractNode* Switch::clone() const { return new Switch(*this); }

void Switch::load(X3DFileElement const* e) {
    X3DBoundedObject::load(e);
    readAttribute(e, "whichChoice", whichChoice_);
}

SFString& Switch::write(SFString& s) const {
    writeAttribute(s, "whichChoice", whichChoice_, Defaults::whichChoice);
    return s;
}

// Transform

Transform::Transform() { defineTypeName("Transform", "Grouping"); }

Transform::Transform(SFVec3f const& center, SFRotation const& rotation, SFVec3f const& scale,
                     SFRotation const& scaleOrientation, SFVec3f const& translation,
                     SFVec3f const& bboxCenter, SFVec3f const& bboxSize)
    : X3DBoundedObject(bboxCenter, bboxSize),
      center_(center),
      rotation_(rotation),
      scale_(scale),
      scaleOrientation_(scaleOrientation),
      translation_(translation) {
    defineTypeName("Transform", "Grouping");
}

X3DAbstractNode* Transform::clone() const { return new Transform(*this); }

void Transform::load(X3DFileElement const* e) {
    X3DBoundedObject::load(e);
    readAttribute(e, "center", center_);
    readAttribute(e, "rotation", rotation_);
    readAttribute(e, "scale", scale_);
    readAttribute(e, "scaleOrientation", scaleOrientation_);
    readAttribute(e, "translation", translation_);
}

SFString& Transform::write(SFString& s) const {
    writeAttribute(s, "center", center_, Defaults::center);
    writeAttribute(s, "rotation", rotation_, Defaults::rotation);
    writeAttribute(s, "scale", scale_, Defaults::scale);
    writeAttribute(s, "scaleOrientation", scaleOrientation_, Defaults::scaleOrientation);
    writeAttribute(s, "translation", translation_, Defaults::translation);
    return s;
}

GroupingVisitor::GroupingVisitor() { defineComponentName("Grouping", "X3D"); }

}  // namespace X3D
}  // namespace Orvex
