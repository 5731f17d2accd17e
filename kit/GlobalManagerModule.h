#pragma once
// A module that, on its own update, updates an authored list of further modules in list order
// (a module listed twice is updated once, with one error line).

#include <vector>

#include "engine/scene/Ref.h"
#include "kit/BaseModule.h"
#include "kit/ModulesListController.h"

namespace QUILLMARK::BaseControllers {

class GlobalManagerModule : public BaseModule {
public:
    /// Authored: the modules it updates.
    std::vector<Engine::Ref<BaseModule>> modules;
    /// Authored list updater; carried, not acted on.
    Engine::Ref<ModulesListController> modulesController;

    /// The most recently created one; nullptr when none.
    static GlobalManagerModule* GetInstance() { return moduleInstance.Get(); }

    void Awake() override;
    bool ModuleInit() override;
    /// Its own (empty) update, then each listed module's.
    void ModuleUpdate() override;
    void Reflect(Engine::FieldVisitor& v) override;

    static inline Engine::Ref<GlobalManagerModule> moduleInstance;

private:
    std::vector<Engine::Ref<BaseModule>> driven_;
    bool listed_ = false;
};

}  // namespace QUILLMARK::BaseControllers
