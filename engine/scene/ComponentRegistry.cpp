/*
 * Creates components by name or by the type of an existing one. byName_ owns the entries and
 * byType_ points into them, which works because unordered_map keeps element addresses when it
 * grows and no entry is erased here.
 */
#include "engine/scene/ComponentRegistry.h"

#include "engine/platform/Log.h"

namespace Engine {

ComponentRegistry& ComponentRegistry::Instance() {
    // Built on first use, so static registrations in other .cpp files can run in any order.
    static ComponentRegistry registry;
    return registry;
}

bool ComponentRegistry::Add(std::type_index type, std::string name,
                            std::function<std::unique_ptr<Component>()> create) {
    if (byName_.contains(name)) {
        Log::Error("Component type name \"" + name + "\" is registered twice; rename one of the types");
        return false;
    }
    auto [it, inserted] = byName_.emplace(name, Entry{name, std::move(create)});
    byType_[type] = &it->second;
    return inserted;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second.create();
}

std::unique_ptr<Component> ComponentRegistry::CreateLike(const Component& original) const {
    // typeid on a polymorphic reference gives the dynamic type, so a derived component finds its
    // own entry.
    auto it = byType_.find(std::type_index(typeid(original)));
    return it == byType_.end() ? nullptr : it->second->create();
}

const std::string& ComponentRegistry::NameOf(const Component& component) const {
    static const std::string unknown;
    auto it = byType_.find(std::type_index(typeid(component)));
    return it == byType_.end() ? unknown : it->second->name;
}

bool ComponentRegistry::Has(std::string_view name) const { return byName_.contains(std::string(name)); }

}  // namespace Engine
