#ifndef ORVEX_KERNEL_CLONER_H
#define ORVEX_KERNEL_CLONER_H

#include <unordered_map>
#include <vector>

#include "orvex/kernel/AbstractVisitor.h"
#include "orvex/kernel/ProcessorSupport.h"
#include "orvex/kernel/StateVariables.h"
#include "orvex/kernel/X3DProcessor.h"

namespace Orvex {

class X3DAbstractNode;

/// Working data of the cloner: the copy of the current start node, the copies along
/// the current path, and every couple (source, copy) of the current cloning run.
class ClonerStateVariables : public StateVariables {
  public:
    ClonerStateVariables() = default;
    ClonerStateVariables(ClonerStateVariables const&) = default;
    ClonerStateVariables& operator=(ClonerStateVariables const&) = default;
    ~ClonerStateVariables() override;

    /// Starts a cloning run: a null node on an empty stack.
    virtual void init();
    /// Ends the run: empties the stack and forgets the copies.
    virtual void finish();

    void initRoot() { root_ = nullptr; }
    X3DAbstractNode* getRoot() const { return root_; }
    /// Top of the stack; null when empty.
    X3DAbstractNode* getTop() const { return stack_.empty() ? nullptr : stack_.back().node; }
    /// The copy of `source` made in this run, or null.
    X3DAbstractNode* getNode(X3DAbstractNode* source) const;
    void addCoupleNode(X3DAbstractNode* source, X3DAbstractNode* copy);
    /// Adds `copy` as a child of the copy on top of the stack, pushes it, and makes it the
    /// root if there is none yet. A null copy (a node that cannot be copied) is pushed
    /// without linking, and its children are not walked.
    void pushNode(X3DAbstractNode* copy);
    void popNode() {
        if (!stack_.empty()) stack_.pop_back();
    }
    /// Whether the children of the node on top of the stack are to be walked.
    bool getWalkChildren() const { return !stack_.empty() && stack_.back().walkChildren; }
    void setWalkChildren(bool walkChildren) {
        if (!stack_.empty()) stack_.back().walkChildren = walkChildren;
    }

  private:
    struct Frame {
        X3DAbstractNode* node;
        bool walkChildren;
    };

    X3DAbstractNode* root_ = nullptr;
    std::vector<Frame> stack_;  // top at the back
    std::unordered_map<X3DAbstractNode*, X3DAbstractNode*> copies_;
};

/// Visiting functions of the cloner, for every node type.
class ClonerAbstractVisitor : public AbstractVisitor {
  public:
    ClonerAbstractVisitor();
    ClonerAbstractVisitor(ClonerAbstractVisitor const&) = default;
    ClonerAbstractVisitor& operator=(ClonerAbstractVisitor const&) = default;
    ~ClonerAbstractVisitor() override;

    /// Copies the node on its first visit in the run (the copy starts without children)
    /// and links the copy below the copy of the node's parent.
    static void enterX3DAbstractNode(X3DAbstractNode* node);
    /// Descends except below a node copied before this visit, whose copy has its children.
    static bool walkOnX3DAbstractNode(X3DAbstractNode* node, X3DAbstractNode* child);
    static void leaveX3DAbstractNode(X3DAbstractNode* node);
};

/// Copies a graph with the node classes' own `clone`, preserving the sharing of nodes:
/// a node reached through several parents is copied once and its copy is linked below
/// the copy of each parent. A node whose class cannot be copied is left out with
/// everything below it; a root that cannot be copied gives null. Only one cloner may be
/// alive at a time (they share their state).
class Cloner : public X3DOnePassProcessor {
  public:
    Cloner();
    Cloner(Cloner const&) = default;
    Cloner& operator=(Cloner const&) = default;
    ~Cloner() override;

    /// The copy of `root` and of everything below it. With `initialize` true the call is
    /// a cloning run of its own; with false the caller brackets several calls with
    /// `init()` and `finish()`, and a node reachable from several of their roots is
    /// copied once.
    virtual X3DAbstractNode* clone(X3DAbstractNode* root, bool initialize) const;
    void init();
    void finish();

  private:
    StateOwner<ClonerStateVariables> stateOwner_;
};

}  // namespace Orvex

#endif
