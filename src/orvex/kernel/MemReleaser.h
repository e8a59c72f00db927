#ifndef ORVEX_KERNEL_MEMRELEASER_H
#define ORVEX_KERNEL_MEMRELEASER_H

#include <vector>

#include "orvex/kernel/AbstractVisitor.h"
#include "orvex/kernel/ProcessorSupport.h"
#include "orvex/kernel/StateVariables.h"
#include "orvex/kernel/X3DProcessor.h"

namespace Orvex {

class X3DAbstractNode;

/// Working data of the memory releaser: the path of nodes from the root and whether the
/// node being visited (and so its subtree) is to be deleted.
class MemReleaserStateVariables : public StateVariables {
  public:
    MemReleaserStateVariables() = default;
    MemReleaserStateVariables(MemReleaserStateVariables const&) = default;
    MemReleaserStateVariables& operator=(MemReleaserStateVariables const&) = default;
    ~MemReleaserStateVariables() override;

    /// A null parent on an empty stack; the delete flag cleared.
    void init();
    void finish();
    void pushParent(X3DAbstractNode* parent) { parents_.push_back(parent); }
    void popParent() {
        if (!parents_.empty()) parents_.pop_back();
    }
    /// Top of the stack; null when empty.
    X3DAbstractNode* getParent() const { return parents_.empty() ? nullptr : parents_.back(); }
    void setDelete(bool value) { delete_ = value; }
    bool getDelete() const { return delete_; }

  private:
    std::vector<X3DAbstractNode*> parents_;  // top at the back
    bool delete_ = false;
};

/// Visiting functions of the memory releaser, for every node type.
class MemReleaserAbstractVisitor : public AbstractVisitor {
  public:
    MemReleaserAbstractVisitor();
    MemReleaserAbstractVisitor(MemReleaserAbstractVisitor const&) = default;
    MemReleaserAbstractVisitor& operator=(MemReleaserAbstractVisitor const&) = default;
    ~MemReleaserAbstractVisitor() override;

    /// Cuts the link from the parent on the stack; the node is to be deleted when that
    /// was its last parent.
    static void enterX3DAbstractNode(X3DAbstractNode* node);
    /// Descends only into a node that is to be deleted.
    static bool walkOnX3DAbstractNode(X3DAbstractNode* node, X3DAbstractNode* child);
    /// Deletes the node if it is to be deleted.
    static void leaveX3DAbstractNode(X3DAbstractNode* node);
};

/// Base of the memory releasers.
class X3DMemReleaser : public X3DOnePassProcessor {
  public:
    ~X3DMemReleaser() override;
    virtual void release(X3DAbstractNode* root) = 0;

  protected:
    X3DMemReleaser() = default;
    X3DMemReleaser(X3DMemReleaser const&) = default;
    X3DMemReleaser& operator=(X3DMemReleaser const&) = default;
};

/// Deletes a whole graph: `root` and every node below it that no node outside the
/// released part still holds, each exactly once even where nodes are shared. Nodes held
/// from outside survive, having lost their links into the released part. A root that
/// still has a parent is left alone. Only one memory releaser may be alive at a time
/// (they share their state).
class MemReleaser : public X3DMemReleaser {
  public:
    MemReleaser();
    MemReleaser(MemReleaser const&) = default;
    MemReleaser& operator=(MemReleaser const&) = default;
    ~MemReleaser() override;

    void release(X3DAbstractNode* root) override;
    void init();
    void finish();

  private:
    StateOwner<MemReleaserStateVariables> stateOwner_;
};

}  // namespace Orvex

#endif
