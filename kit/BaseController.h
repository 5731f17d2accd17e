#pragma once
// The kit's module controller: when initialised it collects every active BaseModule of the scene
// (in scene order), initialises them in that order and from then on updates them in the same
// order; when it is destroyed the modules are torn down in reverse order. Modules created later
// are not driven by it.

#include <string>
#include <vector>

#include "core/SceneSingleton.h"
#include "engine/scene/Ref.h"
#include "kit/BaseModule.h"

namespace QUILLMARK::BaseControllers {

class BaseController : public SceneSingleton<BaseController> {
public:
    /// The modules driven, in initialisation order (those whose ModuleInit failed are left out).
    std::vector<Engine::Ref<BaseModule>> modules;

    /// Full type name of the concrete controller.
    const std::string& GetModuleId() const;

    /// Collects and initialises the scene's modules, then sends "{0} initialized" to the module
    /// message sink. A module whose ModuleInit fails gets one error line and no updates.
    virtual void ModuleInit();
    /// ModuleUpdate of every module, in order; destroyed ones are skipped.
    virtual void ModuleUpdate();
    /// Tears the modules down in reverse order, then sends "{0} destroyed" to the sink. Runs once.
    virtual void ModuleDestroy();

    void OnDestroy() override;

private:
    mutable std::string moduleId_;
    bool initialised_ = false;
    bool destroyed_ = false;
};

}  // namespace QUILLMARK::BaseControllers
