#ifndef ORVEX_MESH_CORE_H
#define ORVEX_MESH_CORE_H

#include <vector>

#include "orvex/core/NodeList.h"
#include "orvex/core/SFMatrix34f.h"
#include "orvex/core/SFString.h"
#include "orvex/core/SFTypes.h"
#include "orvex/core/X3DAbstractNode.h"
#include "orvex/kernel/X3DComponentVisitor.h"

namespace Orvex {
namespace X3D {
class X3DNode;
class X3DAppearanceNode;
}  // namespace X3D

namespace MESH {

class X3DNode;

/// A list of MESH nodes.
using MFNode = std::vector<X3DNode*>;
/// A list of X3D nodes kept in a MESH graph.
using MFX3DNode = std::vector<X3D::X3DNode*>;

/// Base of every node of the MESH scene graph (component "Core"). Has no children and
/// cannot be copied by default.
class X3DNode : public X3DAbstractNode {
  public:
    X3DNode();
    ~X3DNode() override;
    X3DNode& operator=(X3DNode const&) = default;

  protected:
    X3DNode(X3DNode const&) = default;
};

/// A node with two children lists: MESH nodes, and the X3D nodes that have no MESH
/// counterpart (lights, sensors, shapes of other geometry). Never holds a node twice;
/// children are not owned.
class X3DGroupingNode : public X3DNode {
  public:
    X3DGroupingNode();
    ~X3DGroupingNode() override;
    /// Copies both lists without touching parent records.
    X3DGroupingNode& operator=(X3DGroupingNode const& other);

    /// The MESH children followed by the X3D children.
    MFAbstractNode getChildList() override;
    /// Appends a MESH node or an X3D node to its list; false for a node already held.
    bool addChild(X3DAbstractNode* const& child) override;
    /// The same as addChild.
    bool setChild(X3DAbstractNode* const& child) override;
    bool removeChild(X3DAbstractNode* const& child) override;

    MFNode getChildren() const { return children_.toList(); }
    MFX3DNode getX3DChildren() const { return x3dChildren_.toList(); }

  protected:
    /// Shares the source's children.
    X3DGroupingNode(X3DGroupingNode const& other);

  private:
    bool add(X3DAbstractNode* child, char const* who);
    /// Whether `child` is in `list` already.
    template <class List, class Node>
    bool holds(List const& list, Node* child) const;

    // Lists that drop their front entry in constant time: releasing a group removes its
    // children first to last.
    Orvex::detail::NodeList<X3DNode*> children_;
    Orvex::detail::NodeList<X3D::X3DNode*> x3dChildren_;
    // Whether every listed child records this node among its parents (assignment copies
    // the lists without the records): a duplicate is then told by the child's few parents
    // instead of a search of what may be thousands of children.
    bool linksRecorded_ = true;
};

/// The root of a MESH graph built from a file; remembers the file's name.
class Scene : public X3DGroupingNode {
  public:
    Scene();
    Scene& operator=(Scene const&) = default;
    /// Same children, empty file name.
    X3DAbstractNode* clone() const override;

    SFString const& getFileName() const { return fileName_; }
    void setFileName(SFString const& name) { fileName_ = name; }

  protected:
    /// The copy starts with an empty file name.
    Scene(Scene const& other);

  private:
    SFString fileName_;
};

/// The five fields of an X3D transform.
class Transform : public X3DGroupingNode {
  public:
    Transform();
    Transform(SFVec3f const& center, SFRotation const& rotation, SFVec3f const& scale,
              SFRotation const& scaleOrientation, SFVec3f const& translation);
    Transform& operator=(Transform const&) = default;
    X3DAbstractNode* clone() const override;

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
    /// The matrix of the five fields.
    SFMatrix34f getTransform() const;

  protected:
    Transform(Transform const&) = default;

  private:
    SFVec3f center_;
    SFRotation rotation_;
    SFVec3f scale_;
    SFRotation scaleOrientation_;
    SFVec3f translation_;
};

/// Keeps all children; whichChoice records the one the source switch selected (not
/// checked).
class Switch : public X3DGroupingNode {
  public:
    Switch();
    explicit Switch(int const& whichChoice);
    Switch& operator=(Switch const&) = default;
    X3DAbstractNode* clone() const override;

    int const& getWhichChoice() const { return whichChoice_; }
    void setWhichChoice(int const& v) { whichChoice_ = v; }

  protected:
    Switch(Switch const&) = default;

  private:
    int whichChoice_;
};

class X3DMeshNode;

/// A mesh and an X3D appearance (slots in that order; both may be empty).
class Shape : public X3DNode {
  public:
    Shape();
    Shape(X3D::X3DAppearanceNode* appearance, X3DMeshNode* mesh);
    ~Shape() override;
    Shape& operator=(Shape const&) = default;
    /// A new shape holding the same mesh and appearance.
    X3DAbstractNode* clone() const override;

    /// The mesh, then the appearance.
    MFAbstractNode getChildList() override;
    /// Fills the empty slot that accepts the node; false when that slot is filled.
    bool addChild(X3DAbstractNode* const& child) override;
    /// Fills or replaces the slot that accepts the node.
    bool setChild(X3DAbstractNode* const& child) override;
    bool removeChild(X3DAbstractNode* const& child) override;

    X3DNode* getMesh() const { return mesh_; }
    X3D::X3DNode* getAppearance() const { return appearance_; }
    void setMesh(X3DMeshNode* mesh);
    void setAppearance(X3D::X3DAppearanceNode* appearance);

  protected:
    Shape(Shape const&) = default;

  private:
    bool place(X3DAbstractNode* child, bool replace, char const* who);

    X3D::X3DNode* appearance_ = nullptr;
    X3DNode* mesh_ = nullptr;
};

/// Base of the meshes: refers to the node holding their vertices.
class X3DMeshNode : public X3DNode {
  public:
    X3DMeshNode();
    ~X3DMeshNode() override;
    X3DMeshNode& operator=(X3DMeshNode const&) = default;

    X3DNode* getVertex() const { return vertex_; }

  protected:
    /// The copy starts without a vertex node.
    X3DMeshNode(X3DMeshNode const& other);
    /// For the meshes' child operations: stores the pointer only (no parent record).
    void storeVertex(X3DNode* vertex) { vertex_ = vertex; }

  private:
    X3DNode* vertex_ = nullptr;
};

/// Names the "Core" component of the MESH scene graph and registers nothing: a MESH
/// walk visits every child unless a processor says otherwise.
class CoreVisitor : public X3DComponentVisitor {
  public:
    CoreVisitor();
};

}  // namespace MESH
}  // namespace Orvex

#endif
