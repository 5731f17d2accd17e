#pragma once
// A kit module that is a plain object rather than a scene component; its owner calls the hooks.

#include <string>

namespace QUILLMARK::BaseControllers {

class BaseNonMonoModule {
public:
    virtual ~BaseNonMonoModule() = default;

    bool moduleIsUpdateable = false;

    /// Full type name of the concrete class.
    const std::string& GetModuleId() const;

    /// Set-up; false when the module can't work. The base sends "{0} initialized" to the sink.
    virtual bool ModuleInit();
    virtual void ModuleUpdate() {}
    /// The base sends "{0} destroyed" to the sink.
    virtual void ModuleDestroy();

private:
    mutable std::string moduleId_;
};

}  // namespace QUILLMARK::BaseControllers
