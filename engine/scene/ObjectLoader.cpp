/*
 * Turns parsed scene or template JSON into detached objects in two passes. The first walks the
 * root entries depth first, creating objects or copying templates, setting their own fields and
 * adding components, while the remaining fields of each component are only queued with their error
 * location. The second, in Finish, reads the queued fields once the id table is complete and then
 * runs the validation hooks. Begin must succeed before anything can be built. The queue points
 * into the loader's own copy of the JSON, so the loader has to live until Finish returns.
 */
#include "engine/scene/ObjectLoader.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/World.h"

namespace Engine {
namespace {
constexpr std::string_view kObjectKeys[] = {"id", "name", "tag", "layer", "active", "position",
                                            "rotation", "scale", "components", "children", "template"};

bool IsObjectKey(const std::string& key) {
    for (std::string_view known : kObjectKeys) {
        if (key == known) return true;
    }
    return false;
}
}  // namespace

ObjectLoader::ObjectLoader(World& world, std::string label) : world_(world) {
    context_.file = std::move(label);
    // Both resolvers capture this, so the loader must stay at one address while context_ is in
    // use. An id that was not registered resolves to nullptr.
    context_.resolveLocal = [this](int64_t id) -> GameObject* {
        auto it = ids_.find(id);
        return it == ids_.end() ? nullptr : it->second;
    };
    context_.resolveAsset = [this](const std::string& path) { return world_.Templates().Get(path); };
}

bool ObjectLoader::Begin(const Json& file) {
    // Kept as a copy because entries_ and the queued component entries point into it after the
    // caller's JSON may be gone; StepAsync, for one, passes a local.
    file_ = file;
    if (!file_.is_object() || !file_.contains("objects") || !file_["objects"].is_array()) {
        context_.Error("expected an object with an \"objects\" list");
        return false;
    }
    for (auto it = file_.begin(); it != file_.end(); ++it) {
        if (it.key() != "objects" && it.key() != "name") {
            context_.location = {it.key()};
            context_.Error("unknown field");
            context_.location.clear();
        }
    }
    entries_ = &file_["objects"];
    return true;
}

// Returns false together with the last root, not one call later: with 3 entries the calls give
// true, true, false. An entry that fails to build still advances next_, so it counts as built but
// adds no root.
bool ObjectLoader::BuildNextRoot() {
    if (!entries_ || next_ >= entries_->size()) return false;
    const Json& entry = (*entries_)[next_++];
    if (GameObject* root = Build(entry, nullptr, "")) roots_.push_back(root);
    return next_ < entries_->size();
}

std::vector<GameObject*> ObjectLoader::Finish() {
    while (BuildNextRoot()) {
    }
    // Must come after the loop above has built the remaining objects, so that a reference to an id
    // further down the file can be resolved.
    for (PendingFields& pending : pending_) {
        context_.location = pending.location;
        FieldVisitor visitor = FieldVisitor::Reader(*pending.data, context_);
        pending.component->Reflect(visitor);
        visitor.Finish({"type", "enabled"});
    }
    context_.location.clear();
    // A separate loop, so that each hook runs with the fields of all queued components filled, not
    // just those queued before its own.
    for (PendingFields& pending : pending_) pending.component->OnValidate();
    // Cleared last, so the objects still count as under construction while fields are read and
    // hooks run.
    for (GameObject* object : built_) object->underConstruction_ = false;
    pending_.clear();
    return roots_;
}

std::vector<GameObject*> ObjectLoader::LoadAll(const Json& file) {
    if (!Begin(file)) return {};
    return Finish();
}

// Links the object to its parent before descending, and passes its path down so errors can name
// it: a child "Wheel" of "Car" gets "Car/Wheel", and one without a name gets "Car/GameObject".
// Returns nullptr when the entry isn't an object or its template can't be used; its children are
// then not built either.
GameObject* ObjectLoader::Build(const Json& entry, GameObject* parent, const std::string& parentPath) {
    if (!entry.is_object()) {
        context_.location = {parentPath.empty() ? "objects" : parentPath};
        context_.Error("expected an object entry, got " + std::string(JsonTypeName(entry)));
        return nullptr;
    }
    const std::string name = entry.contains("name") && entry["name"].is_string() ? entry["name"].get<std::string>()
                                                                                  : std::string();
    GameObject* object = nullptr;
    std::string path;
    if (entry.contains("template")) {
        path = parentPath.empty() ? name : parentPath + "/" + name;
        object = BuildFromTemplate(entry, path);
        if (!object) return nullptr;
        path = parentPath.empty() ? object->Name() : parentPath + "/" + object->Name();
    } else {
        const std::string own = name.empty() ? "GameObject" : name;
        path = parentPath.empty() ? own : parentPath + "/" + own;
        object = world_.CreateDetached(own);
        object->underConstruction_ = true;
        built_.push_back(object);
    }
    if (parent) {
        object->transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&object->transform_);
    }
    context_.location = {path};
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        if (!IsObjectKey(it.key())) {
            context_.location = {path, it.key()};
            context_.Error("unknown field");
        }
    }
    context_.location = {path};
    ApplyObjectFields(*object, entry);

    if (entry.contains("components")) AddComponents(*object, entry["components"], path, entry.contains("template"));
    if (entry.contains("children")) {
        const Json& children = entry["children"];
        if (!children.is_array()) {
            context_.location = {path, "children"};
            context_.Error("expected a list");
        } else {
            // The result can be ignored, since the call links the child to this object itself. A
            // faulty child is left out and its siblings still load.
            for (const Json& child : children) Build(child, object, path);
        }
    }
    return object;
}

