#ifndef ORVEX_X3D_NAVIGATION_H
#define ORVEX_X3D_NAVIGATION_H

#include "orvex/kernel/X3DComponentVisitor.h"
#include "orvex/x3d/Grouping.h"
#include "orvex/x3d/X3DNode.h"

namespace Orvex {
namespace X3D {

/// A group with a collide flag and a proxy slot standing in for its children in
/// collision tests. Child elements go to the grouping list (the inherited addChild and
/// setChild); the proxy is set through setProxy or setChildField("proxy", ...), which the
/// loader uses for a child whose containerField is "proxy". getChildList lists the
/// grouping children, then the proxy, so that traversals reach the content as well.
/// Reads collide and its X3D name enabled; writes collide only ("FALSE" when false), no
/// bounding-box attributes.
class Collision : public X3DGroupingNode, public X3DBoundedObject {
  public:
    Collision();
    Collision(bool const& collide, SFVec3f const& bboxCenter, SFVec3f const& bboxSize,
              X3DChildNode* proxy);
    ~Collision() override;
    Collision& operator=(Collision const&) = default;
    X3DAbstractNode* clone() const override;
    void load(X3DFileElement const* element) override;
    SFString& write(SFString& s) const override;

    /// The grouping children in order, then the proxy when set.
    MFAbstractNode getChildList() override;
    /// The names of its node fields (the containerField values it can hold).
    bool hasChildField(SFString const& name) const override;
    /// "proxy" fills the proxy slot, replacing its occupant; other fields as setChild.
    bool setChildField(SFString const& field, X3DAbstractNode* const& child) override;
    /// Unlinks the first grouping entry that is the node, otherwise the proxy.
    bool removeChild(X3DAbstractNode* const& child) override;

    bool const& getCollide() const { return collide_; }
    void setCollide(bool const& v) { collide_ = v; }
    X3DNode* getProxy() const { return proxy_; }
    /// Moves the parent record from the old proxy to the new one (null empties the slot).
    void setProxy(X3DChildNode* proxy) { setSlot(proxy_, proxy); }
    /// Whether `child` is under this node only as its proxy, not also as a grouping child.
    /// The proxy is for collision tests alone: the walks that draw, box or mesh the
    /// content do not descend into it, while copying, saving and releasing do.
    bool isProxyOnly(X3DAbstractNode const* child) const;

  protected:
    Collision(Collision const& other);

  private:
    Slots<1> slots() { return {this, {{childSlot<X3DChildNode>(proxy_)}}}; }

    bool collide_;
    X3DNode* proxy_ = nullptr;
};

/// Names the "Navigation" component of the X3D scene graph; processors derive from it.
class NavigationVisitor : public X3DComponentVisitor {
  public:
    NavigationVisitor();
};

}  // namespace X3D
}  // namespace Orvex

#endif
