#include "orvex/kernel/X3DComponentVisitor.h"

#include "orvex/core/SFType.h"
#include "orvex/core/X3DOfstream.h"

namespace Orvex {

namespace {

template <class Map>
void deleteFunctions(Map& functions) {
    for (auto& entry : functions) delete entry.second;
    functions.clear();
}

// Fills `to` with copies of the function objects of the same map in `from`.
template <class Map, class Maps>
void copyFunctionMap(Map& to, Maps const& from) {
    for (auto const& entry : std::get<Map>(from)) {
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
    return findFunction<EnterFunction>(type);
}

WalkOnFunction* X3DComponentVisitor::getWalkOnFunctionOf(SFType const* type) const {
    return findFunction<WalkOnFunction>(type);
}

LeaveFunction* X3DComponentVisitor::getLeaveFunctionOf(SFType const* type) const {
    return findFunction<LeaveFunction>(type);
}

template <class Function>
Function* X3DComponentVisitor::findFunction(SFType const* type) const {
    if (!type) return nullptr;
    auto const& functions = std::get<FunctionMap<Function>>(functions_);
    auto it = functions.find(type->getEncodedName());
    return it == functions.end() ? nullptr : it->second;
}

template <class Function>
void X3DComponentVisitor::storeFunction(Function* function, SFType const* type,
                                        char const* operation) {
    if (!belongsHere(type, operation)) {
        delete function;
        return;
    }
    // Replaces in place, so that visitors already pointing at the old object call the new
    // function at once instead of a deleted one.
    auto inserted =
        std::get<FunctionMap<Function>>(functions_).emplace(type->getEncodedName(), function);
    if (inserted.second) return;
    *inserted.first->second = *function;
    delete function;
}

template void X3DComponentVisitor::storeFunction(EnterFunction*, SFType const*, char const*);
template void X3DComponentVisitor::storeFunction(WalkOnFunction*, SFType const*, char const*);
template void X3DComponentVisitor::storeFunction(LeaveFunction*, SFType const*, char const*);

bool X3DComponentVisitor::belongsHere(SFType const* type, char const* operation) const {
    SFComponent const* own = getComponent();
    if (own && type->getComponent() == own) return true;

    SFString const ownSceneGraph = own ? own->getSceneGraphName() : SFString();
    SFString const typeSceneGraph = type->getSceneGraphName();
    LogLine() << "warning: " << operation << " for " << type->getName()
              << " which doesn't belong to the " << getName() << " component"
              << (ownSceneGraph.empty() ? SFString() : " of the " + ownSceneGraph + " scene graph")
              << ",";
    LogLine() << "         but to the " << type->getComponentName() << " component"
              << (typeSceneGraph.empty() ? SFString()
                                         : " of the " + typeSceneGraph + " scene graph");
    return false;
}

void X3DComponentVisitor::clearFunctions() {
    std::apply([](auto&... maps) { (deleteFunctions(maps), ...); }, functions_);
}

void X3DComponentVisitor::copyFunctions(X3DComponentVisitor const& other) {
    std::apply([&other](auto&... maps) { (copyFunctionMap(maps, other.functions_), ...); },
               functions_);
}

}  // namespace Orvex
