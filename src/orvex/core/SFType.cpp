#include "orvex/core/SFType.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iostream>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "orvex/core/X3DActor.h"

namespace Orvex {

SFSceneGraphMap SFSceneGraph::_sceneGraphList;
SFComponentMap SFComponent::_componentList;
int SFType::count = 0;
bool SFType::_functionDefinition = false;
SFTypeMap SFType::_typeList;
std::vector<X3DActor*> SFType::_actorList;

namespace {

// One lock for the scene-graph, component and type registries, the declaration cache and
// the actor list: nodes are made and destroyed on any thread. Recursive, because actors
// told about a type and probe nodes made during a function definition come back to the
// registry. Every class level of a node constructor takes it, so a free lock costs one
// exchange and a few plain stores (no thread-local storage, no system call), and a thread
// that finds it taken yields until it is free. Constant-initialised and trivially
// destroyed: nodes of static objects can still release their types at exit.
class RegistryMutex {
  public:
    void lock() {
        std::thread::id const me = std::this_thread::get_id();
        // Only this thread stores its own id here, so reading it back needs no order.
        if (owner_.load(std::memory_order_relaxed) == me) {
            ++depth_;
            return;
        }
        while (taken_.exchange(true, std::memory_order_acquire)) {
            while (taken_.load(std::memory_order_relaxed)) std::this_thread::yield();
        }
        owner_.store(me, std::memory_order_relaxed);
        depth_ = 1;
    }
    void unlock() {
        if (--depth_ > 0) return;
        owner_.store(std::thread::id(), std::memory_order_relaxed);
        taken_.store(false, std::memory_order_release);
    }

