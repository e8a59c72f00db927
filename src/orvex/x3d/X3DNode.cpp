#include "orvex/x3d/X3DNode.h"

#include <algorithm>

#include "orvex/x3d/Core.h"
#include "orvex/x3d/detail/Fields.h"

namespace Orvex {
namespace X3D {

using namespace detail;

X3DNode::X3DNode() { defineTypeName("X3DNode", "Core", "X3D"); }

X3DNode::X3DNode(X3DNode const& other) : X3DAbstractNode(other), source_(other.source_) {
    if (!other.kept_) return;
    kept().attributes = other.kept_->attributes;
    kept_->linkFields = other.kept_->linkFields;  // the copy holds the same children
    for (X3DNode* child : other.kept_->children) {
        kept_->children.push_back(child);
        addParentToChild(this, child);
    }
}

X3DNode::~X3DNode() {
    if (kept_) unlinkList(kept_->children);
}

X3DNode& X3DNode::operator=(X3DNode const& other) {
    if (this == &other) return *this;
    X3DAbstractNode::operator=(other);
    source_ = other.source_;
    if (other.kept_)
        kept().attributes = other.kept_->attributes;
    else if (kept_)
        kept_->attributes.clear();
    return *this;
}

X3DNode::Kept& X3DNode::kept() {
    if (!kept_) kept_.reset(new Kept());
    return *kept_;
}

MFAbstractNode X3DNode::getChildList() {
    MFAbstractNode list;
    appendKeptChildren(list);
    return list;
}

bool X3DNode::addChild(X3DAbstractNode* const& child) {
    return keepChild(child) || X3DAbstractNode::addChild(child);
}

bool X3DNode::setChild(X3DAbstractNode* const& child) {
    return keepChild(child) || X3DAbstractNode::setChild(child);
}

bool X3DNode::removeChild(X3DAbstractNode* const& child) {
    return removeKeptChild(child) || X3DAbstractNode::removeChild(child);
}

MFAttribute const& X3DNode::getKeptAttributes() const {
    static MFAttribute const none;
    return kept_ ? kept_->attributes : none;
}

void X3DNode::setKeptAttributes(MFAttribute const& attributes) {
    if (attributes.empty() && !kept_) return;
    kept().attributes = attributes;
}

MFNode X3DNode::getKeptChildren() const { return kept_ ? kept_->children.toList() : MFNode(); }

SFString const* X3DNode::getKeptLinkField(X3DNode const* child, std::size_t occurrence) const {
    if (!kept_) return nullptr;
    for (LinkField const& link : kept_->linkFields)
        if (link.child == child && link.occurrence == occurrence) return &link.field;
    return nullptr;
}

void X3DNode::addKeptLinkField(X3DNode const* child, SFString const& field) {
    std::size_t next = 0;
    if (kept_)
        for (LinkField const& link : kept_->linkFields)
            if (link.child == child) next = std::max(next, link.occurrence + 1);
    kept().linkFields.push_back(LinkField{child, next, field});
}

void X3DNode::keepLinkField(X3DNode const* child, std::size_t occurrence, SFString const& field) {
    if (!field.empty()) kept().linkFields.push_back(LinkField{child, occurrence, field});
}

bool X3DNode::hasChildField(SFString const&) const { return false; }

bool X3DNode::setChildField(SFString const&, X3DAbstractNode* const& child) {
    return setChild(child);
}

bool X3DNode::keepChild(X3DAbstractNode* child) {
    if (!dynamic_cast<OpaqueNode*>(child)) return false;
    kept().children.push_back(static_cast<X3DNode*>(child));
    addParentToChild(this, child);
    return true;
}

bool X3DNode::removeKeptChild(X3DAbstractNode* child) {
    return kept_ && removeFromList(kept_->children, child);
}

void X3DNode::appendKeptChildren(MFAbstractNode& list) const {
    if (!kept_) return;
    for (X3DNode* child : kept_->children) list.push_back(child);
}

void X3DNode::load(X3DFileElement const*) {}

SFString& X3DNode::write(SFString& s) const { return s; }

bool X3DNode::addToList(ChildList& list, X3DAbstractNode* child, Accepts ok, char const* who) {
    if (!ok(child)) return keepOpaque(who)(child);  // no test accepts null
    list.push_back(static_cast<X3DNode*>(child));   // ok() accepts X3D node classes only
    addParentToChild(this, child);
    return true;
}

X3DObject::~X3DObject() = default;

X3DBoundedObject::X3DBoundedObject() {}

X3DBoundedObject::X3DBoundedObject(SFVec3f const& bboxCenter, SFVec3f const& bboxSize)
    : bboxCenter_(bboxCenter), bboxSize_(bboxSize) {}

X3DBoundedObject::~X3DBoundedObject() = default;

void X3DBoundedObject::load(X3DFileElement const* e) {
    readAttribute(e, "bboxCenter", bboxCenter_);
    readAttribute(e, "bboxSize", bboxSize_);
}

SFString& X3DBoundedObject::write(SFString& s) const {
    writeAttribute(s, "bboxCenter", bboxCenter_, Defaults::bboxCenter);
    writeAttribute(s, "bboxSize", bboxSize_, Defaults::bboxSize);
    return s;
}

X3DUrlObject::X3DUrlObject() = default;
X3DUrlObject::~X3DUrlObject() = default;

void X3DUrlObject::load(X3DFileElement const* e) { readUrl(e, "url", url_); }

SFString& X3DUrlObject::write(SFString& s) const {
    writeUrl(s, "url", url_);
    return s;
}

}  // namespace X3D
}  // namespace Orvex
