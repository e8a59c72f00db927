#ifndef ORVEX_KERNEL_ABSTRACTVISITOR_H
#define ORVEX_KERNEL_ABSTRACTVISITOR_H

#include "orvex/kernel/X3DComponentVisitor.h"

namespace Orvex {

/// Component visitor of the component "Abstract" of the scene graph "Abstract". It
/// registers, for the root type X3DAbstractNode, an enter and a leave function that do
/// nothing and a walk-on function that always descends; every visitor holds one, so
/// every node type resolves to a complete set of functions. The generic processors
/// derive from it and register their own functions for X3DAbstractNode.
class AbstractVisitor : public X3DComponentVisitor {
  public:
    AbstractVisitor();
    AbstractVisitor(AbstractVisitor const&) = default;
    AbstractVisitor& operator=(AbstractVisitor const&) = default;
    ~AbstractVisitor() override;

    static void enterX3DAbstractNode(X3DAbstractNode* node);
    static bool walkOnX3DAbstractNode(X3DAbstractNode* node, X3DAbstractNode* child);
    static void leaveX3DAbstractNode(X3DAbstractNode* node);
};

}  // namespace Orvex

#endif
