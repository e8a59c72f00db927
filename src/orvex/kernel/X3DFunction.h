#ifndef ORVEX_KERNEL_X3DFUNCTION_H
#define ORVEX_KERNEL_X3DFUNCTION_H

#include <type_traits>
#include <utility>

#include "orvex/core/X3DAbstractNode.h"

namespace Orvex {

namespace detail {

template <class T, class = void>
struct StaticDowncast : std::false_type {};
template <class T>
struct StaticDowncast<T, std::void_t<decltype(static_cast<T*>(std::declval<X3DAbstractNode*>()))>>
    : std::true_type {};

/// The node as the class its visiting function takes. The table only hands a function
/// nodes of its class or of a derived one, so the cast is exact; a virtual base needs
/// the dynamic cast.
template <class T>
inline T* nodeCast(X3DAbstractNode* node) {
    if constexpr (StaticDowncast<T>::value)
        return static_cast<T*>(node);
    else
        return dynamic_cast<T*>(node);
}

/// A function `R f(T*, Extra...)` kept under a neutral pointer type and called back
/// through its own, with the node converted to T*.
template <class R, class... Extra>
class NodeCall {
  public:
    template <class T>
    explicit NodeCall(R (*function)(T*, Extra...))
        : function_(reinterpret_cast<Erased>(function)), invoke_(&invoke<T>) {
        static_assert(std::is_base_of<X3DAbstractNode, T>::value, "T must be a node class");
        if constexpr (std::is_same<T, X3DAbstractNode>::value) direct_ = function;
    }

    R operator()(X3DAbstractNode* node, Extra... extra) const {
        return direct_ ? direct_(node, extra...) : invoke_(function_, node, extra...);
    }
    /// Whether this object calls `function`.
    template <class T>
    bool wraps(R (*function)(T*, Extra...)) const {
        return function_ == reinterpret_cast<Erased>(function);
    }

  private:
    using Erased = void (*)();
    using Invoker = R (*)(Erased, X3DAbstractNode*, Extra...);
    template <class T>
    static R invoke(Erased function, X3DAbstractNode* node, Extra... extra) {
        return reinterpret_cast<R (*)(T*, Extra...)>(function)(nodeCast<T>(node), extra...);
    }

    Erased function_;
    Invoker invoke_;
    // Saves the trampoline when no conversion is needed.
    R (*direct_)(X3DAbstractNode*, Extra...) = nullptr;
};

}  // namespace detail

/// Base of the function objects that wrap the visiting functions of the processors.
class X3DFunction {
  public:
    virtual ~X3DFunction() = 0;

  protected:
    X3DFunction() = default;
    X3DFunction(X3DFunction const&) = default;
    X3DFunction& operator=(X3DFunction const&) = default;
};

/// Wraps an enter function `void f(T*)`, T being X3DAbstractNode or a node class
/// derived from it; the node is converted to T* before the call.
class EnterFunction : public X3DFunction {
  public:
    using Function = void (*)(X3DAbstractNode*);

    template <class T>
    explicit EnterFunction(void (*function)(T*)) : call_(function) {}
    ~EnterFunction() override;

    void enter(X3DAbstractNode* node) const { call_(node); }
    /// Whether this object calls `function`.
    template <class T>
    bool wraps(void (*function)(T*)) const {
        return call_.wraps(function);
    }

  private:
    detail::NodeCall<void> call_;
};

/// Wraps a walk-on function `bool f(T*, X3DAbstractNode* child)`: whether the walk
/// descends from the node into that child.
class WalkOnFunction : public X3DFunction {
  public:
    using Function = bool (*)(X3DAbstractNode*, X3DAbstractNode*);

    template <class T>
    explicit WalkOnFunction(bool (*function)(T*, X3DAbstractNode*)) : call_(function) {}
    ~WalkOnFunction() override;

    bool walkOn(X3DAbstractNode* node, X3DAbstractNode* child) const { return call_(node, child); }
    /// Whether this object calls `function`.
    template <class T>
    bool wraps(bool (*function)(T*, X3DAbstractNode*)) const {
        return call_.wraps(function);
    }

  private:
    detail::NodeCall<bool, X3DAbstractNode*> call_;
};

/// Wraps a leave function `void f(T*)`, called after the node's children.
class LeaveFunction : public X3DFunction {
  public:
    using Function = void (*)(X3DAbstractNode*);

    template <class T>
    explicit LeaveFunction(void (*function)(T*)) : call_(function) {}
    ~LeaveFunction() override;

    void leave(X3DAbstractNode* node) const { call_(node); }
    /// Whether this object calls `function`.
    template <class T>
    bool wraps(void (*function)(T*)) const {
        return call_.wraps(function);
    }

  private:
    detail::NodeCall<void> call_;
};

}  // namespace Orvex

#endif
