#pragma once
// A kit module: a scene component with an initialise, update and destroy hook that a controller
// (BaseController, GlobalManagerModule, ModulesListController) calls in a fixed order instead of
// the engine's own per-frame calls.

#include <string>

#include "engine/scene/Component.h"

namespace QUILLMARK::BaseControllers {

class BaseModule : public Engine::Component {
public:
    /// The module's own per-frame work is wanted; authored, not acted on by the controllers.
    bool moduleIsUpdateable = false;

    /// Full type name of the concrete class ("QUILLMARK::InputManager").
    const std::string& GetModuleId() const;

    /// Set-up; false when the module can't work (the controller then leaves it out of its updates
    /// and logs one line). The base sends "{0} initialized" to the module message sink.
    virtual bool ModuleInit();
    /// One frame of work; nothing in the base.
    virtual void ModuleUpdate() {}
    /// Teardown; the base sends "{0} destroyed" to the module message sink.
    virtual void ModuleDestroy();

    void Reflect(Engine::FieldVisitor& v) override;

private:
    mutable std::string moduleId_;
};

}  // namespace QUILLMARK::BaseControllers
