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
/// Also holds the process-wide registry of state-variables objects, one per exact class.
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
        for (StateVariables* s : _stateVariablesList) {
            // The visiting functions ask for every node: the class test suffices for the cast.
            if (typeid(*s) == typeid(T)) return static_cast<T*>(s);
        }
        T* created = new T();
        _stateVariablesList.push_back(created);
        return created;
    }
    /// Deletes and unregisters the object of exact class T; nothing if there is none.
    template <class T>
    static void removeStateVariablesOf() {
        for (auto it = _stateVariablesList.begin(); it != _stateVariablesList.end(); ++it) {
            StateVariables* found = *it;
            if (typeid(*found) == typeid(T)) {
                _stateVariablesList.erase(it);
                delete found;
                return;
            }
        }
    }

  protected:
    /// Makes `visitor` the traversal's visitor (owned) and gives it to the walker.
    void setVisitor(Visitor* visitor);

  private:
    friend class StateVariables;

    Visitor* visitor_ = nullptr;
    Walker* walker_ = nullptr;

    static std::vector<StateVariables*> _stateVariablesList;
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
