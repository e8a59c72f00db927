#ifndef ORVEX_GL_X3DNODE_H
#define ORVEX_GL_X3DNODE_H

#include <array>
#include <cstddef>
#include <vector>

#include "orvex/core/NodeList.h"
#include "orvex/core/X3DAbstractNode.h"

namespace Orvex {

namespace X3D {
class X3DNode;
}

namespace GL {

class X3DNode;

/// A list of GL nodes (children lists).
using MFNode = std::vector<X3DNode*>;

/// Base of every GL node: the render-ready copy of one X3D node. It refers to (and does
/// not own) the X3D node it was made from; `update()` reads that node again and
/// recomputes the GL node's own data. Also holds the child-slot and child-list machinery
/// that the GL classes with children share.
class X3DNode : public X3DAbstractNode {
  public:
    X3DNode();
    ~X3DNode() override;
    /// Copies the name and the X3D reference; child links stay this node's own.
    X3DNode& operator=(X3DNode const& other);

    /// Re-reads the X3D reference; nothing by default, and nothing without a reference.
    virtual void update();

    X3D::X3DNode* getX3DReference() const { return x3dReference_; }
    void setX3DReference(X3D::X3DNode* node) { x3dReference_ = node; }

  protected:
    X3DNode(X3DNode const& other);

    /// Whether a node may fill a slot or a list: its dynamic class derives from the
    /// accepted one, which is a GL node class.
    using Accepts = bool (*)(X3DAbstractNode const*);
    template <class T>
    static bool accepts(X3DAbstractNode const* node) {
        return dynamic_cast<T const*>(node) != nullptr;
    }

    /// One single-valued child slot and the class it accepts.
    struct Slot {
        X3DNode** node;
        Accepts accepts;
    };
    template <std::size_t N>
    using Slots = std::array<Slot, N>;

    /// addChild over slots: the first accepting slot receives the node when empty; a
    /// filled slot refuses it without a message.
    template <std::size_t N>
    bool addToSlots(Slots<N> const& slots, X3DAbstractNode* child, char const* who) {
        if (!child) return refuseNull(who), false;
        for (Slot const& s : slots) {
            if (!s.accepts(child)) continue;
            if (*s.node) return false;
            setSlot(*s.node, static_cast<X3DNode*>(child));
            return true;
        }
        refuseType(who, child);
        return false;
    }

    /// setChild over slots: the first accepting slot, replacing its occupant.
    template <std::size_t N>
    bool setInSlots(Slots<N> const& slots, X3DAbstractNode* child, char const* who) {
        if (!child) return refuseNull(who), false;
        for (Slot const& s : slots) {
            if (s.accepts(child)) {
                setSlot(*s.node, static_cast<X3DNode*>(child));
                return true;
            }
        }
        refuseType(who, child);
        return false;
    }

    /// Empties the slot holding `child` (compared by address: a child being destroyed
    /// calls this with only its base part left); false when no slot holds it.
    template <std::size_t N>
    bool removeFromSlots(Slots<N> const& slots, X3DAbstractNode* child) {
        if (!child) return false;
        for (Slot const& s : slots) {
            if (*s.node && static_cast<X3DAbstractNode*>(*s.node) == child) {
                setSlot(*s.node, nullptr);
                return true;
            }
        }
        return false;
    }

    /// The filled slots, in slot order.
    template <std::size_t N>
    static MFAbstractNode slotChildren(Slots<N> const& slots) {
        MFAbstractNode list;
        for (Slot const& s : slots)
            if (*s.node) list.push_back(*s.node);
        return list;
    }

    /// Destruction: drop this node from the parent record of every filled slot.
    template <std::size_t N>
    void unlinkSlots(Slots<N> const& slots) {
        for (Slot const& s : slots) removeParentFromChild(this, *s.node);
    }

    using ChildList = Orvex::detail::NodeList<X3DNode*>;
    /// Appends an accepted node that the list does not hold yet; a node already present
    /// gives false without a message, null or another class the refusal line.
    bool addToList(ChildList& list, X3DAbstractNode* child, Accepts ok, char const* who);
    // removeFromList, unlinkList and listChildren come from X3DAbstractNode.

  private:
    X3D::X3DNode* x3dReference_ = nullptr;
};

}  // namespace GL
}  // namespace Orvex

#endif
