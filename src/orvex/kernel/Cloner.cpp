#include "orvex/kernel/Cloner.h"

#include "orvex/core/X3DAbstractNode.h"
#include "orvex/kernel/ProcessorSupport.h"

namespace Orvex {

ClonerStateVariables::~ClonerStateVariables() = default;

void ClonerStateVariables::init() {
    stack_.clear();
    stack_.push_back(Frame{nullptr, true});
}

void ClonerStateVariables::finish() {
    stack_.clear();
    copies_.clear();
}

X3DAbstractNode* ClonerStateVariables::getNode(X3DAbstractNode* source) const {
    auto it = copies_.find(source);
    return it == copies_.end() ? nullptr : it->second;
}

void ClonerStateVariables::addCoupleNode(X3DAbstractNode* source, X3DAbstractNode* copy) {
    copies_[source] = copy;
}

void ClonerStateVariables::pushNode(X3DAbstractNode* copy) {
    if (!copy) {
        stack_.push_back(Frame{nullptr, false});
        return;
    }
    if (X3DAbstractNode* top = getTop()) top->addChild(copy);
    stack_.push_back(Frame{copy, true});
    if (!root_) root_ = copy;
}

// ---------------------------------------------------------------------------------------

ClonerAbstractVisitor::ClonerAbstractVisitor() {
    defineEnterFunction(&ClonerAbstractVisitor::enterX3DAbstractNode);
    defineWalkOnFunction(&ClonerAbstractVisitor::walkOnX3DAbstractNode);
    defineLeaveFunction(&ClonerAbstractVisitor::leaveX3DAbstractNode);
}

ClonerAbstractVisitor::~ClonerAbstractVisitor() = default;

void ClonerAbstractVisitor::enterX3DAbstractNode(X3DAbstractNode* node) {
    ClonerStateVariables* s = stateOf<ClonerStateVariables>();
    X3DAbstractNode* copy = s->getNode(node);
    bool const copiedBefore = copy != nullptr;
    if (!copiedBefore) {
        copy = node->clone();
        if (copy) {
            s->addCoupleNode(node, copy);
            // The class's copy shares the source's children: unlink them, the walk
            // links copies instead.
            for (X3DAbstractNode* child : copy->getChildList()) copy->removeChild(child);
        }
    }
    s->pushNode(copy);
    if (copiedBefore) s->setWalkChildren(false);
}

bool ClonerAbstractVisitor::walkOnX3DAbstractNode(X3DAbstractNode*, X3DAbstractNode*) {
    return stateOf<ClonerStateVariables>()->getWalkChildren();
}

void ClonerAbstractVisitor::leaveX3DAbstractNode(X3DAbstractNode*) {
    stateOf<ClonerStateVariables>()->popNode();
}

// ---------------------------------------------------------------------------------------

Cloner::Cloner() { setGraphTraversal(newTraversal({new ClonerAbstractVisitor()})); }

Cloner::~Cloner() = default;

void Cloner::init() { stateOf<ClonerStateVariables>()->init(); }

void Cloner::finish() { stateOf<ClonerStateVariables>()->finish(); }

X3DAbstractNode* Cloner::clone(X3DAbstractNode* root, bool initialize) const {
    ClonerStateVariables* s = stateOf<ClonerStateVariables>();
    s->initRoot();
    if (initialize) s->init();
    if (GraphTraversal const* traversal = getGraphTraversal()) traversal->traverse(root);
    X3DAbstractNode* copy = s->getRoot();
    if (initialize) s->finish();
    return copy;
}

}  // namespace Orvex
