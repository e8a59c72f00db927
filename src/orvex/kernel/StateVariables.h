#ifndef ORVEX_KERNEL_STATEVARIABLES_H
#define ORVEX_KERNEL_STATEVARIABLES_H

namespace Orvex {

/// Base of the working data of a processor during a walk. The static visiting functions
/// reach it through the process-wide registry (`GraphTraversal::getStateVariablesOf`),
/// which holds one object per exact class. Concrete classes add their fields and, as a
/// rule, `init()` and `finish()`, called before and after a walk.
class StateVariables {
  public:
    StateVariables() = default;
    StateVariables(StateVariables const&) = default;
    StateVariables& operator=(StateVariables const&) = default;
    /// Withdraws the object from the registry if it is still listed there.
    virtual ~StateVariables();
};

}  // namespace Orvex

#endif
