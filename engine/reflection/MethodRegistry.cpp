/*
 * Stores component methods in a hash map under the key "component.method", with a second map
 * counting the methods of each component name. Add refuses duplicates, so the first binding of a
 * name stays.
 */
#include "engine/reflection/MethodRegistry.h"

#include "engine/platform/Log.h"

namespace Engine {

std::string_view ArgumentKindName(ArgumentKind kind) {
    switch (kind) {
        case ArgumentKind::None: return "nothing";
        case ArgumentKind::Bool: return "bool";
        case ArgumentKind::Int: return "int";
        case ArgumentKind::Float: return "float";
        case ArgumentKind::String: return "string";
        case ArgumentKind::Object: return "scene object";
    }
    return "?";
}

// Built on the first call, so registrations run by static initialisers in other .cpp files find it
// ready whatever their order.
MethodRegistry& MethodRegistry::Instance() {
    static MethodRegistry registry;
    return registry;
}

bool MethodRegistry::Add(MethodBinding binding) {
    std::string key = binding.component + "." + binding.method;
    if (byKey_.contains(key)) {
        Log::Error("MethodRegistry: " + key + " is registered twice; keep one ENGINE_REGISTER_METHOD line");
        return false;
    }
    // Counted before the moves below, which leave the binding's strings unspecified.
    ++methodsPerComponent_[binding.component];
    byKey_.emplace(std::move(key), std::move(binding));
    return true;
}

const MethodBinding* MethodRegistry::Find(std::string_view component, std::string_view method) const {
    std::string key;
    key.reserve(component.size() + method.size() + 1);
    key.append(component).append(".").append(method);
    auto it = byKey_.find(key);
    // The pointer stays valid as more methods are added, because a rehash of an unordered_map
    // doesn't move its elements.
    return it == byKey_.end() ? nullptr : &it->second;
}

bool MethodRegistry::HasComponent(std::string_view component) const {
    return methodsPerComponent_.contains(std::string(component));
}

}  // namespace Engine
