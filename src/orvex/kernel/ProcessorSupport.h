#ifndef ORVEX_KERNEL_PROCESSORSUPPORT_H
#define ORVEX_KERNEL_PROCESSORSUPPORT_H

#include <initializer_list>

#include "orvex/kernel/GraphTraversal.h"

namespace Orvex {

class X3DComponentVisitor;

/// The shared working data of class S, created and registered on first use. Visiting
/// functions call it for every node, so it stays a plain registry look-up.
template <class S>
S* stateOf() {
    return GraphTraversal::getStateVariablesOf<S>();
}

/// A depth-first traversal (owned by the caller, usually handed to `setGraphTraversal`)
/// whose visitor holds the given component visitors; null entries are ignored.
DFSGraphTraversal* newTraversal(std::initializer_list<X3DComponentVisitor*> componentVisitors);

/// Member of a processor that owns the registration of its state class S: the state
/// exists from the processor's construction and is withdrawn and deleted with it.
template <class S>
class StateOwner {
  public:
    StateOwner() { stateOf<S>(); }
    StateOwner(StateOwner const&) { stateOf<S>(); }
    StateOwner& operator=(StateOwner const&) { return *this; }
    ~StateOwner() { GraphTraversal::removeStateVariablesOf<S>(); }
};

}  // namespace Orvex

#endif
