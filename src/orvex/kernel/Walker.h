#ifndef ORVEX_KERNEL_WALKER_H
#define ORVEX_KERNEL_WALKER_H

namespace Orvex {

class Visitor;
class X3DAbstractNode;

/// Decides the order in which a walk reaches the nodes of a graph and calls its
/// visitor's functions on them. The visitor is not owned. The base walker does nothing.
class Walker {
  public:
    Walker() = default;
    Walker(Walker const&) = default;
    Walker& operator=(Walker const&) = default;
    virtual ~Walker();

    virtual void walk(X3DAbstractNode* node) const;

    void setVisitor(Visitor* visitor) { visitor_ = visitor; }
    Visitor* getVisitor() const { return visitor_; }

  private:
    Visitor* visitor_ = nullptr;
};

/// Depth-first walker: enter the node, then, for each non-null child of the child list
/// taken after entering, walk it when the visitor's walk-on function agrees, then leave
/// the node. No node is marked: a node reached along several paths is walked once per
/// path, and a cycle would not end.
class DFSWalker : public Walker {
  public:
    DFSWalker() = default;
    DFSWalker(DFSWalker const&) = default;
    DFSWalker& operator=(DFSWalker const&) = default;
    ~DFSWalker() override;

    void walk(X3DAbstractNode* node) const override;
};

}  // namespace Orvex

#endif
