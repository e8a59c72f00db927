#include "orvex/kernel/GraphTester.h"

#include <iostream>

#include "orvex/core/X3DAbstractNode.h"
#include "orvex/kernel/ProcessorSupport.h"

namespace Orvex {

GraphTesterStateVariables::~GraphTesterStateVariables() = default;

// ---------------------------------------------------------------------------------------

GraphTesterAbstractVisitor::GraphTesterAbstractVisitor() {
    defineEnterFunction(&GraphTesterAbstractVisitor::enterX3DAbstractNode);
    defineLeaveFunction(&GraphTesterAbstractVisitor::leaveX3DAbstractNode);
}

GraphTesterAbstractVisitor::~GraphTesterAbstractVisitor() = default;

void GraphTesterAbstractVisitor::enterX3DAbstractNode(X3DAbstractNode* node) {
    GraphTesterStateVariables* s = stateOf<GraphTesterStateVariables>();
    std::cout << s->getTab() << node->getTypeName();
    if (!node->getName().empty()) std::cout << " DEF = " << node->getName();
    std::cout << " := " << static_cast<void const*>(node) << " -> ";
    for (X3DAbstractNode const* parent : node->getParentList())
        std::cout << parent->getTypeName() << ", ";
    std::cout << std::endl;
    s->addTab();
}

void GraphTesterAbstractVisitor::leaveX3DAbstractNode(X3DAbstractNode*) {
    stateOf<GraphTesterStateVariables>()->removeTab();
}

// ---------------------------------------------------------------------------------------

GraphTester::GraphTester() { setGraphTraversal(newTraversal({new GraphTesterAbstractVisitor()})); }

GraphTester::~GraphTester() = default;

void GraphTester::test(X3DAbstractNode* root) const {
    if (!root) return;
    std::cout << "testing " << root->getTypeName() << std::endl;
    stateOf<GraphTesterStateVariables>()->init();
    if (GraphTraversal const* traversal = getGraphTraversal()) traversal->traverse(root);
}

}  // namespace Orvex
