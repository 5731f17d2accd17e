#pragma once
// Builds objects from a scene or template file:
//
//   { "objects": [
//       { "id": 1, "name": "Car", "tag": "Player", "layer": 10, "active": true,
//         "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//         "components": [ { "type": "PlayerCar", "enabled": true, "speed": 16, "target": {"ref": 2} } ],
//         "children": [ ... ] },
//       { "template": "templates/TrafficCar_Red", "name": "Red", "position": [0, 0, 30],
//         "components": [ { "type": "Car", "speed": 12 } ] }     // overrides on the copy's root
//   ] }
//
// Objects are built detached and inactive; fields are filled once every object exists, so
// references may point forwards. Faults are reported one line each (file, object path, field);
// the rest of the file still loads and a faulty field keeps its default.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/reflection/Reflection.h"

namespace Engine {

class GameObject;
class World;

class ObjectLoader {
public:
    ObjectLoader(World& world, std::string label);

    /// Takes the parsed file; false (after an error line) when it has no "objects" list.
    bool Begin(const Json& file);
    /// Builds the next root object with its subtree; false when all are built.
    bool BuildNextRoot();
    /// Number of root entries, and how many are built.
    size_t RootCount() const { return entries_ ? entries_->size() : 0; }
    size_t BuiltCount() const { return next_; }
    /// Fills every component's fields, runs the validation hooks and returns the roots.
    std::vector<GameObject*> Finish();

    /// Whole file at once.
    std::vector<GameObject*> LoadAll(const Json& file);

    int ErrorCount() const { return context_.errorCount; }
    /// Root objects built so far (detached until the caller places them).
    const std::vector<GameObject*>& BuiltRoots() const { return roots_; }

private:
    struct PendingFields {
        Component* component;
        const Json* data;
        std::vector<std::string> location;
    };

    GameObject* Build(const Json& entry, GameObject* parent, const std::string& parentPath);
    GameObject* BuildFromTemplate(const Json& entry, const std::string& path);
    void ApplyObjectFields(GameObject& object, const Json& entry);
    void AddComponents(GameObject& object, const Json& list, const std::string& path, bool overrides);

    World& world_;
    ReadContext context_;
    Json file_;
    const Json* entries_ = nullptr;
    size_t next_ = 0;
    std::vector<GameObject*> roots_;
    std::vector<GameObject*> built_;
    std::unordered_map<int64_t, GameObject*> ids_;
    std::vector<PendingFields> pending_;
};

}  // namespace Engine
