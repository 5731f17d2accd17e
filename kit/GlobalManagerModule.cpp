/*
 * Passes its own update on to a list of modules in order, working from a copy without duplicates
 * that ModuleInit builds, or the first ModuleUpdate if that comes earlier.
 */
#include "kit/GlobalManagerModule.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"

namespace QUILLMARK::BaseControllers {

ENGINE_REGISTER_COMPONENT(GlobalManagerModule);

void GlobalManagerModule::Awake() { moduleInstance = this; }

bool GlobalManagerModule::ModuleInit() {
    // Later changes to modules have no effect on driven_ until ModuleInit runs again.
    driven_ = ModulesListController::UniqueModules(modules, "GlobalManagerModule \"" + gameObject()->Name() + "\"");
    listed_ = true;
    return BaseModule::ModuleInit();
}

void GlobalManagerModule::ModuleUpdate() {
    BaseModule::ModuleUpdate();
    if (!listed_) {
        // Updated by a list before any controller initialised it.
        driven_ = ModulesListController::UniqueModules(modules, "GlobalManagerModule \"" + gameObject()->Name() + "\"");
        listed_ = true;
    }
    for (size_t i = 0; i < driven_.size(); ++i) {
        // A reference that has become empty is skipped, and the rest still update.
        if (BaseModule* module = driven_[i].Get()) module->ModuleUpdate();
    }
}

void GlobalManagerModule::Reflect(Engine::FieldVisitor& v) {
    BaseModule::Reflect(v);
    v("modules", modules);
    v("modulesController", modulesController);
}

}  // namespace QUILLMARK::BaseControllers
