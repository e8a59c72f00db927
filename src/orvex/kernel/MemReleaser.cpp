#include "orvex/kernel/MemReleaser.h"

#include "orvex/core/X3DAbstractNode.h"
#include "orvex/kernel/ProcessorSupport.h"

namespace Orvex {

MemReleaserStateVariables::~MemReleaserStateVariables() = default;

void MemReleaserStateVariables::init() {
    parents_.clear();
    parents_.push_back(nullptr);
    delete_ = false;
}

void MemReleaserStateVariables::finish() { parents_.clear(); }

// ---------------------------------------------------------------------------------------

MemReleaserAbstractVisitor::MemReleaserAbstractVisitor() {
    defineEnterFunction(&MemReleaserAbstractVisitor::enterX3DAbstractNode);
    defineWalkOnFunction(&MemReleaserAbstractVisitor::walkOnX3DAbstractNode);
    defineLeaveFunction(&MemReleaserAbstractVisitor::leaveX3DAbstractNode);
}

MemReleaserAbstractVisitor::~MemReleaserAbstractVisitor() = default;

void MemReleaserAbstractVisitor::enterX3DAbstractNode(X3DAbstractNode* node) {
    MemReleaserStateVariables* s = stateOf<MemReleaserStateVariables>();
    if (X3DAbstractNode* parent = s->getParent()) parent->removeChild(node);
    s->setDelete(node->getParentNumber() == 0);
    s->pushParent(node);
}

bool MemReleaserAbstractVisitor::walkOnX3DAbstractNode(X3DAbstractNode*, X3DAbstractNode*) {
    return stateOf<MemReleaserStateVariables>()->getDelete();
}

void MemReleaserAbstractVisitor::leaveX3DAbstractNode(X3DAbstractNode* node) {
    MemReleaserStateVariables* s = stateOf<MemReleaserStateVariables>();
    s->popParent();
    if (s->getDelete())
        delete node;
    else
        s->setDelete(true);  // back in a parent that is being deleted
}

// ---------------------------------------------------------------------------------------

X3DMemReleaser::~X3DMemReleaser() = default;

MemReleaser::MemReleaser() { setGraphTraversal(newTraversal({new MemReleaserAbstractVisitor()})); }

MemReleaser::~MemReleaser() = default;

void MemReleaser::init() { stateOf<MemReleaserStateVariables>()->init(); }

void MemReleaser::finish() { stateOf<MemReleaserStateVariables>()->finish(); }

void MemReleaser::release(X3DAbstractNode* root) {
    init();
    if (GraphTraversal const* traversal = getGraphTraversal()) traversal->traverse(root);
    finish();
}

}  // namespace Orvex