GameObject* ObjectLoader::BuildFromTemplate(const Json& entry, const std::string& path) {
    context_.location = {path.empty() ? "objects" : path, "template"};
    if (!entry["template"].is_string()) {
        context_.Error("expected a template path");
        return nullptr;
    }
    const std::string templatePath = entry["template"].get<std::string>();
    GameObject* original = world_.Templates().Get(templatePath);
    if (!original) {
        context_.Error("can't load template \"" + templatePath + "\"");
        return nullptr;
    }
    RemapTable remap;
    GameObject* copy = world_.CopyHierarchy(*original, remap);
    copy->name_ = original->Name();  // a placed template keeps its own name
    // Takes itself as a parameter because a lambda can't name itself in its own initializer. It
    // registers the whole copied tree so that Finish clears the flag on all of it; children listed
    // in the entry are built later and register themselves.
    auto mark = [&](auto& self, GameObject& object) -> void {
        object.underConstruction_ = true;
        built_.push_back(&object);
        for (Transform* child : object.transform_.children_) self(self, *child->gameObject());
    };
    mark(mark, *copy);
    return copy;
}

void ObjectLoader::ApplyObjectFields(GameObject& object, const Json& entry) {
    const std::vector<std::string> base = context_.location;
    // A missing key leaves the member alone, so a template copy keeps its own value for whatever
    // the entry doesn't mention. The location restarts from base each time so that keys don't pile
    // up in it.
    auto field = [&](const char* key, auto&& apply) {
        auto it = entry.find(key);
        if (it == entry.end()) return;
        context_.location = base;
        context_.location.emplace_back(key);
        apply(*it);
    };
    field("id", [&](const Json& j) {
        if (!j.is_number_integer()) {
            context_.Error("expected a whole number");
            return;
        }
        const int64_t id = j.get<int64_t>();
        // emplace keeps the first holder of an id, so after a duplicate is reported, references
        // still resolve to the earlier object.
        if (!ids_.emplace(id, &object).second) context_.Error("id " + std::to_string(id) + " is used twice");
    });
    field("name", [&](const Json& j) {
        if (j.is_string()) object.name_ = j.get<std::string>();
        else context_.Error("expected a string");
    });
    field("tag", [&](const Json& j) { FieldCodec<std::string>::Read(j, object.tag_, context_); });
    field("layer", [&](const Json& j) {
        // Read into a local first, so that a value such as 40 is reported without ever reaching
        // layer_.
        int layer = object.layer_;
        FieldCodec<int>::Read(j, layer, context_);
        if (layer < 0 || layer > 31) context_.Error("layer must be 0..31");
        else object.layer_ = layer;
    });
    field("active", [&](const Json& j) { FieldCodec<bool>::Read(j, object.activeSelf_, context_); });
    field("position", [&](const Json& j) { FieldCodec<Vector3>::Read(j, object.transform_.localPosition_, context_); });
    field("rotation", [&](const Json& j) {
        FieldCodec<Quaternion>::Read(j, object.transform_.localRotation_, context_);
    });
    field("scale", [&](const Json& j) { FieldCodec<Vector3>::Read(j, object.transform_.localScale_, context_); });
    // The transform members were written directly, so the flag has to be set by hand here.
    object.transform_.dirty_ = true;
    context_.location = base;
}

void ObjectLoader::AddComponents(GameObject& object, const Json& list, const std::string& path, bool overrides) {
    if (!list.is_array()) {
        context_.location = {path, "components"};
        context_.Error("expected a list");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& entry = list[i];
        context_.location = {path, "components[" + std::to_string(i) + "]"};
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            context_.Error("expected an object with a \"type\"");
            continue;
        }
        const std::string type = entry["type"].get<std::string>();
        Component* component = nullptr;
        if (overrides) {
            // On a template copy the first component of the same type is reused, so two "Car"
            // entries would both fill the one existing Car, the later entry last. Without a
            // template each entry makes a new component.
            for (const auto& existing : object.Components()) {
                if (existing->TypeName() == type) {
                    component = existing.get();
                    break;
                }
            }
        }
        if (!component) {
            std::unique_ptr<Component> made = ComponentRegistry::Instance().Create(type);
            if (!made) {
                context_.Error("unknown component type \"" + type + "\"");
                continue;
            }
            component = object.AddComponent(std::move(made));
        }
        if (entry.contains("enabled")) {
            context_.location = {path, type, "enabled"};
            FieldCodec<bool>::Read(entry["enabled"], component->enabled_, context_);
        }
        // Only the address of the entry is stored, which holds because file_ isn't changed after
        // Begin.
        pending_.push_back({component, &entry, {path, type}});
    }
}

}  // namespace Engine
