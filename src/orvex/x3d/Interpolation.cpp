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

// ColorInterpolator

ColorInterpolator::ColorInterpolator() { defineTypeName("ColorInterpolator", "Interpolation"); }

ColorInterpolator::ColorInterpolator(MFFloat const& key, MFColor const& keyValue)
    : X3DInterpolatorNode(key), keyValue_(keyValue) {
    defineTypeName("ColorInterpolator", "Interpolation");
}

X3DAbstractNode* ColorInterpolator::clone() const { return new ColorInterpolator(*this); }

void ColorInterpolator::load(X3DFileElement const* e) {
    X3DInterpolatorNode::load(e);
    readAttribute(e, "keyValue", keyValue_);
}

SFString& ColorInterpolator::write(SFString& s) const {
    X3DInterpolatorNode::write(s);
    writeList(s, "keyValue", keyValue_);
    return s;
}

// CoordinateInterpolator

CoordinateInterpolator::CoordinateInterpolator() {
    defineTypeName("CoordinateInterpolator", "Interpolation");
}

CoordinateInterpolator::CoordinateInterpolator(MFFloat const& key, MFVec3f const& keyValue)
    : X3DInterpolatorNode(key), keyValue_(keyValue) {
    defineTypeName("CoordinateInterpolator", "Interpolation");
}

X3DAbstractNode* CoordinateInterpolator::clone() const { return new CoordinateInterpolator(*this); }

void CoordinateInterpolator::load(X3DFileElement const* e) {
    X3DInterpolatorNode::load(e);
    readAttribute(e, "keyValue", keyValue_);
}

SFString& CoordinateInterpolator::write(SFString& s) const {
    X3DInterpolatorNode::write(s);
    writeList(s, "keyValue", keyValue_);
    return s;
}

// CoordinateInterpolator2D

CoordinateInterpolator2D::CoordinateInterpolator2D() {
    defineTypeName("CoordinateInterpolator2D", "Interpolation");
}

CoordinateInterpolator2D::CoordinateInterpolator2D(MFFloat const& key, MFVec2f const& keyValue)
    : X3DInterpolatorNode(key), keyValue_(keyValue) {
    defineTypeName("CoordinateInterpolator2D", "Interpolation");
}

X3DAbstractNode* CoordinateInterpolator2D::clone() const {
    return new CoordinateInterpolator2D(*this);
}

void CoordinateInterpolator2D::load(X3DFileElement const* e) {
    X3DInterpolatorNode::load(e);
    readAttribute(e, "keyValue", keyValue_);
}

SFString& CoordinateInterpolator2D::write(SFString& s) const {
    X3DInterpolatorNode::write(s);
    writeList(s, "keyValue", keyValue_);
    return s;
}

// NormalInterpolator

NormalInterpolator::NormalInterpolator() { defineTypeName("NormalInterpolator", "Interpolation"); }

NormalInterpolator::NormalInterpolator(MFFloat const& key, MFVec3f const& keyValue)
    : X3DInterpolatorNode(key), keyValue_(keyValue) {
    defineTypeName("NormalInterpolator", "Interpolation");
}

X3DAbstractNode* NormalInterpolator::clone() const { return new NormalInterpolator(*this); }

void NormalInterpolator::load(X3DFileElement const* e) {
    X3DInterpolatorNode::load(e);
    readAttribute(e, "keyValue", keyValue_);
}

SFString& NormalInterpolator::write(SFString& s) const {
    X3DInterpolatorNode::write(s);
    writeList(s, "keyValue", keyValue_);
    return s;
}

// OrientationInterpolator

OrientationInterpolator::OrientationInterpolator() {
    defineTypeName("OrientationInterpolator", "Interpolation");
}

OrientationInterpolator::OrientationInterpolator(MFFloat const& key, MFRotation const& keyValue)
    : X3DInterpolatorNode(key), keyValue_(keyValue) {
    defineTypeName("OrientationInterpolator", "Interpolation");
}

X3DAbstractNode* OrientationInterpolator::clone() const {
    return new OrientationInterpolator(*this);
}

void OrientationInterpolator::load(X3DFileElement const* e) {
    X3DInterpolatorNode::load(e);
    readAttribute(e, "keyValue", keyValue_);
}

SFString& OrientationInterpolator::write(SFString& s) const {
    X3DInterpolatorNode::write(s);
    writeList(s, "keyValue", keyValue_);
    return s;
}

// PositionInterpolator

PositionInterpolator::PositionInterpolator() {
    defineTypeName("PositionInterpolator", "Interpolation");
}

PositionInterpolator::PositionInterpolator(MFFloat const& key, MFVec3f const& keyValue)
    : X3DInterpolatorNode(key), keyValue_(keyValue) {
    defineTypeName("PositionInterpolator", "Interpolation");
}

X3DAbstractNode* PositionInterpolator::clone() const { return new PositionInterpolator(*this); }

void PositionInterpolator::load(X3DFileElement const* e) {
    X3DInterpolatorNode::load(e);
    readAttribute(e, "keyValue", keyValue_);
}

SFString& PositionInterpolator::write(SFString& s) const {
    X3DInterpolatorNode::write(s);
    writeList(s, "keyValue", keyValue_);
    return s;
}

// PositionInterpolator2D

PositionInterpolator2D::PositionInterpolator2D() {
    defineTypeName("PositionInterpolator2D", "Interpolation");
}

PositionInterpolator2D::PositionInterpolator2D(MFFloat const& key, MFVec2f const& keyValue)
    : X3DInterpolatorNode(key), keyValue_(keyValue) {
    defineTypeName("PositionInterpolator2D", "Interpolation");
}

X3DAbstractNode* PositionInterpolator2D::clone() const { return new PositionInterpolator2D(*this); }

void PositionInterpolator2D::load(X3DFileElement const* e) {
    X3DInterpolatorNode::load(e);
    readAttribute(e, "keyValue", keyValue_);
}

SFString& PositionInterpolator2D::write(SFString& s) const {
    X3DInterpolatorNode::write(s);
    writeList(s, "keyValue", keyValue_);
    return s;
}

// ScalarInterpolator

ScalarInterpolator::ScalarInterpolator() { defineTypeName("ScalarInterpolator", "Interpolation"); }

ScalarInterpolator::ScalarInterpolator(MFFloat const& key, MFFloat const& keyValue)
    : X3DInterpolatorNode(key), keyValue_(keyValue) {
    defineTypeName("ScalarInterpolator", "Interpolation");
}

X3DAbstractNode* ScalarInterpolator::clone() const { return new ScalarInterpolator(*this); }

void ScalarInterpolator::load(X3DFileElement const* e) {
    X3DInterpolatorNode::load(e);
    readAttribute(e, "keyValue", keyValue_);
}

SFString& ScalarInterpolator::write(SFString& s) const {
    X3DInterpolatorNode::write(s);
    writeList(s, "keyValue", keyValue_);
    return s;
}

InterpolationVisitor::InterpolationVisitor() { defineComponentName("Interpolation", "X3D"); }

}  // namespace X3D
}  // namespace Orvex
