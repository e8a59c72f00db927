/*
 * Implements the scene-graph nodes that hold meshes: groups with two child lists, and shapes with
 * a mesh slot and an appearance slot. Children are sorted by dynamic type, and a node that fits
 * neither place is refused under the name of the calling method. Parent and child are linked both
 * ways, so adding, cloning and destroying must keep the child's parent record in step with the
 * stored pointer. Groups rely on those records to detect duplicates, and fall back to searching
 * the list once an assignment has broken the match.
 */
#include "orvex/mesh/Core.h"

#include <algorithm>

#include "orvex/core/ChildSlots.h"
#include "orvex/x3d/Shape.h"
#include "orvex/x3d/X3DNode.h"

namespace Orvex {
namespace MESH {

// Component and graph are given here; the derived constructors below run later and replace just
// the type name.
X3DNode::X3DNode() { defineTypeName("X3DNode", "Core", "MESH"); }

X3DNode::~X3DNode() = default;

X3DGroupingNode::X3DGroupingNode() { defineTypeName("X3DGroupingNode"); }

// Adding through setChild, rather than copying the lists, gives each child a parent record for the
// new group, so linksRecorded_ can keep its initial true.
X3DGroupingNode::X3DGroupingNode(X3DGroupingNode const& other) : X3DNode(other) {
    MFAbstractNode const children = const_cast<X3DGroupingNode&>(other).getChildList();
    for (X3DAbstractNode* child : children) setChild(child);
}

X3DGroupingNode& X3DGroupingNode::operator=(X3DGroupingNode const& other) {
    if (this != &other) {
        X3DNode::operator=(other);
        // Records of the old children stay, and the new ones get none.
        bool const clean = children_.empty() && x3dChildren_.empty() && other.children_.empty() &&
                           other.x3dChildren_.empty();
        children_ = other.children_;
        x3dChildren_ = other.x3dChildren_;
        // Once false this stays false, even if the lists are emptied later. Assigning a group of
        // two children to an empty one clears it, since those two never recorded this node as a
        // parent.
        linksRecorded_ = linksRecorded_ && clean;
    }
    return *this;
}

X3DGroupingNode::~X3DGroupingNode() {
    unlinkList(children_);
    unlinkList(x3dChildren_);
}

MFAbstractNode X3DGroupingNode::getChildList() {
    MFAbstractNode list = listChildren(children_);
    MFAbstractNode const x3d = listChildren(x3dChildren_);
    list.insert(list.end(), x3d.begin(), x3d.end());
    return list;
}

// A null child fails both casts and so reaches the last branch, which picks the matching refusal.
bool X3DGroupingNode::add(X3DAbstractNode* child, char const* who) {
    if (auto* mesh = dynamic_cast<X3DNode*>(child)) {
        if (holds(children_, mesh)) return false;
        children_.push_back(mesh);
    } else if (auto* x3d = dynamic_cast<X3D::X3DNode*>(child)) {
        if (holds(x3dChildren_, x3d)) return false;
        x3dChildren_.push_back(x3d);
    } else {
        child ? refuseType(who, child) : refuseNull(who);
        return false;
    }
    // The record must come after the duplicate check: holds() may ask the child for this very
    // parent, and would otherwise take a new child for one already listed.
    addParentToChild(this, child);
    return true;
}

// With complete records the list isn't read at all, so any code that changes a list must change
// the parent record too.
template <class List, class Node>
bool X3DGroupingNode::holds(List const& list, Node* child) const {
    if (linksRecorded_) return child->hasParent(this);
    return std::find(list.begin(), list.end(), child) != list.end();
}

bool X3DGroupingNode::addChild(X3DAbstractNode* const& child) {
    return add(child, "MESH::X3DGroupingNode::addChild");
}

bool X3DGroupingNode::setChild(X3DAbstractNode* const& child) {
    return add(child, "MESH::X3DGroupingNode::setChild");
}

bool X3DGroupingNode::removeChild(X3DAbstractNode* const& child) {
    return removeFromList(children_, child) || removeFromList(x3dChildren_, child);
}

Scene::Scene() { defineTypeName("Scene"); }

Scene::Scene(Scene const& other) : X3DGroupingNode(other) {}

// Unlike Shape::clone, this adds no parent records, as the grouping copy constructor has already
// made them.
X3DAbstractNode* Scene::clone() const { return new Scene(*this); }

Transform::Transform() : rotation_(0, 0, 1, 0), scale_(1, 1, 1), scaleOrientation_(0, 0, 1, 0) {
    defineTypeName("Transform");
}

Transform::Transform(SFVec3f const& center, SFRotation const& rotation, SFVec3f const& scale,
                     SFRotation const& scaleOrientation, SFVec3f const& translation)
    : center_(center),
      rotation_(rotation),
      scale_(scale),
      scaleOrientation_(scaleOrientation),
      translation_(translation) {
    defineTypeName("Transform");
}

X3DAbstractNode* Transform::clone() const { return new Transform(*this); }

SFMatrix34f Transform::getTransform() const {
    // The order differs from the constructor's, and swapping the two vectors or rotations of like
    // type would still compile.
    return SFMatrix34f(translation_, center_, rotation_, scaleOrientation_, scale_);
}

// In X3D, -1 means that no child is selected.
Switch::Switch() : whichChoice_(-1) { defineTypeName("Switch"); }

Switch::Switch(int const& whichChoice) : whichChoice_(whichChoice) { defineTypeName("Switch"); }

X3DAbstractNode* Switch::clone() const { return new Switch(*this); }

Shape::Shape() { defineTypeName("Shape"); }

Shape::Shape(X3D::X3DAppearanceNode* appearance, X3DMeshNode* mesh) {
    defineTypeName("Shape");
    setAppearance(appearance);
    setMesh(mesh);
}

Shape::~Shape() {
    removeParentFromChild(this, mesh_);
    removeParentFromChild(this, appearance_);
}

X3DAbstractNode* Shape::clone() const {
    auto* copy = new Shape(*this);
    // The defaulted copy took the pointers; give both children their parent record.
    addParentToChild(copy, copy->mesh_);
    addParentToChild(copy, copy->appearance_);
    return copy;
}

MFAbstractNode Shape::getChildList() {
    MFAbstractNode list;
    if (mesh_) list.push_back(mesh_);
    // Empty slots are skipped, so the first entry is the appearance when there is no mesh.
    if (appearance_) list.push_back(appearance_);
    return list;
}

void Shape::setMesh(X3DMeshNode* mesh) { setSlot(mesh_, mesh); }

void Shape::setAppearance(X3D::X3DAppearanceNode* appearance) { setSlot(appearance_, appearance); }

namespace {

// The shape's two slots store pointers of two graphs: one table each, the mesh's first.
ChildSlots<X3DNode, 1> meshSlot(Shape* shape, X3DNode*& mesh) {
    // The field is a plain X3DNode pointer; the template argument is what limits it to
    // X3DMeshNode. It is passed by reference so that the table changes the shape's own member.
    return {shape, {{childSlot<X3DMeshNode>(mesh)}}};
}
ChildSlots<X3D::X3DNode, 1> appearanceSlot(Shape* shape, X3D::X3DNode*& appearance) {
    return {shape, {{childSlot<X3D::X3DAppearanceNode>(appearance)}}};
}

}  // namespace

bool Shape::place(X3DAbstractNode* child, bool replace, char const* who) {
    // What the mesh slot does not take goes to the appearance slot, and what neither
    // takes gets the refusal line.
    auto const toAppearance = [this, replace, who](X3DAbstractNode* c) {
        ChildSlots<X3D::X3DNode, 1> const slot = appearanceSlot(this, appearance_);
        return replace ? slot.set(c, Refusal{who}) : slot.add(c, Refusal{who});
    };
    ChildSlots<X3DNode, 1> const slot = meshSlot(this, mesh_);
    // An appearance given to setChild is not a mesh, so it goes on to the lambda, which applies
    // the same `replace` choice to the other slot.
    return replace ? slot.set(child, toAppearance) : slot.add(child, toAppearance);
}

bool Shape::addChild(X3DAbstractNode* const& child) {
    return place(child, false, "MESH::Shape::addChild");
}

bool Shape::setChild(X3DAbstractNode* const& child) {
    return place(child, true, "MESH::Shape::setChild");
}

bool Shape::removeChild(X3DAbstractNode* const& child) {
    return meshSlot(this, mesh_).remove(child) || appearanceSlot(this, appearance_).remove(child);
}

X3DMeshNode::X3DMeshNode() { defineTypeName("X3DMeshNode"); }

// Only the base is copied, so vertex_ keeps its null initialiser; the defaulted assignment does
// copy the pointer.
X3DMeshNode::X3DMeshNode(X3DMeshNode const& other) : X3DNode(other) {}

X3DMeshNode::~X3DMeshNode() = default;

CoreVisitor::CoreVisitor() { defineComponentName("Core", "MESH"); }

}  // namespace MESH
}  // namespace Orvex
