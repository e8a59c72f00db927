#include "orvex/kernel/X3DComponentVisitor.h"

#include "orvex/core/SFType.h"
#include "orvex/core/X3DOfstream.h"

namespace Orvex {

namespace {

template <class Map>
typename Map::mapped_type findFunction(Map const& functions, SFString const& key) {
    auto it = functions.find(key);
    return it == functions.end() ? nullptr : it->second;
}

// Replaces in place, so that visitors already pointing at the old object call the new
// function at once instead of a deleted one.
template <class Map, class Function>
void storeFunction(Map& functions, SFString const& key, Function* function) {
    auto inserted = functions.emplace(key, function);
    if (inserted.second) return;
    *inserted.first->second = *function;
    delete function;
}

template <class Map>
void deleteFunctions(Map& functions) {
    for (auto& entry : functions) delete entry.second;
    functions.clear();
}

template <class Map>
void copyFunctionMap(Map& to, Map const& from) {
    for (auto const& entry : from) {
        using Function = std::remove_pointer_t<typename Map::mapped_type>;
        to.emplace(entry.first, new Function(*entry.second));
    }
}

}  // namespace

X3DComponentVisitor::X3DComponentVisitor(X3DComponentVisitor const& other) : X3DComponent(other) {
    copyFunctions(other);
}

X3DComponentVisitor& X3DComponentVisitor::operator=(X3DComponentVisitor const& other) {
    if (this == &other) return *this;
    X3DComponent::operator=(other);
    clearFunctions();
    copyFunctions(other);
    return *this;
}

X3DComponentVisitor::~X3DComponentVisitor() { clearFunctions(); }

EnterFunction* X3DComponentVisitor::getEnterFunctionOf(SFType const* type) const {
    return type ? findFunction(enterFunctions_, type->getEncodedName()) : nullptr;
}

WalkOnFunction* X3DComponentVisitor::getWalkOnFunctionOf(SFType const* type) const {
    return type ? findFunction(walkOnFunctions_, type->getEncodedName()) : nullptr;
}

LeaveFunction* X3DComponentVisitor::getLeaveFunctionOf(SFType const* type) const {
    return type ? findFunction(leaveFunctions_, type->getEncodedName()) : nullptr;
}

void X3DComponentVisitor::storeEnterFunction(EnterFunction* function,
                                             X3DAbstractNode const* probe) {
    SFType const* type = probe->getType();
    if (belongsHere(type, "defineEnterFunction"))
        storeFunction(enterFunctions_, type->getEncodedName(), function);
    else
        delete function;
}

void X3DComponentVisitor::storeWalkOnFunction(WalkOnFunction* function,
                                              X3DAbstractNode const* probe) {
    SFType const* type = probe->getType();
    if (belongsHere(type, "defineWalkOnFunction"))
        storeFunction(walkOnFunctions_, type->getEncodedName(), function);
    else
        delete function;
}

void X3DComponentVisitor::storeLeaveFunction(LeaveFunction* function,
                                             X3DAbstractNode const* probe) {
    SFType const* type = probe->getType();
    if (belongsHere(type, "defineLeaveFunction"))
        storeFunction(leaveFunctions_, type->getEncodedName(), function);
    else
        delete function;
}

bool X3DComponentVisitor::belongsHere(SFType const* type, char const* operation) const {
    SFComponent const* own = getComponent();
    if (own && type->getComponent() == own) return true;

    SFString const ownSceneGraph = own ? own->getSceneGraphName() : SFString();
    SFString const typeSceneGraph = type->getSceneGraphName();
    cx3d << "warning: " << operation << " for " << type->getName()
         << " which doesn't belong to the " << getName() << " component"
         << (ownSceneGraph.empty() ? SFString() : " of the " + ownSceneGraph + " scene graph")
         << "," << std::endl;
    cx3d << "         but to the " << type->getComponentName() << " component"
         << (typeSceneGraph.empty() ? SFString() : " of the " + typeSceneGraph + " scene graph")
         << std::endl;
    return false;
}

void X3DComponentVisitor::clearFunctions() {
    deleteFunctions(enterFunctions_);
    deleteFunctions(walkOnFunctions_);
    deleteFunctions(leaveFunctions_);
}

void X3DComponentVisitor::copyFunctions(X3DComponentVisitor const& other) {
    copyFunctionMap(enterFunctions_, other.enterFunctions_);
    copyFunctionMap(walkOnFunctions_, other.walkOnFunctions_);
    copyFunctionMap(leaveFunctions_, other.leaveFunctions_);
}

}  // namespace Orvex
