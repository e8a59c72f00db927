#include "orvex/kernel/X3DProcessor.h"

#include "orvex/core/detail/ThreadList.h"

namespace Orvex {

namespace {

thread_local detail::ThreadList<X3DProcessor> instances = nullptr;

// Traversals are copied by their class; walkers other than the depth-first one cannot be.
GraphTraversal* copyTraversal(GraphTraversal const* traversal) {
    if (!traversal) return nullptr;
    if (auto const* dfs = dynamic_cast<DFSGraphTraversal const*>(traversal))
        return new DFSGraphTraversal(*dfs);
    return new GraphTraversal(*traversal);
}

}  // namespace

X3DProcessor::~X3DProcessor() { detail::withdraw(instances, this); }

X3DProcessor* X3DProcessor::findInstance(std::type_info const& type) {
    return detail::findOfClass(instances, type);
}

void X3DProcessor::registerInstance(X3DProcessor* processor) {
    detail::append(instances, processor);
}

void X3DProcessor::removeAllInstances() {
    // Detach the list first: a destructor may ask the registry for another processor.
    for (X3DProcessor* p : detail::takeAll(instances)) delete p;
}

// ---------------------------------------------------------------------------------------

X3DOnePassProcessor::X3DOnePassProcessor(X3DOnePassProcessor const& other)
    : X3DProcessor(other), graphTraversal_(copyTraversal(other.graphTraversal_)) {}

X3DOnePassProcessor& X3DOnePassProcessor::operator=(X3DOnePassProcessor const& other) {
    if (this != &other) setGraphTraversal(copyTraversal(other.graphTraversal_));
    return *this;
}

X3DOnePassProcessor::~X3DOnePassProcessor() { delete graphTraversal_; }

void X3DOnePassProcessor::setWalker(Walker* walker) {
    if (graphTraversal_) graphTraversal_->setWalker(walker);
}

void X3DOnePassProcessor::setComponentVisitor(X3DComponentVisitor* componentVisitor) {
    if (graphTraversal_) graphTraversal_->setComponentVisitor(componentVisitor);
}

void X3DOnePassProcessor::setGraphTraversal(GraphTraversal* traversal) {
    if (traversal == graphTraversal_) return;
    delete graphTraversal_;
    graphTraversal_ = traversal;
}

// ---------------------------------------------------------------------------------------

X3DMultiPassProcessor::X3DMultiPassProcessor(X3DMultiPassProcessor const& other)
    : X3DProcessor(other) {
    for (auto const& pass : other.passes_) passes_[pass.first] = copyTraversal(pass.second);
}

X3DMultiPassProcessor& X3DMultiPassProcessor::operator=(X3DMultiPassProcessor const& other) {
    if (this == &other) return *this;
    deletePasses();
    for (auto const& pass : other.passes_) passes_[pass.first] = copyTraversal(pass.second);
    return *this;
}

X3DMultiPassProcessor::~X3DMultiPassProcessor() { deletePasses(); }

void X3DMultiPassProcessor::deletePasses() {
    for (auto& pass : passes_) delete pass.second;
    passes_.clear();
}

void X3DMultiPassProcessor::setWalker(SFString const& pass, Walker* walker) {
    if (GraphTraversal* traversal = getGraphTraversalOf(pass)) traversal->setWalker(walker);
}

void X3DMultiPassProcessor::setComponentVisitor(SFString const& pass,
                                                X3DComponentVisitor* componentVisitor) {
    if (GraphTraversal* traversal = getGraphTraversalOf(pass))
        traversal->setComponentVisitor(componentVisitor);
}

GraphTraversal* X3DMultiPassProcessor::getGraphTraversalOf(SFString const& pass) const {
    auto it = passes_.find(pass);
    return it == passes_.end() ? nullptr : it->second;
}

void X3DMultiPassProcessor::setGraphTraversalOf(SFString const& pass, GraphTraversal* traversal) {
    GraphTraversal*& slot = passes_[pass];
    if (slot == traversal) return;
    delete slot;
    slot = traversal;
}

}  // namespace Orvex
