#include "orvex/kernel/AbstractVisitor.h"

namespace Orvex {

AbstractVisitor::AbstractVisitor() {
    defineComponentName("Abstract", "Abstract");
    defineEnterFunction(&AbstractVisitor::enterX3DAbstractNode);
    defineWalkOnFunction(&AbstractVisitor::walkOnX3DAbstractNode);
    defineLeaveFunction(&AbstractVisitor::leaveX3DAbstractNode);
}

AbstractVisitor::~AbstractVisitor() = default;

void AbstractVisitor::enterX3DAbstractNode(X3DAbstractNode*) {}

bool AbstractVisitor::walkOnX3DAbstractNode(X3DAbstractNode*, X3DAbstractNode*) { return true; }

void AbstractVisitor::leaveX3DAbstractNode(X3DAbstractNode*) {}

}  // namespace Orvex
