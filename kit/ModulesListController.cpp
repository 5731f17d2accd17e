/*
 * Reduces an authored module list to distinct, present entries once in Start, then calls
 * ModuleUpdate on them from Update. The checked copy lives in driven_, so list problems are logged
 * at start and not every frame.
 */
#include "kit/ModulesListController.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "loggers/Debug.h"

namespace QUILLMARK::BaseControllers {

ENGINE_REGISTER_COMPONENT(ModulesListController);

std::vector<Engine::Ref<BaseModule>> ModulesListController::UniqueModules(
    const std::vector<Engine::Ref<BaseModule>>& authored, const std::string& owner) {
    std::vector<Engine::Ref<BaseModule>> unique;
    unique.reserve(authored.size());
    for (size_t i = 0; i < authored.size(); ++i) {
        // Entries are compared by the module they resolve to, and the first one keeps its place.
        // For the list A, missing, B, A the result is A, B, with errors for modules[1] and
        // modules[3]; the indexes are those of the authored list.
        BaseModule* module = authored[i].Get();
        if (!module) {
            Core::Loggers::Debug::LogError(owner + ": modules[" + std::to_string(i) +
                                           "] is missing; set it or remove the entry");
            continue;
        }
        const bool seen = std::any_of(unique.begin(), unique.end(),
                                      [module](const Engine::Ref<BaseModule>& m) { return m.Get() == module; });
        if (seen) {
            Core::Loggers::Debug::LogError(owner + ": modules[" + std::to_string(i) + "] (" + module->GetModuleId() +
                                           " on \"" + module->gameObject()->Name() +
                                           "\") is listed twice; it is updated once, remove the second entry");
            continue;
        }
        unique.push_back(authored[i]);
    }
    return unique;
}

void ModulesListController::Start() {
    // Later changes to `modules` have no effect on the updates, because driven_ is built only
    // here.
    driven_ = UniqueModules(modules, "ModulesListController \"" + gameObject()->Name() + "\"");
}

void ModulesListController::Update() {
    for (size_t i = 0; i < driven_.size(); ++i) {
        // The reference is resolved again each frame, so an entry that no longer resolves is
        // skipped without disturbing the order of the rest.
        if (BaseModule* module = driven_[i].Get()) module->ModuleUpdate();
    }
}

void ModulesListController::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("modules", modules);
}

}  // namespace QUILLMARK::BaseControllers
