#pragma once
// Template files ("templates/TrafficCar_Red" → assets/templates/TrafficCar_Red.json): loaded
// once, kept inactive outside every scene, and copied with World::Instantiate.

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/scene/Ref.h"

namespace Engine {

class GameObject;
class World;

class TemplateLibrary {
public:
    explicit TemplateLibrary(World& world) : world_(world) {}

    /// Root of the template, loading it on first use; nullptr (one error line, not repeated)
    /// when the file is missing or holds no single root object.
    GameObject* Get(std::string_view path);
    /// Whether the template is loaded already.
    bool IsLoaded(std::string_view path) const;

private:
    World& world_;
    std::unordered_map<std::string, Ref<GameObject>> loaded_;
    std::unordered_map<std::string, bool> failed_;
};

}  // namespace Engine
