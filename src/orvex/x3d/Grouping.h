#ifndef ORVEX_X3D_GROUPING_H
#define ORVEX_X3D_GROUPING_H

#include "orvex/kernel/X3DComponentVisitor.h"
#include "orvex/x3d/X3DNode.h"

namespace Orvex {
namespace X3D {

/// Marks the classes that grouping nodes accept as children.
class X3DChildNode : public X3DNode {
  public:
    X3DChildNode();
    ~X3DChildNode() override;

  protected:
    X3DChildNode(X3DChildNode const&) = default;
};

/// An ordered list of X3DChildNode children (not owned, duplicates allowed).
class X3DGroupingNode : public X3DChildNode {
  public:
    X3DGroupingNode();
    ~X3DGroupingNode() override;
    X3DGroupingNode& operator=(X3DGroupingNode const&) = default;

    MFAbstractNode getChildList() override;
    /// The names of its node fields (the containerField values it can hold).
    bool hasChildField(SFString const& name) const override;
    bool addChild(X3DAbstractNode* const& child) override;
    bool setChild(X3DAbstractNode* const& child) override;
    bool removeChild(X3DAbstractNode* const& child) override;
    /// A copy of the children list, in order.
    MFNode getChildren() const { return children_.toList(); }

  protected:
    /// Links the source's children: they were accepted there, whatever the subclass.
    X3DGroupingNode(X3DGroupingNode const& other);
    /// The list operations for subclasses that accept other classes than child nodes
    /// and name themselves in the refusal lines.
    bool addToChildren(X3DAbstractNode* child, Accepts ok, char const* who) {
        return addToList(children_, child, ok, who);
    }

  private:
    ChildList children_;
};

/// The plain group: its children and the bounding-box hint, nothing else.
class Group : public X3DGroupingNode, public X3DBoundedObject {
  public:
    Group();
    Group(SFVec3f const& bboxCenter, SFVec3f const& bboxSize);
    X3DAbstractNode* clone() const override;
    void load(X3DFileElement const* element) override;
    SFString& write(SFString& s) const override;

  protected:
    Group(Group const&) = default;
};

/// A group with its own children list (it is no X3DGroupingNode).
class StaticGroup : public X3DChildNode, public X3DBoundedObject {
  public:
    StaticGroup();
    StaticGroup(SFVec3f const& bboxCenter, SFVec3f const& bboxSize);
    ~StaticGroup() override;
    StaticGroup& operator=(StaticGroup const&) = default;
    X3DAbstractNode* clone() const override;
    void load(X3DFileElement const* element) override;
    SFString& write(SFString& s) const override;

    MFAbstractNode getChildList() override;
    /// The names of its node fields (the containerField values it can hold).
    bool hasChildField(SFString const& name) const override;
    bool addChild(X3DAbstractNode* const& child) override;
    bool setChild(X3DAbstractNode* const& child) override;
    bool removeChild(X3DAbstractNode* const& child) override;
    MFNode getChildren() const { return children_.toList(); }

  protected:
    StaticGroup(StaticGroup const& other);

  private:
    ChildList children_;
};

/// whichChoice: the index of the child in use, -1 for none (never checked).
class Switch : public X3DGroupingNode, public X3DBoundedObject {
  public:
    Switch();
    Switch(int const& whichChoice, SFVec3f const& bboxCenter, SFVec3f const& bboxSize);
    X3DAbstractNode* clone() const override;
    void load(X3DFileElement const* element) override;
    SFString& write(SFString& s) const override;

    int const& getWhichChoice() const { return whichChoice_; }
    void setWhichChoice(int const& v) { whichChoice_ = v; }

    /// The values of a new node; write() leaves out the fields that hold them.
    struct Defaults {
        static constexpr int whichChoice = -1;
    };

  protected:
    Switch(Switch const&) = default;

  private:
    int whichChoice_ = Defaults::whichChoice;
};

/// Holds the five transform fields; the matrix is composed by the processors.
class Transform : public X3DGroupingNode, public X3DBoundedObject {
  public:
    Transform();
    Transform(SFVec3f const& center, SFRotation const& rotation, SFVec3f const& scale,
              SFRotation const& scaleOrientation, SFVec3f const& translation,
              SFVec3f const& bboxCenter, SFVec3f const& bboxSize);
    X3DAbstractNode* clone() const override;
    void load(X3DFileElement const* element) override;
    SFString& write(SFString& s) const override;

    SFVec3f const& getCenter() const { return center_; }
    SFRotation const& getRotation() const { return rotation_; }
    SFVec3f const& getScale() const { return scale_; }
    SFRotation const& getScaleOrientation() const { return scaleOrientation_; }
    SFVec3f const& getTranslation() const { return translation_; }
    void setCenter(SFVec3f const& v) { center_ = v; }
    void setRotation(SFRotation const& v) { rotation_ = v; }
    void setScale(SFVec3f const& v) { scale_ = v; }
    void setScaleOrientation(SFRotation const& v) { scaleOrientation_ = v; }
    void setTranslation(SFVec3f const& v) { translation_ = v; }

    /// The values of a new node; write() leaves out the fields that hold them.
    struct Defaults {
        static constexpr SFVec3f center{0, 0, 0};
        static constexpr SFRotation rotation{0, 0, 1, 0};
        static constexpr SFVec3f scale{1, 1, 1};
        static constexpr SFRotation scaleOrientation{0, 0, 1, 0};
        static constexpr SFVec3f translation{0, 0, 0};
    };

  protected:
    Transform(Transform const&) = default;

  private:
    SFVec3f center_ = Defaults::center;
    SFRotation rotation_ = Defaults::rotation;
    SFVec3f scale_ = Defaults::scale;
    SFRotation scaleOrientation_ = Defaults::scaleOrientation;
    SFVec3f translation_ = Defaults::translation;
};

/// Names the "Grouping" component of the X3D scene graph; processors derive from it.
class GroupingVisitor : public X3DComponentVisitor {
  public:
    GroupingVisitor();
};

}  // namespace X3D
}  // namespace Orvex

#endif
