#include "orvex/kernel/GraphTraversal.h"

#include "orvex/core/detail/ThreadList.h"
#include "orvex/kernel/Visitor.h"
#include "orvex/kernel/Walker.h"

namespace Orvex {

namespace {
thread_local detail::ThreadList<StateVariables> stateVariablesList = nullptr;

// A processor made on one thread and used on another leaves its working data on the other:
// deleted when that thread ends.
struct LeftStateVariables {
    bool armed = false;
    ~LeftStateVariables() {
        for (StateVariables* s : detail::takeAll(stateVariablesList)) delete s;
    }
};
thread_local LeftStateVariables leftStateVariables;
}  // namespace

StateVariables::~StateVariables() { detail::withdraw(stateVariablesList, this); }

StateVariables* GraphTraversal::findStateVariables(std::type_info const& type) {
    return detail::findOfClass(stateVariablesList, type);
}

void GraphTraversal::registerStateVariables(StateVariables* stateVariables) {
    leftStateVariables.armed = true;  // a thread's first use sets up the clean-up at its end
    detail::append(stateVariablesList, stateVariables);
}

StateVariables* GraphTraversal::withdrawStateVariables(std::type_info const& type) {
    return detail::withdrawOfClass(stateVariablesList, type);
}

GraphTraversal::GraphTraversal(GraphTraversal const& other)
    : visitor_(other.visitor_ ? new Visitor(*other.visitor_) : nullptr) {}

GraphTraversal& GraphTraversal::operator=(GraphTraversal const& other) {
    if (this == &other) return *this;
    if (visitor_ && other.visitor_)
        *visitor_ = *other.visitor_;
    else
        setVisitor(other.visitor_ ? new Visitor(*other.visitor_) : nullptr);
    return *this;
}

GraphTraversal::~GraphTraversal() {
    delete walker_;
    delete visitor_;
}

void GraphTraversal::setWalker(Walker* walker) {
    walker_ = walker;
    if (walker_) walker_->setVisitor(visitor_);
}

void GraphTraversal::setVisitor(Visitor* visitor) {
    if (visitor == visitor_) return;
    delete visitor_;
    visitor_ = visitor;
    if (walker_) walker_->setVisitor(visitor_);
}

void GraphTraversal::setComponentVisitor(X3DComponentVisitor* componentVisitor) {
    if (visitor_) visitor_->setComponentVisitor(componentVisitor);
}

void GraphTraversal::setAutoDeleteComponents(bool autoDelete) {
    if (visitor_) visitor_->setAutoDeleteComponents(autoDelete);
}

void GraphTraversal::traverse(X3DAbstractNode* root) const {
    if (walker_ && visitor_ && root) walker_->walk(root);
}

DFSGraphTraversal::DFSGraphTraversal() : ownWalker_(new DFSWalker()) {
    setVisitor(new Visitor());
    setWalker(ownWalker_);
}

DFSGraphTraversal::DFSGraphTraversal(DFSGraphTraversal const& other)
    : GraphTraversal(other), ownWalker_(new DFSWalker()) {
    if (!getVisitor()) setVisitor(new Visitor());
    setWalker(ownWalker_);
}

DFSGraphTraversal& DFSGraphTraversal::operator=(DFSGraphTraversal const& other) {
    if (this != &other) GraphTraversal::operator=(other);
    return *this;
}

DFSGraphTraversal::~DFSGraphTraversal() {
    // The base deletes the walker it holds; ours too if it was replaced.
    if (getWalker() != ownWalker_) delete ownWalker_;
}

}  // namespace Orvex
