#ifndef ORVEX_KERNEL_GRAPHTRAVERSAL_H
#define ORVEX_KERNEL_GRAPHTRAVERSAL_H

#include <typeinfo>
#include <vector>

#include "orvex/kernel/StateVariables.h"

namespace Orvex {

class Visitor;
class Walker;
class X3DAbstractNode;
class X3DComponentVisitor;

/// A walker and a visitor that walk a graph from a root node. The traversal owns the
/// visitor and the walker it holds and deletes them when destroyed; a walker replaced
/// by `setWalker` is not deleted (it goes back to the caller).
///
/// Also holds the registry of state-variables objects, one per exact class and thread: the
/// visiting functions of a processor reach the working data of the walk of their own
/// thread, so processors of one class can walk on several threads at once. A processor is
/// used by one thread at a time; the working data it makes on a thread is deleted with the
/// processor when that thread deletes it, or else when the thread ends.
class GraphTraversal {
  public:
    GraphTraversal() = default;
    /// The copy holds a copy of the visitor (sharing its component visitors) and no
    /// walker: walkers are not copied.
    GraphTraversal(GraphTraversal const& other);
    /// Takes a copy of the other's visitor; keeps its own walker.
    GraphTraversal& operator=(GraphTraversal const& other);
    virtual ~GraphTraversal();

    /// Makes `walker` the traversal's walker (owned from now on) and gives it the visitor.
    void setWalker(Walker* walker);
    /// Forwards to the visitor; nothing without one.
    void setComponentVisitor(X3DComponentVisitor* componentVisitor);
    /// Forwards to the visitor; nothing without one.
    void setAutoDeleteComponents(bool autoDelete);
    /// Walks from `root`; nothing without a walker, a visitor or a root.
    void traverse(X3DAbstractNode* root) const;

    Visitor* getVisitor() const { return visitor_; }
    Walker* getWalker() const { return walker_; }

    /// The registered object of exact class T, created and registered on first use.
    template <class T>
    static T* getStateVariablesOf() {
        // The visiting functions ask for every node: the class test suffices for the cast.
        if (StateVariables* found = findStateVariables(typeid(T))) return static_cast<T*>(found);
        T* created = new T();
        registerStateVariables(created);
        return created;
    }
    /// Deletes and unregisters the object of exact class T; nothing if there is none.
    template <class T>
    static void removeStateVariablesOf() {
        delete withdrawStateVariables(typeid(T));
    }

  protected:
    /// Makes `visitor` the traversal's visitor (owned) and gives it to the walker.
    void setVisitor(Visitor* visitor);

  private:
    friend class StateVariables;

    Visitor* visitor_ = nullptr;
    Walker* walker_ = nullptr;

    static StateVariables* findStateVariables(std::type_info const& type);
    static void registerStateVariables(StateVariables* stateVariables);
    static StateVariables* withdrawStateVariables(std::type_info const& type);
};

/// A traversal that walks depth first: creates its own Visitor (holding an
/// AbstractVisitor) and its own DFSWalker, and deletes both when destroyed, the walker
/// even when `setWalker` replaced it.
class DFSGraphTraversal : public GraphTraversal {
  public:
    DFSGraphTraversal();
    /// Copies the visitor (sharing its component visitors) and walks with a new DFSWalker.
    DFSGraphTraversal(DFSGraphTraversal const& other);
    DFSGraphTraversal& operator=(DFSGraphTraversal const& other);
    ~DFSGraphTraversal() override;

  private:
    Walker* ownWalker_;
};

}  // namespace Orvex

#endif
