#ifndef ORVEX_CORE_X3DCOMPONENT_H
#define ORVEX_CORE_X3DCOMPONENT_H

#include "orvex/core/SFString.h"

namespace Orvex {

class SFComponent;

/// Base of the per-component plug-ins (component visitors, component creators). Binds
/// the object to one SFComponent, on which it holds a reference while it lives, and
/// counts the actors that currently hold it so the last one can delete it.
class X3DComponent {
  public:
    virtual ~X3DComponent() = 0;

    SFComponent* getComponent() const { return component_; }
    /// The component's name; empty before `defineComponentName`.
    SFString getName() const;
    unsigned int getActorNumber() const { return actorNumber_; }
    void addOneActor() { ++actorNumber_; }
    void removeOneActor() {
        if (actorNumber_ > 0) --actorNumber_;
    }

  protected:
    X3DComponent() = default;
    /// The copy is bound to the same component (with its own reference) and held by no
    /// actor yet.
    X3DComponent(X3DComponent const& other);
    /// Rebinds to the other's component; the actor number is left alone.
    X3DComponent& operator=(X3DComponent const& other);

    /// Binds this object to the component (created if needed). Called once by the
    /// constructor of each concrete component class.
    void defineComponentName(SFString const& componentName, SFString const& sceneGraphName);

    /// Brackets the construction of probe nodes: types they create get no id of their
    /// own and are not announced to the actors.
    static void beginFunctionDefinition();
    static void endFunctionDefinition();

  private:
    void bind(SFComponent* component);

    SFComponent* component_ = nullptr;
    unsigned int actorNumber_ = 0;
};

}  // namespace Orvex

#endif
