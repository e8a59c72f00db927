#include "orvex/x3d/X3DNode.h"

#include <algorithm>

#include "orvex/core/X3DOfstream.h"
#include "orvex/x3d/detail/Fields.h"

namespace Orvex {
namespace X3D {

using namespace detail;

X3DNode::X3DNode() { defineTypeName("X3DNode", "Core", "X3D"); }

X3DNode::~X3DNode() = default;

void X3DNode::load(X3DFileElement const*) {}

SFString& X3DNode::write(SFString& s) const { return s; }

void X3DNode::refuseNull(char const* who) {
    cx3d << who << " : cannot add a NULL node!" << std::endl;
}

void X3DNode::refuseType(char const* who, X3DAbstractNode const* child) {
    cx3d << who << " : a node of type " << child->getTypeName() << " cannot be a child!"
         << std::endl;
}

void X3DNode::setSlot(X3DNode*& slot, X3DNode* node) {
    removeParentFromChild(this, slot);
    slot = node;
    addParentToChild(this, node);
}

bool X3DNode::addToList(ChildList& list, X3DAbstractNode* child, Accepts ok, char const* who) {
    if (!child) return refuseNull(who), false;
    if (!ok(child)) return refuseType(who, child), false;
    list.push_back(static_cast<X3DNode*>(child));  // ok() accepts X3D node classes only
    addParentToChild(this, child);
    return true;
}

bool X3DNode::removeFromList(ChildList& list, X3DAbstractNode* child) {
    auto it = std::find_if(list.begin(), list.end(), [child](X3DNode* n) {
        return static_cast<X3DAbstractNode*>(n) == child;
    });
    if (it == list.end()) return false;
    removeParentFromChild(this, child);
    list.eraseFirst(*it);
    return true;
}

void X3DNode::unlinkList(ChildList const& list) {
    for (X3DNode* child : list) removeParentFromChild(this, child);
}

MFAbstractNode X3DNode::listChildren(ChildList const& list) {
    MFAbstractNode result;
    result.reserve(list.size());
    for (X3DNode* child : list)
        if (child) result.push_back(child);
    return result;
}

X3DObject::~X3DObject() = default;

X3DBoundedObject::X3DBoundedObject() : bboxCenter_(0, 0, 0), bboxSize_(-1, -1, -1) {}

X3DBoundedObject::X3DBoundedObject(SFVec3f const& bboxCenter, SFVec3f const& bboxSize)
    : bboxCenter_(bboxCenter), bboxSize_(bboxSize) {}

X3DBoundedObject::~X3DBoundedObject() = default;

void X3DBoundedObject::load(X3DFileElement const* e) {
    readAttribute(e, "bboxCenter", bboxCenter_);
    readAttribute(e, "bboxSize", bboxSize_);
}

SFString& X3DBoundedObject::write(SFString& s) const {
    writeAttribute(s, "bboxCenter", bboxCenter_, SFVec3f(0, 0, 0));
    writeAttribute(s, "bboxSize", bboxSize_, SFVec3f(-1, -1, -1));
    return s;
}

X3DUrlObject::X3DUrlObject() = default;
X3DUrlObject::~X3DUrlObject() = default;

void X3DUrlObject::load(X3DFileElement const* e) { readAttribute(e, "url", url_); }

SFString& X3DUrlObject::write(SFString& s) const {
    writeUrl(s, "url", url_);
    return s;
}

}  // namespace X3D
}  // namespace Orvex
