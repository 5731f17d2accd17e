/*
 * Supplies the default hooks of a scene module: set-up and teardown push a System message under
 * the concrete type's name, and set-up reports success.
 */
#include "kit/BaseModule.h"

#include "engine/reflection/Reflection.h"
#include "loggers/LogMessager.h"
#include "services/TypeName.h"

namespace QUILLMARK::BaseControllers {

using Core::Loggers::LogMessager;

const std::string& BaseModule::GetModuleId() const {
    // Resolved on the first call and cached; derived classes need no override to get their own
    // name.
    if (moduleId_.empty()) moduleId_ = ::TypeName(std::type_index(typeid(*this)));
    return moduleId_;
}

bool BaseModule::ModuleInit() {
    LogMessager::Push(GetModuleId() + " initialized", LogMessager::MessageType::System);
    return true;
}

void BaseModule::ModuleDestroy() { LogMessager::Push(GetModuleId() + " destroyed", LogMessager::MessageType::System); }

void BaseModule::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("moduleIsUpdateable", moduleIsUpdateable);
}

}  // namespace QUILLMARK::BaseControllers
