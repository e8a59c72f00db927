#ifndef ORVEX_KERNEL_VISITOR_H
#define ORVEX_KERNEL_VISITOR_H

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

#include "orvex/core/SFType.h"
#include "orvex/core/X3DAbstractNode.h"
#include "orvex/core/X3DActor.h"
#include "orvex/kernel/X3DFunction.h"

namespace Orvex {

class X3DComponentVisitor;

/// The three functions resolved for one node type. Does not own them: they belong to
/// the component visitors. A null function means nothing to do: no call on enter and
/// leave, and the walk descends.
class VisitingFunctions {
  public:
    VisitingFunctions() = default;
    VisitingFunctions(EnterFunction const* enter, WalkOnFunction const* walkOn,
                      LeaveFunction const* leave)
        : enter_(enter), walkOn_(walkOn), leave_(leave) {}

    EnterFunction const* getEnterFunction() const { return enter_; }
    WalkOnFunction const* getWalkOnFunction() const { return walkOn_; }
    LeaveFunction const* getLeaveFunction() const { return leave_; }
    void setEnterFunction(EnterFunction const* function) { enter_ = function; }
    void setWalkOnFunction(WalkOnFunction const* function) { walkOn_ = function; }
    void setLeaveFunction(LeaveFunction const* function) { leave_ = function; }

  private:
    EnterFunction const* enter_ = nullptr;
    WalkOnFunction const* walkOn_ = nullptr;
    LeaveFunction const* leave_ = nullptr;
};

/// Entries by type id that one thread reads without a lock while other threads add
/// entries for the types they create (with the type registry locked). Growing makes a
/// larger copy and publishes it; the older arrays are kept until the table is destroyed,
/// so a reader never sees the array it holds freed or moved. Absent ids read as null.
class VisitingFunctionsTable {
  public:
    VisitingFunctionsTable();
    ~VisitingFunctionsTable();
    VisitingFunctionsTable(VisitingFunctionsTable const&) = delete;
    VisitingFunctionsTable& operator=(VisitingFunctionsTable const&) = delete;

    VisitingFunctions* find(std::size_t id) const {
        Array const* array = current_.load(std::memory_order_acquire);
        return id < array->size ? array->entries[id] : nullptr;
    }
    /// The entry of `id`, made (empty) if needed. With the type registry locked.
    VisitingFunctions& obtain(std::size_t id);
    /// One past the largest id that may have an entry.
    std::size_t size() const { return current_.load(std::memory_order_acquire)->size; }

  private:
    struct Array {
        std::size_t size;
        std::unique_ptr<VisitingFunctions*[]> entries;
    };

    std::atomic<Array const*> current_;
    std::vector<std::unique_ptr<Array>> arrays_;  // every array made, the current one last
};

/// Unites component visitors (at most one per component, in the order first set) and
/// answers, per node, which enter, walk-on and leave functions apply: those registered
/// for the node's own type or else for its nearest ancestor type that has one. The
/// answers are precomputed in a table indexed by type id, kept current as an actor of
/// the type registry, so dispatch is one table access and one call.
///
/// A new visitor holds an AbstractVisitor, so every type resolves to do-nothing enter
/// and leave and a walk-on that descends. Those defaults are never called, and a node
/// whose type has no resolved function at all (after `reset`) is treated the same way.
/// Component visitors are shared and counted; with auto-delete on (the default) the
/// last visitor that drops one deletes it.
///
/// A visitor is used by one thread at a time; the table stays valid while other threads
/// create types.
class Visitor : public X3DActor {
  public:
    Visitor();
    /// Holds the same component visitors as `other` (each gains an actor).
    Visitor(Visitor const& other);
    Visitor& operator=(Visitor const& other);
    ~Visitor() override;

    /// Drops every component visitor; give it new ones (covering the root type) before
    /// the next walk.
    void reset() override;

    /// Adds `componentVisitor`, or puts it in the place of the one of the same
    /// component. Null is ignored.
    void setComponentVisitor(X3DComponentVisitor* componentVisitor);
    /// Copy of the component visitors, in list order.
    std::vector<X3DComponentVisitor*> getComponentVisitorList() const { return componentVisitors_; }

    /// The functions resolved for the node's type, or null if its type was never
    /// announced. Stable while the visitor lives, so a walker may look them up once
    /// per node.
    VisitingFunctions const* getVisitingFunctionsOf(X3DAbstractNode const* node) const {
        return table_.find(static_cast<std::size_t>(node->getType()->getId()));
    }

    void enter(X3DAbstractNode* node) const {
        VisitingFunctions const* functions = getVisitingFunctionsOf(node);
        if (functions && functions->getEnterFunction()) functions->getEnterFunction()->enter(node);
    }
    bool walkOn(X3DAbstractNode* node, X3DAbstractNode* child) const {
        VisitingFunctions const* functions = getVisitingFunctionsOf(node);
        return !functions || !functions->getWalkOnFunction() ||
               functions->getWalkOnFunction()->walkOn(node, child);
    }
    void leave(X3DAbstractNode* node) const {
        VisitingFunctions const* functions = getVisitingFunctionsOf(node);
        if (functions && functions->getLeaveFunction()) functions->getLeaveFunction()->leave(node);
    }

  private:
    void addType(SFType const* type) override;

    EnterFunction const* getEnterFunctionOf(SFType const* type) const;
    WalkOnFunction const* getWalkOnFunctionOf(SFType const* type) const;
    LeaveFunction const* getLeaveFunctionOf(SFType const* type) const;
    /// The function that `registered` gives for the nearest type of the chain from `type`.
    template <class Function>
    Function const* resolveFunction(SFType const* type,
                                    Function* (X3DComponentVisitor::*registered)(SFType const*)
                                        const) const;
    void resolve(VisitingFunctions& functions, SFType const* type) const;
    void resolveAll();
    void releaseComponentVisitors();

    VisitingFunctionsTable table_;
    std::vector<X3DComponentVisitor*> componentVisitors_;  ///< changed with the registry locked
};

/// A new visitor holding the component visitors of `first` and then of `second`, in
/// their list orders (for a component both have, `second`'s). The component visitors
/// are shared. The caller owns the result.
Visitor* joinVisitors(Visitor* first, Visitor* second);

}  // namespace Orvex

#endif
