#include "orvex/kernel/GraphTester.h"

#include <iostream>

#include "orvex/core/X3DAbstractNode.h"
#include "orvex/kernel/GraphTraversal.h"

namespace Orvex {

namespace {

GraphTesterStateVariables* testerState() {
    return GraphTraversal::getStateVariablesOf<GraphTesterStateVariables>();
}

}  // namespace

GraphTesterStateVariables::~GraphTesterStateVariables() = default;

// ---------------------------------------------------------------------------------------

GraphTesterAbstractVisitor::GraphTesterAbstractVisitor() {
    defineEnterFunction(&GraphTesterAbstractVisitor::enterX3DAbstractNode);
    defineLeaveFunction(&GraphTesterAbstractVisitor::leaveX3DAbstractNode);
}

GraphTesterAbstractVisitor::~GraphTesterAbstractVisitor() = default;

void GraphTesterAbstractVisitor::enterX3DAbstractNode(X3DAbstractNode* node) {
    GraphTesterStateVariables* s = testerState();
    std::cout << s->getTab() << node->getTypeName();
    if (!node->getName().empty()) std::cout << " DEF = " << node->getName();
    std::cout << " := " << static_cast<void const*>(node) << " -> ";
    for (X3DAbstractNode const* parent : node->getParentList())
        std::cout << parent->getTypeName() << ", ";
    std::cout << std::endl;
    s->addTab();
}

void GraphTesterAbstractVisitor::leaveX3DAbstractNode(X3DAbstractNode*) {
    testerState()->removeTab();
}

// ---------------------------------------------------------------------------------------

GraphTester::GraphTester() {
    testerState();
    setGraphTraversal(new DFSGraphTraversal());
    setComponentVisitor(new GraphTesterAbstractVisitor());
}

GraphTester::GraphTester(GraphTester const& other) : X3DOnePassProcessor(other) { testerState(); }

GraphTester& GraphTester::operator=(GraphTester const& other) {
    X3DOnePassProcessor::operator=(other);
    return *this;
}

GraphTester::~GraphTester() { GraphTraversal::removeStateVariablesOf<GraphTesterStateVariables>(); }

void GraphTester::test(X3DAbstractNode* root) const {
    if (!root) return;
    std::cout << "testing " << root->getTypeName() << std::endl;
    testerState()->init();
    if (GraphTraversal const* traversal = getGraphTraversal()) traversal->traverse(root);
}

}  // namespace Orvex
