#pragma once
// Component types by name, so scene and template files can create them. A type registers itself
// from its own .cpp file:
//
//   ENGINE_REGISTER_COMPONENT(PlayerCar);
//
// (inside the type's namespace). The registered name is what files write in "type".

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"

namespace Engine {

class ComponentRegistry {
public:
    struct Entry {
        std::string name;
        std::function<std::unique_ptr<Component>()> create;
    };

    static ComponentRegistry& Instance();

    template <class T>
    bool Register(std::string name) {
        return Add(std::type_index(typeid(T)), std::move(name), [] {
            auto component = std::make_unique<T>();
            component->SetCallbackMask(CallbackMaskOf<T>());
            return std::unique_ptr<Component>(std::move(component));
        });
    }

    /// A new component of the named type, or nullptr when no such type is registered.
    std::unique_ptr<Component> Create(std::string_view name) const;
    /// A new component of the same registered type as `original`; nullptr when unregistered.
    std::unique_ptr<Component> CreateLike(const Component& original) const;
    /// Registered name of a component's dynamic type; "" when unregistered.
    const std::string& NameOf(const Component& component) const;
    bool Has(std::string_view name) const;

private:
    bool Add(std::type_index type, std::string name, std::function<std::unique_ptr<Component>()> create);

    std::unordered_map<std::string, Entry> byName_;
    std::unordered_map<std::type_index, const Entry*> byType_;
};

}  // namespace Engine

#define ENGINE_REGISTER_COMPONENT(Type) \
    [[maybe_unused]] static const bool kRegistered##Type = ::Engine::ComponentRegistry::Instance().Register<Type>(#Type)
