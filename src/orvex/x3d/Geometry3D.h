#ifndef ORVEX_X3D_GEOMETRY3D_H
#define ORVEX_X3D_GEOMETRY3D_H

#include "orvex/kernel/X3DComponentVisitor.h"
#include "orvex/x3d/Rendering.h"

namespace Orvex {
namespace X3D {

/// An axis-aligned box centred at the origin; size is the length of its edges.
class Box : public X3DGeometry3DNode {
  public:
    Box();
    explicit Box(SFVec3f const& size);
    X3DAbstractNode* clone() const override;
    void load(X3DFileElement const* element) override;
    SFString& write(SFString& s) const override;

    SFVec3f const& getSize() const { return size_; }
    void setSize(SFVec3f const& v) { size_ = v; }

    /// The values of a new node; write() leaves out the fields that hold them.
    struct Defaults {
        static constexpr SFVec3f size{2, 2, 2};
    };

  protected:
    Box(Box const&) = default;

  private:
    SFVec3f size_ = Defaults::size;
};

/// A cone along the y axis, centred at the origin, with optional side and bottom.
class Cone : public X3DGeometry3DNode {
  public:
    Cone();
    Cone(float const& bottomRadius, float const& height, bool const& side, bool const& bottom);
    X3DAbstractNode* clone() const override;
    void load(X3DFileElement const* element) override;
    SFString& write(SFString& s) const override;

    float const& getBottomRadius() const { return bottomRadius_; }
    float const& getHeight() const { return height_; }
    bool const& getSide() const { return side_; }
    bool const& getBottom() const { return bottom_; }
    void setBottomRadius(float const& v) { bottomRadius_ = v; }
    void setHeight(float const& v) { height_ = v; }
    void setSide(bool const& v) { side_ = v; }
    void setBottom(bool const& v) { bottom_ = v; }

    /// The values of a new node; write() leaves out the fields that hold them.
    struct Defaults {
        static constexpr float bottomRadius = 1.0f;
        static constexpr float height = 2.0f;
    };

  protected:
    Cone(Cone const&) = default;

  private:
    float bottomRadius_ = Defaults::bottomRadius;
    float height_ = Defaults::height;
    bool side_ = true;
    bool bottom_ = true;
};

/// A cylinder along the y axis, centred at the origin, with optional bottom, side and top.
class Cylinder : public X3DGeometry3DNode {
  public:
    Cylinder();
    Cylinder(bool const& bottom, float const& radius, float const& height, bool const& side,
             bool const& top);
    X3DAbstractNode* clone() const override;
    void load(X3DFileElement const* element) override;
    SFString& write(SFString& s) const override;

    bool const& getBottom() const { return bottom_; }
    float const& getRadius() const { return radius_; }
    float const& getHeight() const { return height_; }
    bool const& getSide() const { return side_; }
    bool const& getTop() const { return top_; }
    void setBottom(bool const& v) { bottom_ = v; }
    void setRadius(float const& v) { radius_ = v; }
    void setHeight(float const& v) { height_ = v; }
    void setSide(bool const& v) { side_ = v; }
    void setTop(bool const& v) { top_ = v; }

    /// The values of a new node; write() leaves out the fields that hold them.
    struct Defaults {
        static constexpr float radius = 1.0f;
        static constexpr float height = 2.0f;
    };

  protected:
    Cylinder(Cylinder const&) = default;

  private:
    bool bottom_ = true;
    float radius_ = Defaults::radius;
    float height_ = Defaults::height;
    bool side_ = true;
    bool top_ = true;
};

/// A sphere centred at the origin.
class Sphere : public X3DGeometry3DNode {
  public:
    Sphere();
    explicit Sphere(float const& radius);
    X3DAbstractNode* clone() const override;
    void load(X3DFileElement const* element) override;
    SFString& write(SFString& s) const override;

    float const& getRadius() const { return radius_; }
    void setRadius(float const& v) { radius_ = v; }

    /// The values of a new node; write() leaves out the fields that hold them.
    struct Defaults {
        static constexpr float radius = 1.0f;
    };

  protected:
    Sphere(Sphere const&) = default;

  private:
    float radius_ = Defaults::radius;
};

/// Polygonal faces over the composed-geometry slots. The index setters (and so `load`)
/// end coordIndex and texCoordIndex with -1, and colorIndex and normalIndex too while
/// their per-vertex flag is true; set the flags before the index arrays.
class IndexedFaceSet : public X3DComposedGeometryNode {
  public:
    IndexedFaceSet();
    IndexedFaceSet(X3DColorNode* color, X3DCoordinateNode* coord, X3DNormalNode* normal,
                   X3DTextureCoordinateNode* texCoord, bool const& ccw, MFInt32 const& colorIndex,
                   bool const& colorPerVertex, bool const& convex, MFInt32 const& coordIndex,
                   float const& creaseAngle, MFInt32 const& normalIndex,
                   bool const& normalPerVertex, bool const& solid, MFInt32 const& texCoordIndex);
    X3DAbstractNode* clone() const override;
    void load(X3DFileElement const* element) override;
    SFString& write(SFString& s) const override;

    MFInt32 const& getColorIndex() const { return colorIndex_; }
    bool const& getConvex() const { return convex_; }
    MFInt32 const& getCoordIndex() const { return coordIndex_; }
    float const& getCreaseAngle() const { return creaseAngle_; }
    MFInt32 const& getNormalIndex() const { return normalIndex_; }
    MFInt32 const& getTexCoordIndex() const { return texCoordIndex_; }
    void setColorIndex(MFInt32 const& v);
    void setConvex(bool const& v) { convex_ = v; }
    void setCoordIndex(MFInt32 const& v);
    void setCreaseAngle(float const& v) { creaseAngle_ = v; }
    void setNormalIndex(MFInt32 const& v);
    void setTexCoordIndex(MFInt32 const& v);

    /// The values of a new node; write() leaves out the fields that hold them.
    struct Defaults {
        static constexpr float creaseAngle = 0.0f;
    };

  protected:
    IndexedFaceSet(IndexedFaceSet const&) = default;

  private:
    MFInt32 colorIndex_;
    bool convex_ = true;
    MFInt32 coordIndex_;
    float creaseAngle_ = Defaults::creaseAngle;
    MFInt32 normalIndex_;
    MFInt32 texCoordIndex_;
};

/// Names the "Geometry3D" component of the X3D scene graph; processors derive from it.
class Geometry3DVisitor : public X3DComponentVisitor {
  public:
    Geometry3DVisitor();
};

}  // namespace X3D
}  // namespace Orvex

#endif
