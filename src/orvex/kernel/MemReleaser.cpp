#include "orvex/kernel/MemReleaser.h"

#include "orvex/core/X3DAbstractNode.h"
#include "orvex/kernel/GraphTraversal.h"

namespace Orvex {

namespace {

MemReleaserStateVariables* releaserState() {
    return GraphTraversal::getStateVariablesOf<MemReleaserStateVariables>();
}

}  // namespace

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
    MemReleaserStateVariables* s = releaserState();
    if (X3DAbstractNode* parent = s->getParent()) parent->removeChild(node);
    s->setDelete(node->getParentNumber() == 0);
    s->pushParent(node);
}

bool MemReleaserAbstractVisitor::walkOnX3DAbstractNode(X3DAbstractNode*, X3DAbstractNode*) {
    return releaserState()->getDelete();
}

void MemReleaserAbstractVisitor::leaveX3DAbstractNode(X3DAbstractNode* node) {
    MemReleaserStateVariables* s = releaserState();
    s->popParent();
    if (s->getDelete())
        delete node;
    else
        s->setDelete(true);  // back in a parent that is being deleted
}

// ---------------------------------------------------------------------------------------

X3DMemReleaser::~X3DMemReleaser() = default;

MemReleaser::MemReleaser() {
    state();
    setGraphTraversal(new DFSGraphTraversal());
    setComponentVisitor(new MemReleaserAbstractVisitor());
}

MemReleaser::MemReleaser(MemReleaser const& other) : X3DMemReleaser(other) { state(); }

MemReleaser& MemReleaser::operator=(MemReleaser const& other) {
    X3DMemReleaser::operator=(other);
    return *this;
}

MemReleaser::~MemReleaser() { GraphTraversal::removeStateVariablesOf<MemReleaserStateVariables>(); }

MemReleaserStateVariables* MemReleaser::state() { return releaserState(); }

void MemReleaser::init() { state()->init(); }

void MemReleaser::finish() { state()->finish(); }

void MemReleaser::release(X3DAbstractNode* root) {
    init();
    if (GraphTraversal const* traversal = getGraphTraversal()) traversal->traverse(root);
    finish();
}

}  // namespace Orvex
