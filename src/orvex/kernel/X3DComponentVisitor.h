#ifndef ORVEX_KERNEL_X3DCOMPONENTVISITOR_H
#define ORVEX_KERNEL_X3DCOMPONENTVISITOR_H

#include <map>
#include <type_traits>

#include "orvex/core/SFString.h"
#include "orvex/core/X3DComponent.h"
#include "orvex/kernel/X3DFunction.h"

namespace Orvex {

class SFType;

namespace detail {

/// Runs the constructor chain of T, even a protected one, without declaring a type of
/// its own, so that the probe carries exactly T's type.
template <class T>
struct TypeProbe final : T {
    TypeProbe() : T() {}
};

template <class T>
inline X3DAbstractNode* makeTypeProbe() {
    if constexpr (std::is_final<T>::value)
        return new T();
    else
        return new TypeProbe<T>();
}

}  // namespace detail

/// The enter, walk-on and leave functions of one processor for the node types of one
/// component of one scene graph, keyed by the types' encoded names. Owns its function
/// objects. Shared by the visitors that hold it (counted by the actor number).
///
/// A concrete class calls `defineComponentName` and then the `define...Function`
/// templates in its constructor; a later definition for the same class replaces the
/// earlier one, so a derived component visitor overrides its base's functions.
class X3DComponentVisitor : public X3DComponent {
  public:
    ~X3DComponentVisitor() override = 0;

    /// The function registered for exactly that type, or null.
    EnterFunction* getEnterFunctionOf(SFType const* type) const;
    WalkOnFunction* getWalkOnFunctionOf(SFType const* type) const;
    LeaveFunction* getLeaveFunctionOf(SFType const* type) const;

  protected:
    X3DComponentVisitor() = default;
    /// Copies the function objects; the copy is held by no visitor.
    X3DComponentVisitor(X3DComponentVisitor const& other);
    X3DComponentVisitor& operator=(X3DComponentVisitor const& other);

    /// Registers `function` for the type of node class T (which must be default
    /// constructible, though possibly only by derived classes). A class of another
    /// component is refused with two warning lines.
    template <class T>
    void defineEnterFunction(void (*function)(T*)) {
        beginFunctionDefinition();
        EnterFunction* wrapped = new EnterFunction(function);
        X3DAbstractNode* probe = detail::makeTypeProbe<T>();
        storeEnterFunction(wrapped, probe);
        delete probe;
        endFunctionDefinition();
    }
    template <class T>
    void defineWalkOnFunction(bool (*function)(T*, X3DAbstractNode*)) {
        beginFunctionDefinition();
        WalkOnFunction* wrapped = new WalkOnFunction(function);
        X3DAbstractNode* probe = detail::makeTypeProbe<T>();
        storeWalkOnFunction(wrapped, probe);
        delete probe;
        endFunctionDefinition();
    }
    template <class T>
    void defineLeaveFunction(void (*function)(T*)) {
        beginFunctionDefinition();
        LeaveFunction* wrapped = new LeaveFunction(function);
        X3DAbstractNode* probe = detail::makeTypeProbe<T>();
        storeLeaveFunction(wrapped, probe);
        delete probe;
        endFunctionDefinition();
    }

  private:
    using EnterMap = std::map<SFString, EnterFunction*, ltSFString>;
    using WalkOnMap = std::map<SFString, WalkOnFunction*, ltSFString>;
    using LeaveMap = std::map<SFString, LeaveFunction*, ltSFString>;

    // Store the function under the probe's type, or warn and delete it.
    void storeEnterFunction(EnterFunction* function, X3DAbstractNode const* probe);
    void storeWalkOnFunction(WalkOnFunction* function, X3DAbstractNode const* probe);
    void storeLeaveFunction(LeaveFunction* function, X3DAbstractNode const* probe);
    bool belongsHere(SFType const* type, char const* operation) const;
    void clearFunctions();
    void copyFunctions(X3DComponentVisitor const& other);

    EnterMap enterFunctions_;
    WalkOnMap walkOnFunctions_;
    LeaveMap leaveFunctions_;
};

}  // namespace Orvex

#endif
