#ifndef ORVEX_CORE_X3DABSTRACTNODE_H
#define ORVEX_CORE_X3DABSTRACTNODE_H

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "orvex/core/NodeList.h"
#include "orvex/core/SFString.h"

namespace Orvex {

class SFType;
class X3DAbstractNode;

namespace detail {
// The arguments a type declaration takes as C strings.
template <class T>
constexpr bool isCText() {
    using D = std::decay_t<T>;
    return std::is_same<D, char const*>::value || std::is_same<D, char*>::value ||
           std::is_same<D, std::nullptr_t>::value;
}
// A constant array: a literal, or a constexpr array of a class.
template <class T>
constexpr bool isFixedText() {
    using R = std::remove_reference_t<T>;
    return std::is_array<R>::value && std::is_const<std::remove_extent_t<R>>::value;
}
}  // namespace detail

/// A list of nodes: child lists and parent lists.
using MFAbstractNode = std::vector<X3DAbstractNode*>;

/// Root class of every node of every scene graph: a DEF name, the run-time type and the
/// list of parents (one entry per link, in linking order). Parents never own their
/// children; a node removes itself from its parents when destroyed and deletes nothing.
///
/// Contract for derived classes:
/// - Every constructor calls `defineTypeName` once, after its base constructor; an empty
///   component or scene graph name keeps the base level's. Copy constructors call
///   nothing: they take the type and name of the source.
/// - A class holding children overrides the four child operations. A successful
///   `addChild`/`setChild` stores one link and calls `addParentToChild` once; a
///   successful `removeChild` drops one link (the first, for lists) and calls
///   `removeParentFromChild` once. `removeChild` must find the child by address: it is
///   also called by a child that is being destroyed, whose dynamic class is then only
///   X3DAbstractNode. The destructor calls `removeParentFromChild` for every child held.
/// - `getChildList` returns a new list of the non-null children in the class's order.
class X3DAbstractNode {
  public:
    X3DAbstractNode();

    /// A new node copying this one (fields and child links), or null when the class
    /// cannot be copied (the default).
    virtual X3DAbstractNode* clone() const;
    virtual ~X3DAbstractNode();
    /// The current non-null children, in the class's order; empty by default.
    virtual MFAbstractNode getChildList();
    /// Appends to a multiple-valued children field. The default warns and returns false.
    virtual bool addChild(X3DAbstractNode* const& child);
    /// Fills the single-valued field chosen by the child's class. The default warns and
    /// returns false.
    virtual bool setChild(X3DAbstractNode* const& child);
    /// Unlinks one link to the child. The default warns and returns false.
    virtual bool removeChild(X3DAbstractNode* const& child);

    void setName(SFString const& name) { name_ = name; }
    SFString const& getName() const { return name_; }
    SFType* getType() const { return type_; }
    SFString getTypeName() const;
    /// Copy of the parent list.
    MFAbstractNode getParentList() const { return parents_.toList(); }
    /// Length of the parent list, without copying it.
    std::size_t getParentNumber() const { return parents_.size(); }
    /// Whether `parent` is in the parent list, without copying it.
    bool hasParent(X3DAbstractNode const* parent) const {
        return std::find(parents_.begin(), parents_.end(), parent) != parents_.end();
    }

  protected:
    /// Copies the name and the type (one more reference on each type of its chain);
    /// the copy has no parents.
    X3DAbstractNode(X3DAbstractNode const& other);
    /// Copies the name; the type and the parent list stay this node's own.
    X3DAbstractNode& operator=(X3DAbstractNode const& other);

    /// Declares the type of the calling constructor level.
    void defineTypeName(SFString const& name, SFString const& componentName = SFString(),
                        SFString const& sceneGraphName = SFString());
    /// The same for C strings, the way constructors declare them (faster). Names given
    /// as constant arrays cannot change, so a repeated declaration is known by their
    /// addresses alone; such arrays must be literals or static (as every node class
    /// gives them), not local arrays. Other texts are compared as well.
    template <class Name, class Component = char const (&)[1], class SceneGraph = char const (&)[1],
              class = std::enable_if_t<detail::isCText<Name>() && detail::isCText<Component>() &&
                                       detail::isCText<SceneGraph>()>>
    void defineTypeName(Name&& name, Component&& componentName = "",
                        SceneGraph&& sceneGraphName = "") {
        declareTypeName(textOf(name), textOf(componentName), textOf(sceneGraphName),
                        detail::isFixedText<Name>() && detail::isFixedText<Component>() &&
                            detail::isFixedText<SceneGraph>());
    }

    /// Records `parent` in the child's parent list; nothing when either is null.
    static void addParentToChild(X3DAbstractNode* parent, X3DAbstractNode* child);
    /// Drops the first occurrence of `parent` from the child's parent list, if any.
    static void removeParentFromChild(X3DAbstractNode* parent, X3DAbstractNode* child);

    /// The refusal lines of child operations in every scene graph; `who` names the
    /// operation ("X3D::Shape::addChild").
    static void refuseNull(char const* who);
    static void refuseType(char const* who, X3DAbstractNode const* child);
    /// Single child slots of the node classes of every scene graph: replaces the slot's
    /// occupant (which may become null), moving this node's parent record.
    template <class T>
    void setSlot(T*& slot, typename std::enable_if<true, T*>::type node) {
        removeParentFromChild(this, slot);
        slot = node;
        addParentToChild(this, node);
    }

    /// Children lists of the node classes of every scene graph: removes the first entry
    /// that is `child` (false when absent), keeping the parent records right.
    template <class T>
    bool removeFromList(detail::NodeList<T*>& list, X3DAbstractNode* child) {
        auto it = std::find_if(list.begin(), list.end(),
                               [child](T* n) { return static_cast<X3DAbstractNode*>(n) == child; });
        if (it == list.end()) return false;
        removeParentFromChild(this, child);
        list.eraseFirst(*it);
        return true;
    }
    /// Destruction: drops this node from the parent records of every entry.
    template <class T>
    void unlinkList(detail::NodeList<T*> const& list) {
        for (T* child : list) removeParentFromChild(this, child);
    }
    /// The non-null entries, in order.
    template <class T>
    static MFAbstractNode listChildren(detail::NodeList<T*> const& list) {
        MFAbstractNode result;
        result.reserve(list.size());
        for (T* child : list)
            if (child) result.push_back(child);
        return result;
    }

  private:
    static char const* textOf(char const* text) { return text ? text : ""; }
    static char const* textOf(std::nullptr_t) { return ""; }
    void declareTypeName(char const* name, char const* componentName, char const* sceneGraphName,
                         bool fixed);

    // The slot operations of every scene graph link children and refuse them like the
    // classes' own operations.
    template <class Node, std::size_t N>
    friend class ChildSlots;
    friend struct Refusal;

    void addParent(X3DAbstractNode* const& parent);
    bool removeParent(X3DAbstractNode* const& parent);
    void addOneReference();

    // The type first: a walk reads it for every node, so keep it on the vtable's line.
    SFType* type_;
    SFString name_;
    detail::NodeList<X3DAbstractNode*> parents_;
};

}  // namespace Orvex

#endif
