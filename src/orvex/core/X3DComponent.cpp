#include "orvex/core/X3DComponent.h"

#include "orvex/core/SFType.h"

namespace Orvex {

X3DComponent::X3DComponent(X3DComponent const& other) { bind(other.component_); }

X3DComponent& X3DComponent::operator=(X3DComponent const& other) {
    if (this != &other) bind(other.component_);
    return *this;
}

X3DComponent::~X3DComponent() { SFComponent::removeOneReference(component_); }

SFString X3DComponent::getName() const { return component_ ? component_->getName() : SFString(); }

void X3DComponent::defineComponentName(SFString const& componentName,
                                       SFString const& sceneGraphName) {
    // Found and held under one lock: the last type of the component may be released on
    // another thread in between.
    SFType::lockRegistry();
    bind(SFComponent::findOrCreate(componentName, sceneGraphName));
    SFType::unlockRegistry();
}

void X3DComponent::bind(SFComponent* component) {
    if (component == component_) return;
    // Take the new reference first: the old and new component may share a scene graph.
    if (component) component->addOneReference();
    SFComponent::removeOneReference(component_);
    component_ = component;
}

void X3DComponent::beginFunctionDefinition() { SFType::beginFunctionDefinition(); }

void X3DComponent::endFunctionDefinition() { SFType::endFunctionDefinition(); }

}  // namespace Orvex
