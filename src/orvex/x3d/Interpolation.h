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

/// The body of every concrete interpolator: the "keyValue" array (Values), read and
/// written after the key (written when not empty), and the copy. Node is the concrete
/// class and names the type through `Node::typeName`; this level adds no type of its own,
/// so a concrete interpolator's type hangs directly below X3DInterpolatorNode.
template <class Node, class Values>
class InterpolatorOf : public X3DInterpolatorNode {
  public:
    InterpolatorOf();
    InterpolatorOf(MFFloat const& key, Values const& keyValue);
    X3DAbstractNode* clone() const override;
    void load(X3DFileElement const* element) override;
    SFString& write(SFString& s) const override;

    Values const& getKeyValue() const { return keyValue_; }
    void setKeyValue(Values const& v) { keyValue_ = v; }

  protected:
    InterpolatorOf(InterpolatorOf const&) = default;

  private:
    Values keyValue_;
};

/// Interpolates colours ("keyValue": MFColor).
class ColorInterpolator : public InterpolatorOf<ColorInterpolator, MFColor> {
  public:
    static constexpr char typeName[] = "ColorInterpolator";
    using InterpolatorOf::InterpolatorOf;
};

/// Interpolates whole coordinate arrays ("keyValue": MFVec3f, one array per key).
class CoordinateInterpolator : public InterpolatorOf<CoordinateInterpolator, MFVec3f> {
  public:
    static constexpr char typeName[] = "CoordinateInterpolator";
    using InterpolatorOf::InterpolatorOf;
};

/// Interpolates whole 2D coordinate arrays ("keyValue": MFVec2f).
class CoordinateInterpolator2D : public InterpolatorOf<CoordinateInterpolator2D, MFVec2f> {
  public:
    static constexpr char typeName[] = "CoordinateInterpolator2D";
    using InterpolatorOf::InterpolatorOf;
};

/// Interpolates normal arrays ("keyValue": MFVec3f).
class NormalInterpolator : public InterpolatorOf<NormalInterpolator, MFVec3f> {
  public:
    static constexpr char typeName[] = "NormalInterpolator";
    using InterpolatorOf::InterpolatorOf;
};

/// Interpolates rotations ("keyValue": MFRotation).
class OrientationInterpolator : public InterpolatorOf<OrientationInterpolator, MFRotation> {
  public:
    static constexpr char typeName[] = "OrientationInterpolator";
    using InterpolatorOf::InterpolatorOf;
};

/// Interpolates positions ("keyValue": MFVec3f).
class PositionInterpolator : public InterpolatorOf<PositionInterpolator, MFVec3f> {
  public:
    static constexpr char typeName[] = "PositionInterpolator";
    using InterpolatorOf::InterpolatorOf;
};

/// Interpolates 2D positions ("keyValue": MFVec2f).
class PositionInterpolator2D : public InterpolatorOf<PositionInterpolator2D, MFVec2f> {
  public:
    static constexpr char typeName[] = "PositionInterpolator2D";
    using InterpolatorOf::InterpolatorOf;
};

/// Interpolates single numbers ("keyValue": MFFloat).
class ScalarInterpolator : public InterpolatorOf<ScalarInterpolator, MFFloat> {
  public:
    static constexpr char typeName[] = "ScalarInterpolator";
    using InterpolatorOf::InterpolatorOf;
};

// Instantiated once, beside the node classes.
extern template class InterpolatorOf<ColorInterpolator, MFColor>;
extern template class InterpolatorOf<CoordinateInterpolator, MFVec3f>;
extern template class InterpolatorOf<CoordinateInterpolator2D, MFVec2f>;
extern template class InterpolatorOf<NormalInterpolator, MFVec3f>;
extern template class InterpolatorOf<OrientationInterpolator, MFRotation>;
extern template class InterpolatorOf<PositionInterpolator, MFVec3f>;
extern template class InterpolatorOf<PositionInterpolator2D, MFVec2f>;
extern template class InterpolatorOf<ScalarInterpolator, MFFloat>;

/// Names the "Interpolation" component of the X3D scene graph; processors derive from it.
class InterpolationVisitor : public X3DComponentVisitor {
  public:
    InterpolationVisitor();
};

}  // namespace X3D
}  // namespace Orvex

#endif
