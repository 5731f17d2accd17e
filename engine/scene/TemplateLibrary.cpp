/*
 * Turns a template path into the root object parsed from its JSON file and caches both outcomes.
 * Get answers from loaded_ or failed_ first; otherwise it resolves the path, reads the file, runs
 * ObjectLoader and parks the single root in the world's template scene. The world owns that
 * object, while loaded_ keeps just a Ref to it.
 */
#include "engine/scene/TemplateLibrary.h"

#include "engine/storage/AssetPath.h"
#include "engine/storage/JsonFile.h"
#include "engine/platform/Log.h"
#include "engine/scene/ObjectLoader.h"
#include "engine/scene/World.h"

namespace Engine {

bool TemplateLibrary::IsLoaded(std::string_view path) const {
    auto it = loaded_.find(std::string(path));
    return it != loaded_.end() && it->second;
}

GameObject* TemplateLibrary::Get(std::string_view path) {
    const std::string key(path);
    // An entry whose object has since been destroyed tests false here, so the file is loaded
    // again.
    if (auto it = loaded_.find(key); it != loaded_.end() && it->second) return it->second.Get();
    if (failed_.contains(key)) return nullptr;

    std::string error;
    const auto file = ResolveAssetPath(world_.AssetsRoot(), path, ".json", &error);
    if (!file) {
        Log::Error("Template \"" + key + "\": " + error);
        failed_[key] = true;
        return nullptr;
    }
    const std::string label = file->string();
    const auto json = ReadJsonFile(*file, label);
    if (!json) {
        failed_[key] = true;
        return nullptr;
    }
    ObjectLoader loader(world_, label);
    std::vector<GameObject*> roots = loader.LoadAll(*json);
    if (roots.size() != 1) {
        Log::Error(label + ": a template holds exactly one root object, found " + std::to_string(roots.size()));
        for (GameObject* root : roots) {
            world_.Attach(*root, world_.TemplateScene());
            world_.Destroy(root);
        }
        failed_[key] = true;
        return nullptr;
    }
    world_.Attach(*roots.front(), world_.TemplateScene());
    loaded_[key] = roots.front();
    return roots.front();
}

}  // namespace Engine
