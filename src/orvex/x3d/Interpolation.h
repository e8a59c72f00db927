#ifndef ORVEX_X3D_INTERPOLATION_H
#define ORVEX_X3D_INTERPOLATION_H

#include "orvex/kernel/X3DComponentVisitor.h"
#include "orvex/x3d/Grouping.h"
#include "orvex/x3d/X3DNode.h"

namespace Orvex {
namespace X3D {

/// Base of the interpolators: the "key" fractions, stored as read and written when not
/// empty. The library only carries interpolators; it never evaluates them.
class X3DInterpolatorNode : public X3DChildNode {
  public:
    X3DInterpolatorNode();
    explicit X3DInterpolatorNode(MFFloat const& key);
    ~X3DInterpolatorNode() override;
    X3DInterpolatorNode& operator=(X3DInterpolatorNode const&) = default;

    /// Reads "key".
    void load(X3DFileElement const* element) override;
    /// Appends the key item when the array is not empty.
    SFString& write(SFString& s) const override;

    MFFloat const& getKey() const { return key_; }
    void setKey(MFFloat const& v) { key_ = v; }

  protected:
    X3DInterpolatorNode(X3DInterpolatorNode const&) = default;

  private:
    MFFloat key_;
};

// The concrete interpolators differ only in the type of their "keyValue" array; each
// reads and writes the key part first, then keyValue when not empty.

/// Interpolates colours ("keyValue": MFColor).
class ColorInterpolator : public X3DInterpolatorNode {
  public:
    ColorInterpolator();
    ColorInterpolator(MFFloat const& key, MFColor const& keyValue);
    X3DAbstractNode* clone() const override;
    void load(X3DFileElement const* element) override;
    SFString& write(SFString& s) const override;

    MFColor const& getKeyValue() const { return keyValue_; }
    void setKeyValue(MFColor const& v) { keyValue_ = v; }

  protected:
    ColorInterpolator(ColorInterpolator const&) = default;

  private:
    MFColor keyValue_;
};

/// Interpolates whole coordinate arrays ("keyValue": MFVec3f, one array per key).
class CoordinateInterpolator : public X3DInterpolatorNode {
  public:
    CoordinateInterpolator();
    CoordinateInterpolator(MFFloat const& key, MFVec3f const& keyValue);
    X3DAbstractNode* clone() const override;
    void load(X3DFileElement const* element) override;
    SFString& write(SFString& s) const override;

    MFVec3f const& getKeyValue() const { return keyValue_; }
    void setKeyValue(MFVec3f const& v) { keyValue_ = v; }

  protected:
    CoordinateInterpolator(CoordinateInterpolator const&) = default;

  private:
    MFVec3f keyValue_;
};

/// Interpolates whole 2D coordinate arrays ("keyValue": MFVec2f).
class CoordinateInterpolator2D : public X3DInterpolatorNode {
  public:
    CoordinateInterpolator2D();
    CoordinateInterpolator2D(MFFloat const& key, MFVec2f const& keyValue);
    X3DAbstractNode* clone() const override;
    void load(X3DFileElement const* element) override;
    SFString& write(SFString& s) const override;

    MFVec2f const& getKeyValue() const { return keyValue_; }
    void setKeyValue(MFVec2f const& v) { keyValue_ = v; }

  protected:
    CoordinateInterpolator2D(CoordinateInterpolator2D const&) = default;

  private:
    MFVec2f keyValue_;
};

/// Interpolates normal arrays ("keyValue": MFVec3f).
class NormalInterpolator : public X3DInterpolatorNode {
  public:
    NormalInterpolator();
    NormalInterpolator(MFFloat const& key, MFVec3f const& keyValue);
    X3DAbstractNode* clone() const override;
    void load(X3DFileElement const* element) override;
    SFString& write(SFString& s) const override;

    MFVec3f const& getKeyValue() const { return keyValue_; }
    void setKeyValue(MFVec3f const& v) { keyValue_ = v; }

  protected:
    NormalInterpolator(NormalInterpolator const&) = default;

  private:
    MFVec3f keyValue_;
};

/// Interpolates rotations ("keyValue": MFRotation).
class OrientationInterpolator : public X3DInterpolatorNode {
  public:
    OrientationInterpolator();
    OrientationInterpolator(MFFloat const& key, MFRotation const& keyValue);
    X3DAbstractNode* clone() const override;
    void load(X3DFileElement const* element) override;
    SFString& write(SFString& s) const override;

    MFRotation const& getKeyValue() const { return keyValue_; }
    void setKeyValue(MFRotation const& v) { keyValue_ = v; }

  protected:
    OrientationInterpolator(OrientationInterpolator const&) = default;

  private:
    MFRotation keyValue_;
};

/// Interpolates positions ("keyValue": MFVec3f).
class PositionInterpolator : public X3DInterpolatorNode {
  public:
    PositionInterpolator();
    PositionInterpolator(MFFloat const& key, MFVec3f const& keyValue);
    X3DAbstractNode* clone() const override;
    void load(X3DFileElement const* element) override;
    SFString& write(SFString& s) const override;

    MFVec3f const& getKeyValue() const { return keyValue_; }
    void setKeyValue(MFVec3f const& v) { keyValue_ = v; }

  protected:
    PositionInterpolator(PositionInterpolator const&) = default;

  private:
    MFVec3f keyValue_;
};

/// Interpolates 2D positions ("keyValue": MFVec2f).
class PositionInterpolator2D : public X3DInterpolatorNode {
  public:
    PositionInterpolator2D();
    PositionInterpolator2D(MFFloat const& key, MFVec2f const& keyValue);
    X3DAbstractNode* clone() const override;
    void load(X3DFileElement const* element) override;
    SFString& write(SFString& s) const override;

    MFVec2f const& getKeyValue() const { return keyValue_; }
    void setKeyValue(MFVec2f const& v) { keyValue_ = v; }

  protected:
    PositionInterpolator2D(PositionInterpolator2D const&) = default;

  private:
    MFVec2f keyValue_;
};

/// Interpolates single numbers ("keyValue": MFFloat).
class ScalarInterpolator : public X3DInterpolatorNode {
  public:
    ScalarInterpolator();
    ScalarInterpolator(MFFloat const& key, MFFloat const& keyValue);
    X3DAbstractNode* clone() const override;
    void load(X3DFileElement const* element) override;
    SFString& write(SFString& s) const override;

    MFFloat const& getKeyValue() const { return keyValue_; }
    void setKeyValue(MFFloat const& v) { keyValue_ = v; }

  protected:
    ScalarInterpolator(ScalarInterpolator const&) = default;

  private:
    MFFloat keyValue_;
};

/// Names the "Interpolation" component of the X3D scene graph; processors derive from it.
class InterpolationVisitor : public X3DComponentVisitor {
  public:
    InterpolationVisitor();
};

}  // namespace X3D
}  // namespace Orvex

#endif
