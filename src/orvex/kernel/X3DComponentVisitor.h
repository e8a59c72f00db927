#ifndef ORVEX_KERNEL_X3DCOMPONENTVISITOR_H
#define ORVEX_KERNEL_X3DCOMPONENTVISITOR_H

#include <map>
#include <tuple>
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
        defineFunction<T, EnterFunction>(function, "defineEnterFunction");
    }
    template <class T>
    void defineWalkOnFunction(bool (*function)(T*, X3DAbstractNode*)) {
        defineFunction<T, WalkOnFunction>(function, "defineWalkOnFunction");
    }
    template <class T>
    void defineLeaveFunction(void (*function)(T*)) {
        defineFunction<T, LeaveFunction>(function, "defineLeaveFunction");
    }

  private:
    template <class Function>
    using FunctionMap = std::map<SFString, Function*, ltSFString>;

    /// Wraps `function` in a Function and stores it under the type of node class T, or
    /// warns with `operation` named and drops it.
    template <class T, class Function, class Plain>
    void defineFunction(Plain function, char const* operation) {
        beginFunctionDefinition();
        auto* wrapped = new Function(function);
        X3DAbstractNode* probe = detail::makeTypeProbe<T>();
        storeFunction(wrapped, probe->getType(), operation);
        delete probe;
        endFunctionDefinition();
    }
    // Instantiated for the three function classes, beside the maps.
    template <class Function>
    void storeFunction(Function* function, SFType const* type, char const* operation);
    template <class Function>
    Function* findFunction(SFType const* type) const;

    bool belongsHere(SFType const* type, char const* operation) const;
    void clearFunctions();
    void copyFunctions(X3DComponentVisitor const& other);

    // The enter, walk-on and leave maps, in that order.
    std::tuple<FunctionMap<EnterFunction>, FunctionMap<WalkOnFunction>, FunctionMap<LeaveFunction>>
        functions_;
};

}  // namespace Orvex

#endif
