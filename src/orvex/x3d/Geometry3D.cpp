#include "orvex/x3d/Geometry3D.h"

#include "orvex/x3d/detail/Fields.h"

namespace Orvex {
namespace X3D {

using namespace detail;

// Box

Box::Box() { defineTypeName("Box", "Geometry3D"); }
Box::Box(SFVec3f const& size) : size_(size) { defineTypeName("Box", "Geometry3D"); }
X3DAbstractNode* Box::clone() const { return new Box(*this); }
void Box::load(X3DFileElement const* e) { readAttribute(e, "size", size_); }
SFString& Box::write(SFString& s) const {
    writeAttribute(s, "size", size_, Defaults::size);
    return s;
}

// Cone

Cone::Cone() { defineTypeName("Cone", "Geometry3D"); }

Cone::Cone(float const& bottomRadius, float const& height, bool const& side, bool const& bottom)
    : bottomRadius_(bottomRadius), height_(height), side_(side), bottom_(bottom) {
    defineTypeName("Cone", "Geometry3D");
}

X3DAbstractNode* Cone::clone() const { return new Cone(*this); }

void Cone::load(X3DFileElement const* e) {
    readAttribute(e, "bottomRadius", bottomRadius_);
    readAttribute(e, "height", height_);
    readAttribute(e, "side", side_);
    readAttribute(e, "bottom", bottom_);
}

SFString& Cone::write(SFString& s) const {
    writeAttribute(s, "bottomRadius", bottomRadius_, Defaults::bottomRadius);
    writeAttribute(s, "height", height_, Defaults::height);
    writeFalse(s, "side", side_);
    writeFalse(s, "bottom", bottom_);
    return s;
}

// Cylinder

Cylinder::Cylinder() { defineTypeName("Cylinder", "Geometry3D"); }

Cylinder::Cylinder(bool const& bottom, float const& radius, float const& height, bool const& side,
                   bool const& top)
    : bottom_(bottom), radius_(radius), height_(height), side_(side), top_(top) {
    defineTypeName("Cylinder", "Geometry3D");
}

X3DAbstractNode* Cylinder::clone() const { return new Cylinder(*this); }

void Cylinder::load(X3DFileElement const* e) {
    readAttribute(e, "bottom", bottom_);
    readAttribute(e, "radius", radius_);
    readAttribute(e, "height", height_);
    readAttribute(e, "side", side_);
    readAttribute(e, "top", top_);
}

SFString& Cylinder::write(SFString& s) const {
    writeFalse(s, "bottom", bottom_);
    writeAttribute(s, "radius", radius_, Defaults::radius);
    writeAttribute(s, "height", height_, Defaults::height);
    writeFalse(s, "side", side_);
    writeFalse(s, "top", top_);
    return s;
}

// Sphere

Sphere::Sphere() { defineTypeName("Sphere", "Geometry3D"); }
Sphere::Sphere(float const& radius) : radius_(radius) { defineTypeName("Sphere", "Geometry3D"); }
X3DAbstractNode* Sphere::clone() const { return new Sphere(*this); }
void Sphere::load(X3DFileElement const* e) { readAttribute(e, "radius", radius_); }
SFString& Sphere::write(SFString& s) const {
    writeAttribute(s, "radius", radius_, Defaults::radius);
    return s;
}

// IndexedFaceSet

IndexedFaceSet::IndexedFaceSet() { defineTypeName("IndexedFaceSet", "Geometry3D"); }

IndexedFaceSet::IndexedFaceSet(X3DColorNode* color, X3DCoordinateNode* coord, X3DNormalNode* normal,
                               X3DTextureCoordinateNode* texCoord, bool const& ccw,
                               MFInt32 const& colorIndex, bool const& colorPerVertex,
                               bool const& convex, MFInt32 const& coordIndex,
                               float const& creaseAngle, MFInt32 const& normalIndex,
                               bool const& normalPerVertex, bool const& solid,
                               MFInt32 const& texCoordIndex)
    : X3DComposedGeometryNode(color, coord, normal, texCoord, ccw, colorPerVertex, normalPerVertex,
                              solid),
      colorIndex_(colorIndex),
      convex_(convex),
      coordIndex_(coordIndex),
      creaseAngle_(creaseAngle),
      normalIndex_(normalIndex),
      texCoordIndex_(texCoordIndex) {
    defineTypeName("IndexedFaceSet", "Geometry3D");
}

X3DAbstractNode* IndexedFaceSet::clone() const { return new IndexedFaceSet(*this); }

void IndexedFaceSet::setColorIndex(MFInt32 const& v) {
    colorIndex_ = v;
    if (getColorPerVertex()) terminateIndexList(colorIndex_);
}

void IndexedFaceSet::setCoordIndex(MFInt32 const& v) {
    coordIndex_ = v;
    terminateIndexList(coordIndex_);
}

void IndexedFaceSet::setNormalIndex(MFInt32 const& v) {
    normalIndex_ = v;
    if (getNormalPerVertex()) terminateIndexList(normalIndex_);
}

void IndexedFaceSet::setTexCoordIndex(MFInt32 const& v) {
    texCoordIndex_ = v;
    terminateIndexList(texCoordIndex_);
}

void IndexedFaceSet::load(X3DFileElement const* e) {
    // The per-vertex flags come first: they decide how colorIndex and normalIndex end.
    X3DComposedGeometryNode::load(e);
    // Read in place and ended as the setters end them: index arrays of big meshes are
    // tens of megabytes, not to be copied once more.
    if (readAttribute(e, "colorIndex", colorIndex_) && getColorPerVertex())
        terminateIndexList(colorIndex_);
    readAttribute(e, "convex", convex_);
    if (readAttribute(e, "coordIndex", coordIndex_)) terminateIndexList(coordIndex_);
    readAttribute(e, "creaseAngle", creaseAngle_);
    if (readAttribute(e, "normalIndex", normalIndex_) && getNormalPerVertex())
        terminateIndexList(normalIndex_);
    if (readAttribute(e, "texCoordIndex", texCoordIndex_)) terminateIndexList(texCoordIndex_);
}

SFString& IndexedFaceSet::write(SFString& s) const {
    X3DComposedGeometryNode::write(s);
    writeList(s, "colorIndex", colorIndex_);
    writeFalse(s, "convex", convex_);
    writeList(s, "coordIndex", coordIndex_);
    writeAttribute(s, "creaseAngle", creaseAngle_, Defaults::creaseAngle);
    writeList(s, "normalIndex", normalIndex_);
    writeList(s, "texCoordIndex", texCoordIndex_);
    return s;
}

Geometry3DVisitor::Geometry3DVisitor() { defineComponentName("Geometry3D", "X3D"); }

}  // namespace X3D
}  // namespace Orvex
