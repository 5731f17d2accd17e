/*
 * Drives a scene's modules through a list of weak references: ModuleInit fills it, and
 * ModuleUpdate and ModuleDestroy walk it. OnDestroy leads into the teardown, and two flags limit
 * that to a controller that was initialised and to one pass.
 */
#include "kit/BaseController.h"

#include "loggers/Debug.h"
#include "loggers/LogMessager.h"
#include "services/TypeName.h"

namespace QUILLMARK::BaseControllers {

using Core::Loggers::LogMessager;

const std::string& BaseController::GetModuleId() const {
    // typeid of *this gives the dynamic type, so a derived controller reports its own name.
    if (moduleId_.empty()) moduleId_ = ::TypeName(std::type_index(typeid(*this)));
    return moduleId_;
}

void BaseController::ModuleInit() {
    // A repeated call starts from an empty list, so no module is driven twice.
    modules.clear();
    for (BaseModule* module : GetWorld().FindObjectsOfType<BaseModule>()) {
        if (!module->ModuleInit()) {
            Core::Loggers::Debug::LogError(GetModuleId() + ": module " + module->GetModuleId() + " on \"" +
                                           module->gameObject()->Name() +
                                           "\" failed to initialise; it gets no updates (fix its authored fields)");
            // A module skipped here gets no ModuleDestroy from this controller either.
            continue;
        }
        modules.emplace_back(module);
    }
    initialised_ = true;
    LogMessager::Push(GetModuleId() + " initialized", LogMessager::MessageType::System);
}

void BaseController::ModuleUpdate() {
    // Index loop: a module's update may destroy another module (its Ref then reads empty).
    for (size_t i = 0; i < modules.size(); ++i) {
        if (BaseModule* module = modules[i].Get()) module->ModuleUpdate();
    }
}

void BaseController::ModuleDestroy() {
    if (destroyed_) return;
    // Set before the loop, so a module that calls back into ModuleDestroy returns at once.
    destroyed_ = true;
    for (auto it = modules.rbegin(); it != modules.rend(); ++it) {
        if (BaseModule* module = it->Get()) module->ModuleDestroy();
    }
    LogMessager::Push(GetModuleId() + " destroyed", LogMessager::MessageType::System);
}

void BaseController::OnDestroy() {
    if (initialised_) ModuleDestroy();
}

}  // namespace QUILLMARK::BaseControllers
