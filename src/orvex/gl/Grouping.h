#ifndef ORVEX_GL_GROUPING_H
#define ORVEX_GL_GROUPING_H

#include "orvex/core/MFTypes.h"
#include "orvex/gl/X3DNode.h"
#include "orvex/kernel/X3DComponentVisitor.h"

namespace Orvex {
namespace GL {

/// Marks the GL classes that grouping nodes accept as children.
class X3DChildNode : public X3DNode {
  public:
    X3DChildNode();
    ~X3DChildNode() override;

  protected:
    X3DChildNode(X3DChildNode const&) = default;
};

/// An ordered list of X3DChildNode children, each held once (not owned). The copy
/// constructor links the source's children into the copy.
class X3DGroupingNode : public X3DChildNode {
  public:
    X3DGroupingNode();
    ~X3DGroupingNode() override;
    X3DGroupingNode& operator=(X3DGroupingNode const& other);

    MFAbstractNode getChildList() override;
    /// Appends a child node not yet in the list; refuses null and other classes.
    bool addChild(X3DAbstractNode* const& child) override;
    /// The same as addChild, with its own refusal lines.
    bool setChild(X3DAbstractNode* const& child) override;
    bool removeChild(X3DAbstractNode* const& child) override;
    /// A copy of the children list, in order.
    MFNode getChildren() const { return children_.toList(); }

  protected:
    X3DGroupingNode(X3DGroupingNode const& other);

  private:
    ChildList children_;
};

class Group : public X3DGroupingNode {
  public:
    Group();
    X3DAbstractNode* clone() const override;

  protected:
    Group(Group const&) = default;
};

/// A group with its own children list and refusal lines (it is no X3DGroupingNode).
class StaticGroup : public X3DChildNode {
  public:
    StaticGroup();
    ~StaticGroup() override;
    StaticGroup& operator=(StaticGroup const& other);
    X3DAbstractNode* clone() const override;

    MFAbstractNode getChildList() override;
    bool addChild(X3DAbstractNode* const& child) override;
    bool setChild(X3DAbstractNode* const& child) override;
    bool removeChild(X3DAbstractNode* const& child) override;
    MFNode getChildren() const { return children_.toList(); }

  protected:
    StaticGroup(StaticGroup const& other);

  private:
    ChildList children_;
};

/// whichChoice is copied by `update()` (-1 before); drawing does not consult it.
class Switch : public X3DGroupingNode {
  public:
    Switch();
    Switch& operator=(Switch const&) = default;
    X3DAbstractNode* clone() const override;
    void update() override;

    int const& getWhichChoice() const { return whichChoice_; }
    void setWhichChoice(int const& v) { whichChoice_ = v; }

  protected:
    Switch(Switch const&) = default;

  private:
    int whichChoice_ = -1;
};

/// transformMatrix: the 16 floats (column-major) of the X3D transform, composed by
/// `update()`; 16 zeros before.
class Transform : public X3DGroupingNode {
  public:
    Transform();
    Transform& operator=(Transform const&) = default;
    X3DAbstractNode* clone() const override;
    void update() override;

    MFFloat const& getTransformMatrix() const { return transformMatrix_; }
    void setTransformMatrix(MFFloat const& v) { transformMatrix_ = v; }

  protected:
    Transform(Transform const&) = default;

  private:
    MFFloat transformMatrix_;
};

/// Names the "Grouping" component of the GL scene graph; processors derive from it.
class GroupingVisitor : public X3DComponentVisitor {
  public:
    GroupingVisitor();
};

}  // namespace GL
}  // namespace Orvex

#endif
