#ifndef ORVEX_CORE_CHILDSLOTS_H
#define ORVEX_CORE_CHILDSLOTS_H

#include <array>
#include <cstddef>
#include <type_traits>
#include <typeinfo>

#include "orvex/core/X3DAbstractNode.h"

namespace Orvex {

/// Whether a node may fill a slot or join a children list; null never may.
using Accepts = bool (*)(X3DAbstractNode const*);

/// The test of slots and lists that take the nodes whose dynamic class derives from `T`.
template <class T>
bool accepts(X3DAbstractNode const* node) {
    // A dynamic_cast through these hierarchies costs hundreds of instructions, and a
    // file fills one kind of slot with nodes of a few classes again and again:
    // remember the answers for the last dynamic classes seen.
    struct Answer {
        std::type_info const* nodeClass;
        bool accepted;
    };
    thread_local Answer recent[4] = {};
    thread_local unsigned next = 0;
    if (!node) return false;
    std::type_info const* nodeClass = &typeid(*node);
    for (Answer const& a : recent)
        if (a.nodeClass == nodeClass) return a.accepted;
    Answer& a = recent[next++ % 4];
    a = Answer{nodeClass, dynamic_cast<T const*>(node) != nullptr};
    return a.accepted;
}

/// One single-valued child field of a node: where its occupant is stored (a `Node*`
/// member, null when empty) and the test of the nodes it takes.
template <class Node>
struct ChildSlot {
    Node** node;
    Accepts accepts;
};

/// The slot of the member `field`, taking the nodes of class `T`.
template <class T, class Node>
ChildSlot<Node> childSlot(Node*& field) {
    // The slot operations store an accepted node with a static cast.
    static_assert(std::is_base_of<Node, T>::value, "a slot takes nodes of the class it stores");
    return {&field, accepts<T>};
}

/// The hook of the graphs that refuse a child no slot takes: the refusal line under
/// `who` (for null, or naming the child's class); false.
struct Refusal {
    char const* who;
    bool operator()(X3DAbstractNode const* child) const {
        if (child)
            X3DAbstractNode::refuseType(who, child);
        else
            X3DAbstractNode::refuseNull(who);
        return false;
    }
};

/// The single-valued child fields of one node (its owner), in slot order, with the child
/// operations of every scene graph over them. The first slot that accepts a child is the
/// child's: `add` fills it when empty and refuses the child without a message when it is
/// filled, `set` replaces its occupant; both keep the parent records right. A child that
/// no slot accepts (null among them) goes to the hook `unslotted`, a callable taking the
/// child and returning whether it was taken: the X3D graph keeps opaque nodes, the other
/// graphs refuse with their lines (`Refusal`), and a node with slots of several stored
/// types offers the child to its next table.
///
/// A table is a view made on demand from the owner's members (`slots()` in the node
/// classes); it holds nothing of its own.
template <class Node, std::size_t N>
class ChildSlots {
  public:
    ChildSlots(X3DAbstractNode* owner, std::array<ChildSlot<Node>, N> const& slots)
        : owner_(owner), slots_(slots) {}

    template <class Unslotted>
    bool add(X3DAbstractNode* child, Unslotted unslotted) const {
        return place(child, false, unslotted);
    }
    template <class Unslotted>
    bool set(X3DAbstractNode* child, Unslotted unslotted) const {
        return place(child, true, unslotted);
    }

    /// Empties the slot holding `child`, compared by address (a child being destroyed
    /// calls this with only its base part left); false when no slot holds it.
    bool remove(X3DAbstractNode* child) const {
        if (!child) return false;
        for (ChildSlot<Node> const& s : slots_) {
            if (*s.node && static_cast<X3DAbstractNode*>(*s.node) == child) {
                owner_->setSlot(*s.node, static_cast<Node*>(nullptr));
                return true;
            }
        }
        return false;
    }

    /// The occupants, in slot order.
    MFAbstractNode children() const {
        MFAbstractNode list;
        list.reserve(N);
        for (ChildSlot<Node> const& s : slots_)
            if (*s.node) list.push_back(*s.node);
        return list;
    }

    /// Copy construction: links the occupants of the source's slots into these.
    /// (Not through the virtual child list: a subclass may list more than these slots.)
    void linkOccupantsOf(ChildSlots const& source) const {
        for (std::size_t i = 0; i < N; ++i)
            owner_->setSlot(*slots_[i].node, *source.slots_[i].node);
    }

    /// Destruction: drops the owner from the parent records of every occupant.
    void unlink() const {
        for (ChildSlot<Node> const& s : slots_)
            X3DAbstractNode::removeParentFromChild(owner_, *s.node);
    }

  private:
    template <class Unslotted>
    bool place(X3DAbstractNode* child, bool replace, Unslotted& unslotted) const {
        for (ChildSlot<Node> const& s : slots_) {
            if (!s.accepts(child)) continue;
            if (*s.node && !replace) return false;
            owner_->setSlot(*s.node, static_cast<Node*>(child));
            return true;
        }
        return unslotted(child);
    }

    X3DAbstractNode* owner_;
    std::array<ChildSlot<Node>, N> slots_;
};

}  // namespace Orvex

#endif
