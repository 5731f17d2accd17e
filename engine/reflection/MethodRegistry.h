#pragma once
// Component methods by name, so authored callbacks in scene and template files can call them.
// A type registers each callable method from its own .cpp file, next to its component entry:
//
//   ENGINE_REGISTER_COMPONENT(DoEnableDisable);
//   ENGINE_REGISTER_METHOD(DoEnableDisable, Enable);
//
// A method takes nothing or one bool, int, float, string (by value or const reference) or scene
// object (`GameObject*`, nullptr when the object is gone); what it returns is ignored. Overloaded
// names can't be registered.

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace Engine {

/// Argument of an authored call: none, or one value of the five kinds a method may take. A scene
/// object is held weakly.
using MethodArgument = std::variant<std::monostate, bool, int, float, std::string, Ref<GameObject>>;

/// Kind of value a registered method takes; the index into MethodArgument.
enum class ArgumentKind { None = 0, Bool = 1, Int = 2, Float = 3, String = 4, Object = 5 };

/// Name of an argument kind for error lines ("nothing", "bool", …).
std::string_view ArgumentKindName(ArgumentKind kind);

/// Kind held by an argument.
inline ArgumentKind KindOf(const MethodArgument& argument) { return static_cast<ArgumentKind>(argument.index()); }

/// A registered method: finds the component on an object and calls the method on it.
struct MethodBinding {
    std::string component;
    std::string method;
    ArgumentKind argument = ArgumentKind::None;
    /// First component on the object that is of the registered type (or derived from it); nullptr if none.
    Component* (*find)(GameObject& object) = nullptr;
    /// Calls the method; `argument` holds the kind the method takes.
    void (*call)(Component& component, const MethodArgument& argument) = nullptr;
};

namespace detail {
template <class M>
struct MethodTraits;
template <class R, class T>
struct MethodTraits<R (T::*)()> {
    using Owner = T;
    using Argument = void;
};
template <class R, class T, class A>
struct MethodTraits<R (T::*)(A)> {
    using Owner = T;
    using Argument = std::remove_cvref_t<A>;
};

template <class A>
constexpr ArgumentKind KindFor() {
    if constexpr (std::is_void_v<A>) return ArgumentKind::None;
    else if constexpr (std::is_same_v<A, bool>) return ArgumentKind::Bool;
    else if constexpr (std::is_same_v<A, int>) return ArgumentKind::Int;
    else if constexpr (std::is_same_v<A, float>) return ArgumentKind::Float;
    else if constexpr (std::is_same_v<A, GameObject*>) return ArgumentKind::Object;
    else {
        static_assert(std::is_same_v<A, std::string>,
                      "methods take nothing or one bool, int, float, string or GameObject*");
        return ArgumentKind::String;
    }
}
}  // namespace detail

class MethodRegistry {
public:
    static MethodRegistry& Instance();

    /// Registers `Method` of its class under "component.method".
    template <auto Method>
    bool Register(std::string component, std::string method) {
        using Traits = detail::MethodTraits<decltype(Method)>;
        using T = typename Traits::Owner;
        using A = typename Traits::Argument;
        static_assert(std::is_base_of_v<Component, T>, "only component methods can be registered");
        MethodBinding binding;
        binding.component = std::move(component);
        binding.method = std::move(method);
        binding.argument = detail::KindFor<A>();
        binding.find = [](GameObject& object) -> Component* { return object.GetComponent<T>(); };
        binding.call = [](Component& target, const MethodArgument& argument) {
            T& owner = static_cast<T&>(target);
            if constexpr (std::is_void_v<A>) {
                (void)argument;
                (owner.*Method)();
            } else if constexpr (std::is_same_v<A, GameObject*>) {
                (owner.*Method)(std::get<Ref<GameObject>>(argument).Get());
            } else {
                (owner.*Method)(std::get<A>(argument));
            }
        };
        return Add(std::move(binding));
    }

    /// The binding of component.method, or nullptr when none is registered.
    const MethodBinding* Find(std::string_view component, std::string_view method) const;
    /// True when at least one method of the component name is registered.
    bool HasComponent(std::string_view component) const;

private:
    bool Add(MethodBinding binding);

    std::unordered_map<std::string, MethodBinding> byKey_;
    std::unordered_map<std::string, int> methodsPerComponent_;
};

}  // namespace Engine

#define ENGINE_REGISTER_METHOD(Type, Method)                                 \
    [[maybe_unused]] static const bool kRegisteredMethod##Type##_##Method = \
        ::Engine::MethodRegistry::Instance().Register<&Type::Method>(#Type, #Method)
