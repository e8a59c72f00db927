#include "orvex/kernel/Visitor.h"

#include <algorithm>

#include "orvex/core/SFType.h"
#include "orvex/kernel/AbstractVisitor.h"
#include "orvex/kernel/X3DComponentVisitor.h"

namespace Orvex {

namespace {

bool sameComponent(X3DComponentVisitor const* a, X3DComponentVisitor const* b) {
    // A component descriptor is unique per encoded name while it is referenced.
    return a->getComponent() == b->getComponent();
}

}  // namespace

VisitingFunctionsTable::VisitingFunctionsTable() {
    arrays_.push_back(std::make_unique<Array>(Array{0, nullptr}));
    current_.store(arrays_.back().get(), std::memory_order_release);
}

VisitingFunctionsTable::~VisitingFunctionsTable() {
    Array const* array = current_.load(std::memory_order_acquire);
    for (std::size_t id = 0; id < array->size; ++id) delete array->entries[id];
}

VisitingFunctions& VisitingFunctionsTable::obtain(std::size_t id) {
    Array const* array = current_.load(std::memory_order_relaxed);
    if (id >= array->size) {
        // Doubling keeps the arrays kept alive below twice the size of the current one.
        std::size_t const size = std::max({id + 1, 2 * array->size, std::size_t{64}});
        auto grown =
            std::make_unique<Array>(Array{size, std::make_unique<VisitingFunctions*[]>(size)});
        std::copy(array->entries.get(), array->entries.get() + array->size, grown->entries.get());
        arrays_.push_back(std::move(grown));
        array = arrays_.back().get();
        current_.store(array, std::memory_order_release);
    }
    VisitingFunctions*& entry = array->entries[id];
    if (!entry) entry = new VisitingFunctions();
    return *entry;
}

Visitor::Visitor() {
    addActor(this);
    setComponentVisitor(new AbstractVisitor());
}

Visitor::Visitor(Visitor const& other) : X3DActor(other) {
    addActor(this);
    RegistryLock hold;
    for (X3DComponentVisitor* componentVisitor : other.componentVisitors_) {
        componentVisitor->addOneActor();
        componentVisitors_.push_back(componentVisitor);
    }
    resolveAll();
}

Visitor& Visitor::operator=(Visitor const& other) {
    if (this == &other) return *this;
    RegistryLock hold;
    // Take the new holds first: both lists may share component visitors.
    for (X3DComponentVisitor* componentVisitor : other.componentVisitors_)
        componentVisitor->addOneActor();
    std::vector<X3DComponentVisitor*> const taken = other.componentVisitors_;
    releaseComponentVisitors();
    X3DActor::operator=(other);
    componentVisitors_ = taken;
    resolveAll();
    return *this;
}

Visitor::~Visitor() {
    // Withdrawn first: after this no thread announces a type to the visitor.
    removeActor(this);
    releaseComponentVisitors();
}

void Visitor::reset() { releaseComponentVisitors(); }

void Visitor::releaseComponentVisitors() {
    RegistryLock hold;
    // The actor number is kept true whatever the flag; only deletion depends on it.
    for (X3DComponentVisitor* componentVisitor : componentVisitors_) {
        componentVisitor->removeOneActor();
        if (getAutoDeleteComponents() && componentVisitor->getActorNumber() == 0)
            delete componentVisitor;
    }
    componentVisitors_.clear();
}

void Visitor::setComponentVisitor(X3DComponentVisitor* componentVisitor) {
    if (!componentVisitor) return;
    RegistryLock hold;
    X3DComponentVisitor* replaced = nullptr;
    for (X3DComponentVisitor*& entry : componentVisitors_) {
        if (!sameComponent(entry, componentVisitor)) continue;
        if (entry == componentVisitor) return;  // already held: nothing changes
        replaced = entry;
        entry = componentVisitor;
        replaced->removeOneActor();
        componentVisitor->addOneActor();
        break;
    }
    if (!replaced) {
        componentVisitors_.push_back(componentVisitor);
        componentVisitor->addOneActor();
    }
    if (replaced && getAutoDeleteComponents() && replaced->getActorNumber() == 0) delete replaced;
    resolveAll();
}

void Visitor::addType(SFType const* type) {
    resolve(table_.obtain(static_cast<std::size_t>(type->getId())), type);
}

void Visitor::resolveAll() {
    RegistryLock hold;
    for (std::size_t id = 0; id < table_.size(); ++id) {
        VisitingFunctions* functions = table_.find(id);
        if (!functions) continue;
        // A type gone since keeps its entry, emptied.
        resolve(*functions, SFType::getTypeOfId(static_cast<int>(id)));
    }
}

void Visitor::resolve(VisitingFunctions& functions, SFType const* type) const {
    // The defaults of AbstractVisitor do nothing: resolve them to no call at all, which
    // halves the calls per node of a walk where most types keep them.
    EnterFunction const* enter = getEnterFunctionOf(type);
    if (enter && enter->wraps(&AbstractVisitor::enterX3DAbstractNode)) enter = nullptr;
    WalkOnFunction const* walkOn = getWalkOnFunctionOf(type);
    if (walkOn && walkOn->wraps(&AbstractVisitor::walkOnX3DAbstractNode)) walkOn = nullptr;
    LeaveFunction const* leave = getLeaveFunctionOf(type);
    if (leave && leave->wraps(&AbstractVisitor::leaveX3DAbstractNode)) leave = nullptr;
    functions.setEnterFunction(enter);
    functions.setWalkOnFunction(walkOn);
    functions.setLeaveFunction(leave);
}

// A component visitor only holds functions for types of its own component, so only the
// one of the type's component can answer at each level of the chain.
template <class Function>
Function const* Visitor::resolveFunction(SFType const* type,
                                         Function* (X3DComponentVisitor::*registered)(SFType const*)
                                             const) const {
    for (SFType const* t = type; t; t = t->getParent()) {
        for (X3DComponentVisitor const* componentVisitor : componentVisitors_) {
            if (componentVisitor->getComponent() != t->getComponent()) continue;
            if (Function const* f = (componentVisitor->*registered)(t)) return f;
        }
    }
    return nullptr;
}

EnterFunction const* Visitor::getEnterFunctionOf(SFType const* type) const {
    return resolveFunction(type, &X3DComponentVisitor::getEnterFunctionOf);
}

WalkOnFunction const* Visitor::getWalkOnFunctionOf(SFType const* type) const {
    return resolveFunction(type, &X3DComponentVisitor::getWalkOnFunctionOf);
}

LeaveFunction const* Visitor::getLeaveFunctionOf(SFType const* type) const {
    return resolveFunction(type, &X3DComponentVisitor::getLeaveFunctionOf);
}

Visitor* joinVisitors(Visitor* first, Visitor* second) {
    Visitor* joined = new Visitor();
    if (first) {
        for (X3DComponentVisitor* c : first->getComponentVisitorList())
            joined->setComponentVisitor(c);
    }
    if (second) {
        for (X3DComponentVisitor* c : second->getComponentVisitorList())
            joined->setComponentVisitor(c);
    }
    return joined;
}

}  // namespace Orvex