  private:
    std::atomic<bool> taken_{false};
    std::atomic<std::thread::id> owner_{std::thread::id()};
    int depth_ = 0;  // holds of the owner
};

RegistryMutex theRegistryMutex;

RegistryMutex& registryMutex() { return theRegistryMutex; }

using RegistryGuard = std::lock_guard<RegistryMutex>;

// Living types by id, so that visitors re-resolving their tables need no walk of the
// whole registry per entry. Several types share an id only when they were made during
// a function definition.
std::unordered_multimap<int, SFType*> typesById;

// Living types by (parent type, type name): every node constructor level declares its
// type, and this finds it without building the encoded key. The name views the type's
// own name, which lives as long as the entry.
struct Declaration {
    SFType const* parent;
    std::string_view name;
    bool operator==(Declaration const& other) const {
        return parent == other.parent && name == other.name;
    }
};
struct DeclarationHash {
    std::size_t operator()(Declaration const& d) const {
        return std::hash<std::string_view>()(d.name) ^
               (std::hash<void const*>()(d.parent) * 0x9e3779b97f4a7c15ULL);
    }
};
std::unordered_multimap<Declaration, SFType*, DeclarationHash> typesByDeclaration;

// The last answers of the C-string declarations, by the addresses of the base type and of
// the name (constructors pass literals, so the same addresses come again with every node
// of a class). An entry is checked against the names before use, and the whole cache is
// dropped whenever a type is deleted, so it never answers with a dead type.
struct CachedDeclaration {
    SFType const* parent;
    char const* name;
    char const* component;
    char const* sceneGraph;
    SFType* type;
    bool fixed;  // made from constant texts
};
std::array<CachedDeclaration, 256> declarationCache{};

std::size_t declarationSlot(SFType const* parent, char const* name) {
    std::uint64_t key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(parent)) ^
                        (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(name)) << 1);
    return static_cast<std::size_t>((key * 0x9e3779b97f4a7c15ULL) >> 56);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// SFSceneGraph

SFSceneGraph::SFSceneGraph(SFString const& name) : name_(name), referenceCount_(0) {
    _sceneGraphList[name_] = this;
}

SFSceneGraph::~SFSceneGraph() = default;

SFSceneGraph* SFSceneGraph::getSceneGraph(SFString const& name) {
    RegistryGuard hold(registryMutex());
    auto it = _sceneGraphList.find(name);
    return it == _sceneGraphList.end() ? nullptr : it->second;
}

SFString SFSceneGraph::getName() const { return name_; }

SFComponentMap SFSceneGraph::getComponentList() const {
    RegistryGuard hold(registryMutex());
    return componentList_;
}

void SFSceneGraph::addComponent(SFComponent* component) {
    if (component) componentList_[component->getName()] = component;
}

void SFSceneGraph::removeComponent(SFComponent* component) {
    auto it = componentList_.find(component->getName());
    if (it != componentList_.end() && it->second == component) componentList_.erase(it);
}

void SFSceneGraph::addOneReference() { ++referenceCount_; }

void SFSceneGraph::removeOneReference(SFSceneGraph* sceneGraph) {
    if (!sceneGraph) return;
    if (--sceneGraph->referenceCount_ > 0) return;
    auto it = _sceneGraphList.find(sceneGraph->name_);
    if (it != _sceneGraphList.end() && it->second == sceneGraph) _sceneGraphList.erase(it);
    delete sceneGraph;
}

// ---------------------------------------------------------------------------------------
// SFComponent

SFComponent::SFComponent(SFString const& componentName, SFString const& sceneGraphName)
    : name_(componentName),
      referenceCount_(0),
      sceneGraph_(SFSceneGraph::getSceneGraph(sceneGraphName)),
      encodedName_(encodeKey(sceneGraphName, componentName)) {
    if (!sceneGraph_) sceneGraph_ = new SFSceneGraph(sceneGraphName);
    sceneGraph_->addOneReference();
    _componentList[encodedName_] = this;
    sceneGraph_->addComponent(this);
}

SFComponent::~SFComponent() {
    sceneGraph_->removeComponent(this);
    SFSceneGraph::removeOneReference(sceneGraph_);
}

SFComponent* SFComponent::getComponent(SFString const& sceneGraphName,
                                       SFString const& componentName) {
    RegistryGuard hold(registryMutex());
    auto it = _componentList.find(encodeKey(sceneGraphName, componentName));
    return it == _componentList.end() ? nullptr : it->second;
}

SFComponent* SFComponent::findOrCreate(SFString const& componentName,
                                       SFString const& sceneGraphName) {
    RegistryGuard hold(registryMutex());
    SFComponent* component = getComponent(sceneGraphName, componentName);
    return component ? component : new SFComponent(componentName, sceneGraphName);
}

SFString SFComponent::getName() const { return name_; }

SFString SFComponent::getSceneGraphName() const { return sceneGraph_->getName(); }

SFTypeMap SFComponent::getTypeList() const {
    RegistryGuard hold(registryMutex());
    return typeList_;
}

SFString SFComponent::encodeKey(SFString const& sceneGraphName, SFString const& componentName) {
    SFString key;
    key.reserve(sceneGraphName.size() + componentName.size() + 1);
    key += sceneGraphName;
    key += '_';
    key += componentName;
    return key;
}

void SFComponent::addType(SFType* type) {
    if (type) typeList_[type->getName()] = type;
}

void SFComponent::removeType(SFType* type) {
    auto it = typeList_.find(type->getName());
    if (it != typeList_.end() && it->second == type) typeList_.erase(it);
}

void SFComponent::addOneReference() {
    RegistryGuard hold(registryMutex());
    ++referenceCount_;
}

void SFComponent::removeOneReference(SFComponent* component) {
    if (!component) return;
    RegistryGuard hold(registryMutex());
    if (--component->referenceCount_ > 0) return;
    auto it = _componentList.find(component->encodedName_);
    if (it != _componentList.end() && it->second == component) _componentList.erase(it);
    delete component;  // releases its scene graph
}

// ---------------------------------------------------------------------------------------
// SFType

SFType::SFType(SFString const& name, SFString const& componentName, SFString const& sceneGraphName)
    : name_(name),
      id_(0),
      referenceCount_(0),
      parent_(nullptr),
      component_(SFComponent::findOrCreate(componentName, sceneGraphName)),
      encodedName_(encodeKey(sceneGraphName, componentName, name)) {
    component_->addOneReference();
    component_->addType(this);
}

SFType::~SFType() {
    component_->removeType(this);
    SFComponent::removeOneReference(component_);
}

SFString SFType::getName() const { return name_; }

SFString SFType::getComponentName() const { return component_->getName(); }

SFString SFType::getSceneGraphName() const { return component_->getSceneGraphName(); }

SFTypeMap SFType::getChildren() const {
    RegistryGuard hold(registryMutex());
    return children_;
}

SFSceneGraph* SFType::getSceneGraph() const { return component_->getSceneGraph(); }

SFString SFType::encodeKey(SFString const& sceneGraphName, SFString const& componentName,
                           SFString const& typeName) {
    SFString key = SFComponent::encodeKey(sceneGraphName, componentName);
    key += '_';
    key += typeName;
    return key;
}

SFType* SFType::getTypeOfName(SFString const& sceneGraphName, SFString const& componentName,
                              SFString const& typeName) {
    RegistryGuard hold(registryMutex());
    auto it = _typeList.find(encodeKey(sceneGraphName, componentName, typeName));
    return it == _typeList.end() ? nullptr : it->second;
}

SFType* SFType::getTypeOfId(int id) {
    RegistryGuard hold(registryMutex());
    auto range = typesById.equal_range(id);
    SFType* first = nullptr;
    for (auto it = range.first; it != range.second; ++it) {
        if (!first || ltSFString()(it->second->encodedName_, first->encodedName_))
            first = it->second;
    }
    return first;
}

void SFType::defineTypeName(SFType** type, SFString const& name, SFString const& componentName,
                            SFString const& sceneGraphName) {
    RegistryGuard hold(registryMutex());
    SFType* current = *type;
    SFString const& component =
        componentName.empty() && current ? current->component_->name_ : componentName;
    SFString const& sceneGraph = sceneGraphName.empty() && current
                                     ? current->component_->sceneGraph_->name_
                                     : sceneGraphName;

    SFType* declared = findDeclared(current, name, component, sceneGraph);
    if (!declared) declared = getTypeOfName(sceneGraph, component, name);
    if (!declared) {
        declared = new SFType(name, component, sceneGraph);
        declared->id_ = count;
        declared->setParent(current);
        _typeList[declared->encodedName_] = declared;
        typesById.emplace(declared->id_, declared);
        typesByDeclaration.emplace(Declaration{current, declared->name_}, declared);
        if (!_functionDefinition) {
            ++count;
            // By index: an actor may register another actor while it is told.
            for (std::size_t i = 0; i < _actorList.size(); ++i) _actorList[i]->addType(declared);
        }
    }
    ++declared->referenceCount_;  // the lock is held already
    *type = declared;
}

void SFType::defineTypeName(SFType** type, char const* name, char const* componentName,
                            char const* sceneGraphName, bool fixed) {
    // One lock for the whole declaration: the cached type must not die between the
    // look-up and the new reference.
    RegistryGuard hold(registryMutex());
    SFType* current = *type;
    CachedDeclaration& cached = declarationCache[declarationSlot(current, name)];
    if (cached.type && cached.parent == current && cached.name == name &&
        cached.component == componentName && cached.sceneGraph == sceneGraphName) {
        // Constant texts at the same addresses are the same texts, and the base type is
        // the one the entry was made for.
        if (fixed && cached.fixed) {
            ++cached.type->referenceCount_;  // the lock is held already
            *type = cached.type;
            return;
        }
        // The addresses match; the texts behind them may have changed.
        SFComponent const* component = cached.type->component_;
        char const* wantedComponent =
            *componentName || !current ? componentName : current->component_->name_.c_str();
        char const* wantedSceneGraph = *sceneGraphName || !current
                                           ? sceneGraphName
                                           : current->component_->sceneGraph_->name_.c_str();
        if (std::strcmp(cached.type->name_.c_str(), name) == 0 &&
            std::strcmp(component->name_.c_str(), wantedComponent) == 0 &&
            std::strcmp(component->sceneGraph_->name_.c_str(), wantedSceneGraph) == 0) {
            ++cached.type->referenceCount_;  // the lock is held already
            *type = cached.type;
            return;
        }
    }
    defineTypeName(type, SFString(name), SFString(componentName), SFString(sceneGraphName));
    cached = CachedDeclaration{current, name, componentName, sceneGraphName, *type, fixed};
}

SFType* SFType::findDeclared(SFType const* parent, SFString const& name,
                             SFString const& componentName, SFString const& sceneGraphName) {
    auto range = typesByDeclaration.equal_range(Declaration{parent, name});
    for (auto i = range.first; i != range.second; ++i) {
        SFComponent const* component = i->second->component_;
        if (component->name_ == componentName && component->sceneGraph_->name_ == sceneGraphName)
            return i->second;
    }
    return nullptr;
}

void SFType::setParent(SFType* parent) {
    parent_ = parent;
    if (parent_) parent_->children_[encodedName_] = this;
}

void SFType::addOneReference() {
    RegistryGuard hold(registryMutex());
    ++referenceCount_;
}

void SFType::addOneReferenceRecursive() {
    RegistryGuard hold(registryMutex());
    for (SFType* t = this; t; t = t->parent_) ++t->referenceCount_;
}

void SFType::removeOneReference(SFType* type) {
    if (!type) return;
    RegistryGuard hold(registryMutex());
    releaseChain(type);
}

void SFType::releaseChain(SFType* type) {
    --type->referenceCount_;
    if (type->parent_) {
        if (type->referenceCount_ == 0) type->parent_->children_.erase(type->encodedName_);
        // The node held one reference on every ancestor too.
        releaseChain(type->parent_);
    }
    if (type->referenceCount_ > 0) return;

    auto it = _typeList.find(type->encodedName_);
    if (it != _typeList.end() && it->second == type) _typeList.erase(it);
    auto range = typesById.equal_range(type->id_);
    for (auto i = range.first; i != range.second; ++i) {
        if (i->second == type) {
            typesById.erase(i);
            break;
        }
    }
    // The parent may be gone already; its address still names the entry.
    auto declarations = typesByDeclaration.equal_range(Declaration{type->parent_, type->name_});
    for (auto i = declarations.first; i != declarations.second; ++i) {
        if (i->second == type) {
            typesByDeclaration.erase(i);
            break;
        }
    }
    declarationCache.fill(CachedDeclaration{});
    delete type;
}

void SFType::addActor(X3DActor* actor) {
    if (!actor) return;
    RegistryGuard hold(registryMutex());
    _actorList.push_back(actor);
    for (auto const& entry : _typeList) actor->addType(entry.second);
}

void SFType::removeActor(X3DActor* actor) {
    RegistryGuard hold(registryMutex());
    _actorList.erase(std::remove(_actorList.begin(), _actorList.end(), actor), _actorList.end());
}

void SFType::lockRegistry() { registryMutex().lock(); }

void SFType::unlockRegistry() { registryMutex().unlock(); }

// The registry stays locked for the whole definition: a type made for a probe has no id of
// its own and must not be found by nodes made on other threads meanwhile.
void SFType::beginFunctionDefinition() {
    registryMutex().lock();
    _functionDefinition = true;
}

void SFType::endFunctionDefinition() {
    _functionDefinition = false;
    registryMutex().unlock();
}

void SFType::recomputeIds() {}

void SFType::printInheritanceTree() {
    RegistryGuard hold(registryMutex());
    std::cout << "Inheritance tree:" << std::endl;
    for (auto const& entry : _typeList) {
        if (!entry.second->parent_) entry.second->printInheritanceTree(SFString());
    }
    std::cout << "Inheritance tree finished" << std::endl;
}

void SFType::printInheritanceTree(SFString indent) const {
    std::cout << indent << getSceneGraphName() << "::" << name_ << ": " << referenceCount_ << ", "
              << component_->getName() << ": " << static_cast<void const*>(component_) << ", "
              << ": " << component_->getReferenceCount() << std::endl;
    SFString const childIndent = indent + "  ";
    for (auto const& entry : children_) entry.second->printInheritanceTree(childIndent);
}

}  // namespace Orvex
