/*
 * Gives a plain-object module its default hooks, which push a message under its cached type name
 * without naming a message type, unlike the scene module's System messages.
 */
#include "kit/BaseNonMonoModule.h"

#include "loggers/LogMessager.h"
#include "services/TypeName.h"

namespace QUILLMARK::BaseControllers {

using Core::Loggers::LogMessager;

const std::string& BaseNonMonoModule::GetModuleId() const {
    if (moduleId_.empty()) moduleId_ = ::TypeName(std::type_index(typeid(*this)));
    return moduleId_;
}

bool BaseNonMonoModule::ModuleInit() {
    LogMessager::Push(GetModuleId() + " initialized");
    return true;
}

void BaseNonMonoModule::ModuleDestroy() { LogMessager::Push(GetModuleId() + " destroyed"); }

}  // namespace QUILLMARK::BaseControllers
