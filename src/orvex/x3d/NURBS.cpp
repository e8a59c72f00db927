#include "orvex/x3d/NURBS.h"

#include <algorithm>

#include "orvex/x3d/detail/Fields.h"

namespace Orvex {
namespace X3D {

using namespace detail;

// X3DParametricGeometryNode

X3DParametricGeometryNode::X3DParametricGeometryNode() {
    defineTypeName("X3DParametricGeometryNode", "NURBS");
}

X3DParametricGeometryNode::~X3DParametricGeometryNode() = default;

// NurbsCurve, NurbsCurve2D

template <class Node, class Points>
NurbsCurveOf<Node, Points>::NurbsCurveOf() {
    defineTypeName(Node::typeName, "NURBS");
}

template <class Node, class Points>
NurbsCurveOf<Node, Points>::NurbsCurveOf(Points const& controlPoint, int const& tesselation,
                                         MFDouble const& weight, MFDouble const& knot,
                                         int const& order)
    : controlPoint_(controlPoint),
      tesselation_(tesselation),
      weight_(weight),
      knot_(knot),
      order_(order) {
    defineTypeName(Node::typeName, "NURBS");
}

template <class Node, class Points>
X3DAbstractNode* NurbsCurveOf<Node, Points>::clone() const {
    return new Node(static_cast<Node const&>(*this));
}

template <class Node, class Points>
void NurbsCurveOf<Node, Points>::load(X3DFileElement const* e) {
    readAttribute(e, "controlPoint", controlPoint_);
    readAttribute(e, "tesselation", tesselation_);
    readAttribute(e, "weight", weight_);
    readAttribute(e, "knot", knot_);
    readAttribute(e, "order", order_);
}

template <class Node, class Points>
SFString& NurbsCurveOf<Node, Points>::write(SFString& s) const {
    writeList(s, "controlPoint", controlPoint_);
    writeAttribute(s, "tesselation", tesselation_, Defaults::tesselation);
    writeList(s, "weight", weight_);
    writeList(s, "knot", knot_);
    writeAttribute(s, "order", order_, Defaults::order);
    return s;
}

template class NurbsCurveOf<NurbsCurve, MFVec3f>;
template class NurbsCurveOf<NurbsCurve2D, MFVec2f>;

// ContourPolyline2D

ContourPolyline2D::ContourPolyline2D() { defineTypeName("ContourPolyline2D", "NURBS"); }

ContourPolyline2D::ContourPolyline2D(MFVec2f const& point) : point_(point) {
    defineTypeName("ContourPolyline2D", "NURBS");
}

X3DAbstractNode* ContourPolyline2D::clone() const { return new ContourPolyline2D(*this); }

void ContourPolyline2D::load(X3DFileElement const* e) { readAttribute(e, "point", point_); }

SFString& ContourPolyline2D::write(SFString& s) const {
    writeList(s, "point", point_);
    return s;
}

// NurbsSurface

NurbsSurface::NurbsSurface() { defineTypeName("NurbsSurface", "NURBS"); }

NurbsSurface::NurbsSurface(MFVec3f const& controlPoint, X3DTextureCoordinateNode* texCoord,
                           int const& uTesselation, int const& vTesselation, MFDouble const& weight,
                           bool const& ccw, bool const& solid, int const& uDimension,
                           int const& vDimension, MFDouble const& uKnot, MFDouble const& vKnot,
                           int const& uOrder, int const& vOrder)
    : controlPoint_(controlPoint),
      uTesselation_(uTesselation),
      vTesselation_(vTesselation),
      weight_(weight),
      ccw_(ccw),
      solid_(solid),
      uDimension_(uDimension),
      vDimension_(vDimension),
      uKnot_(uKnot),
      vKnot_(vKnot),
      uOrder_(uOrder),
      vOrder_(vOrder) {
    defineTypeName("NurbsSurface", "NURBS");
    setTexCoord(texCoord);
}

// The source is only read.
NurbsSurface::NurbsSurface(NurbsSurface const& other)
    : X3DParametricGeometryNode(other),
      controlPoint_(other.controlPoint_),
      uTesselation_(other.uTesselation_),
      vTesselation_(other.vTesselation_),
      weight_(other.weight_),
      ccw_(other.ccw_),
      solid_(other.solid_),
      uDimension_(other.uDimension_),
      vDimension_(other.vDimension_),
      uKnot_(other.uKnot_),
      vKnot_(other.vKnot_),
      uOrder_(other.uOrder_),
      vOrder_(other.vOrder_) {
    slots().linkOccupantsOf(const_cast<NurbsSurface&>(other).slots());
}

NurbsSurface::~NurbsSurface() { slots().unlink(); }

X3DAbstractNode* NurbsSurface::clone() const { return new NurbsSurface(*this); }

void NurbsSurface::load(X3DFileElement const* e) {
    readAttribute(e, "controlPoint", controlPoint_);
    readAttribute(e, "uTesselation", uTesselation_);
    readAttribute(e, "vTesselation", vTesselation_);
    readAttribute(e, "weight", weight_);
    readAttribute(e, "ccw", ccw_);
    readAttribute(e, "solid", solid_);
    readAttribute(e, "uDimension", uDimension_);
    readAttribute(e, "vDimension", vDimension_);
    readAttribute(e, "uKnot", uKnot_);
    readAttribute(e, "vKnot", vKnot_);
    readAttribute(e, "uOrder", uOrder_);
    readAttribute(e, "vOrder", vOrder_);
}

SFString& NurbsSurface::write(SFString& s) const {
    writeList(s, "controlPoint", controlPoint_);
    writeAttribute(s, "uTesselation", uTesselation_, Defaults::uTesselation);
    writeAttribute(s, "vTesselation", vTesselation_, Defaults::vTesselation);
    writeList(s, "weight", weight_);
    writeFalse(s, "ccw", ccw_);
    writeFalse(s, "solid", solid_);
    writeAttribute(s, "uDimension", uDimension_, Defaults::uDimension);
    writeAttribute(s, "vDimension", vDimension_, Defaults::vDimension);
    writeList(s, "uKnot", uKnot_);
    writeList(s, "vKnot", vKnot_);
    writeAttribute(s, "uOrder", uOrder_, Defaults::uOrder);
    writeAttribute(s, "vOrder", vOrder_, Defaults::vOrder);
    return s;
}

bool NurbsSurface::hasChildField(SFString const& name) const { return name == "texCoord"; }

MFAbstractNode NurbsSurface::getChildList() { return withKept(slots().children()); }

bool NurbsSurface::addChild(X3DAbstractNode* const& child) {
    return slots().add(child, keepOpaque("X3D::NurbsSurface::addChild"));
}

bool NurbsSurface::setChild(X3DAbstractNode* const& child) {
    return slots().set(child, keepOpaque("X3D::NurbsSurface::setChild"));
}

bool NurbsSurface::removeChild(X3DAbstractNode* const& child) {
    return slots().remove(child) || removeKeptChild(child);
}

// NurbsTextureSurface

NurbsTextureSurface::NurbsTextureSurface() { defineTypeName("NurbsTextureSurface", "NURBS"); }

NurbsTextureSurface::NurbsTextureSurface(MFVec2f const& point, MFVec2f const& controlPoint,
                                         MFFloat const& weight, int const& uDimension,
                                         int const& vDimension, MFDouble const& uKnot,
                                         MFDouble const& vKnot, int const& uOrder,
                                         int const& vOrder)
    : X3DTextureCoordinateNode(point),
      controlPoint_(controlPoint),
      weight_(weight),
      uDimension_(uDimension),
      vDimension_(vDimension),
      uKnot_(uKnot),
      vKnot_(vKnot),
      uOrder_(uOrder),
      vOrder_(vOrder) {
    defineTypeName("NurbsTextureSurface", "NURBS");
}

X3DAbstractNode* NurbsTextureSurface::clone() const { return new NurbsTextureSurface(*this); }

void NurbsTextureSurface::load(X3DFileElement const* e) {
    X3DTextureCoordinateNode::load(e);
    readAttribute(e, "controlPoint", controlPoint_);
    readAttribute(e, "weight", weight_);
    readAttribute(e, "uDimension", uDimension_);
    readAttribute(e, "vDimension", vDimension_);
    readAttribute(e, "uKnot", uKnot_);
    readAttribute(e, "vKnot", vKnot_);
    readAttribute(e, "uOrder", uOrder_);
    readAttribute(e, "vOrder", vOrder_);
}

SFString& NurbsTextureSurface::write(SFString& s) const {
    X3DTextureCoordinateNode::write(s);
    writeList(s, "controlPoint", controlPoint_);
    writeList(s, "weight", weight_);
    writeAttribute(s, "uDimension", uDimension_, Defaults::uDimension);
    writeAttribute(s, "vDimension", vDimension_, Defaults::vDimension);
    writeList(s, "uKnot", uKnot_);
    writeList(s, "vKnot", vKnot_);
    writeAttribute(s, "uOrder", uOrder_, Defaults::uOrder);
    writeAttribute(s, "vOrder", vOrder_, Defaults::vOrder);
    return s;
}

// NurbsPositionInterpolator

NurbsPositionInterpolator::NurbsPositionInterpolator() {
    defineTypeName("NurbsPositionInterpolator", "NURBS");
}

NurbsPositionInterpolator::NurbsPositionInterpolator(bool const& fractionAbsolute,
                                                     int const& dimension, MFFloat const& key,
                                                     MFVec3f const& keyValue,
                                                     MFDouble const& keyWeight,
                                                     MFDouble const& knot, int const& order)
    : X3DInterpolatorNode(key),
      fractionAbsolute_(fractionAbsolute),
      dimension_(dimension),
      keyValue_(keyValue),
      keyWeight_(keyWeight),
      knot_(knot),
      order_(order) {
    defineTypeName("NurbsPositionInterpolator", "NURBS");
}

X3DAbstractNode* NurbsPositionInterpolator::clone() const {
    return new NurbsPositionInterpolator(*this);
}

void NurbsPositionInterpolator::load(X3DFileElement const* e) {
    X3DInterpolatorNode::load(e);
    readAttribute(e, "fractionAbsolute", fractionAbsolute_);
    readAttribute(e, "dimension", dimension_);
    readAttribute(e, "keyValue", keyValue_);
    readAttribute(e, "keyWeight", keyWeight_);
    readAttribute(e, "knot", knot_);
    readAttribute(e, "order", order_);
}

SFString& NurbsPositionInterpolator::write(SFString& s) const {
    X3DInterpolatorNode::write(s);
    writeFalse(s, "fractionAbsolute", fractionAbsolute_);
    writeAttribute(s, "dimension", dimension_, Defaults::dimension);
    writeList(s, "keyValue", keyValue_);
    writeList(s, "keyWeight", keyWeight_);
    writeList(s, "knot", knot_);
    writeAttribute(s, "order", order_, Defaults::order);
    return s;
}

// NurbsGroup

NurbsGroup::NurbsGroup() { defineTypeName("NurbsGroup", "NURBS"); }

NurbsGroup::NurbsGroup(SFVec3f const& bboxCenter, SFVec3f const& bboxSize,
                       float const& tesselationScale)
    : X3DBoundedObject(bboxCenter, bboxSize), tesselationScale_(tesselationScale) {
    defineTypeName("NurbsGroup", "NURBS");
}

X3DAbstractNode* NurbsGroup::clone() const { return new NurbsGroup(*this); }

void NurbsGroup::load(X3DFileElement const* e) {
    X3DBoundedObject::load(e);
    readAttribute(e, "tesselationScale", tesselationScale_);
}

SFString& NurbsGroup::write(SFString& s) const {
    X3DBoundedObject::write(s);
    writeAttribute(s, "tesselationScale", tesselationScale_, Defaults::tesselationScale);
    return s;
}

bool NurbsGroup::addChild(X3DAbstractNode* const& child) {
    return addToChildren(child, accepts<NurbsSurface>, "X3D::NurbsGroup::addChild");
}

bool NurbsGroup::setChild(X3DAbstractNode* const& child) {
    return addToChildren(child, accepts<NurbsSurface>, "X3D::NurbsGroup::setChild");
}

// Contour2D

Contour2D::Contour2D() { defineTypeName("Contour2D", "NURBS"); }

X3DAbstractNode* Contour2D::clone() const { return new Contour2D(*this); }

// Neither view reads or writes anything, the bounding box included.
void Contour2D::load(X3DFileElement const* e) { X3DNode::load(e); }

SFString& Contour2D::write(SFString& s) const { return X3DNode::write(s); }

bool Contour2D::acceptsPiece(X3DAbstractNode const* node) {
    return accepts<ContourPolyline2D>(node) || accepts<NurbsCurve2D>(node);
}

bool Contour2D::addChild(X3DAbstractNode* const& child) {
    return addToChildren(child, acceptsPiece, "X3D::Contour2D::addChild");
}

bool Contour2D::setChild(X3DAbstractNode* const& child) {
    return addToChildren(child, acceptsPiece, "X3D::Contour2D::setChild");
}

// TrimmedSurface

TrimmedSurface::TrimmedSurface() { defineTypeName("TrimmedSurface", "NURBS"); }

TrimmedSurface::TrimmedSurface(NurbsSurface* surface) {
    defineTypeName("TrimmedSurface", "NURBS");
    setSurface(surface);
}

// The source is only read.
TrimmedSurface::TrimmedSurface(TrimmedSurface const& other) : X3DParametricGeometryNode(other) {
    for (X3DNode* contour : other.trimmingContour_) TrimmedSurface::setChild(contour);
    slots().linkOccupantsOf(const_cast<TrimmedSurface&>(other).slots());
}

TrimmedSurface::~TrimmedSurface() {
    unlinkList(trimmingContour_);
    slots().unlink();
}

X3DAbstractNode* TrimmedSurface::clone() const { return new TrimmedSurface(*this); }

bool TrimmedSurface::store(X3DAbstractNode* child, bool replace, char const* who) {
    if (accepts<Contour2D>(child)) {
        bool const held = std::any_of(trimmingContour_.begin(), trimmingContour_.end(),
                                      [child](X3DNode* c) { return c == child; });
        return !held && addToList(trimmingContour_, child, accepts<Contour2D>, who);
    }
    // Surfaces, and the refusal lines for NULL and for any other class.
    return replace ? slots().set(child, keepOpaque(who)) : slots().add(child, keepOpaque(who));
}

bool TrimmedSurface::hasChildField(SFString const& name) const {
    return name == "trimmingContour" || name == "surface";
}

MFAbstractNode TrimmedSurface::getChildList() {
    MFAbstractNode list = listChildren(trimmingContour_);
    for (X3DAbstractNode* node : slots().children()) list.push_back(node);
    appendKeptChildren(list);
    return list;
}

bool TrimmedSurface::addChild(X3DAbstractNode* const& child) {
    return store(child, false, "X3D::TrimmedSurface::addChild");
}

bool TrimmedSurface::setChild(X3DAbstractNode* const& child) {
    return store(child, true, "X3D::TrimmedSurface::setChild");
}

bool TrimmedSurface::removeChild(X3DAbstractNode* const& child) {
    return removeFromList(trimmingContour_, child) || slots().remove(child) ||
           removeKeptChild(child);
}

NURBSVisitor::NURBSVisitor() { defineComponentName("NURBS", "X3D"); }

}  // namespace X3D
}  // namespace Orvex
