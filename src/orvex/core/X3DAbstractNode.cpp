#include "orvex/core/X3DAbstractNode.h"

#include <algorithm>

#include "orvex/core/SFType.h"
#include "orvex/core/X3DOfstream.h"

namespace Orvex {

X3DAbstractNode::X3DAbstractNode() : type_(nullptr) {
    defineTypeName("X3DAbstractNode", "Abstract", "Abstract");
}

X3DAbstractNode::X3DAbstractNode(X3DAbstractNode const& other)
    : type_(other.type_), name_(other.name_) {
    addOneReference();
}

X3DAbstractNode& X3DAbstractNode::operator=(X3DAbstractNode const& other) {
    if (this != &other) name_ = other.name_;
    return *this;
}

X3DAbstractNode::~X3DAbstractNode() {
    // Each parent's removeChild shortens parents_, so walk a copy.
    MFAbstractNode const parents = getParentList();
    for (X3DAbstractNode* parent : parents) parent->removeChild(this);
    SFType::removeOneReference(type_);
}

X3DAbstractNode* X3DAbstractNode::clone() const { return nullptr; }

MFAbstractNode X3DAbstractNode::getChildList() { return MFAbstractNode(); }

bool X3DAbstractNode::addChild(X3DAbstractNode* const&) {
    LogLine() << "warning : X3DAbstractNode::addChild must not be called, check that "
              << getTypeName() << " defines addChild!";
    return false;
}

bool X3DAbstractNode::setChild(X3DAbstractNode* const&) {
    LogLine() << "warning : X3DAbstractNode::setChild must not be called, check that "
              << getTypeName() << " defines setChild!";
    return false;
}

bool X3DAbstractNode::removeChild(X3DAbstractNode* const&) {
    LogLine() << "warning : X3DAbstractNode::removeChild must not be called, check that "
              << getTypeName() << " defines removeChild!";
    return false;
}

SFString X3DAbstractNode::getTypeName() const { return type_ ? type_->getName() : SFString(); }

void X3DAbstractNode::defineTypeName(SFString const& name, SFString const& componentName,
                                     SFString const& sceneGraphName) {
    SFType::defineTypeName(&type_, name, componentName, sceneGraphName);
}

void X3DAbstractNode::declareTypeName(char const* name, char const* componentName,
                                      char const* sceneGraphName, bool fixed) {
    SFType::defineTypeName(&type_, name, componentName, sceneGraphName, fixed);
}

void X3DAbstractNode::addParentToChild(X3DAbstractNode* parent, X3DAbstractNode* child) {
    if (child) child->addParent(parent);
}

void X3DAbstractNode::removeParentFromChild(X3DAbstractNode* parent, X3DAbstractNode* child) {
    if (child) child->removeParent(parent);
}

void X3DAbstractNode::addParent(X3DAbstractNode* const& parent) {
    if (parent) parents_.push_back(parent);
}

bool X3DAbstractNode::removeParent(X3DAbstractNode* const& parent) {
    return parent && parents_.eraseFirst(parent);
}

void X3DAbstractNode::addOneReference() {
    if (type_) type_->addOneReferenceRecursive();
}

void X3DAbstractNode::refuseNull(char const* who) {
    LogLine() << who << " : cannot add a NULL node!";
}

void X3DAbstractNode::refuseType(char const* who, X3DAbstractNode const* child) {
    LogLine() << who << " : a node of type " << child->getTypeName() << " cannot be a child!";
}

}  // namespace Orvex
