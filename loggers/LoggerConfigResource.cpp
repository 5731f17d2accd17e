/*
 * Builds the one settings object on first access and hands out references into it, valid until
 * static objects are destroyed.
 */
#include "loggers/LoggerConfigResource.h"

namespace Core::Loggers {

std::unique_ptr<LoggerConfigResource> LoggerConfigResource::_instance;

LoggerConfigResource& LoggerConfigResource::Instance() {
    if (!_instance) _instance = std::make_unique<LoggerConfigResource>();
    return *_instance;
}

LoggerConfig& LoggerConfigResource::GetConfig() { return Instance().Config; }

}  // namespace Core::Loggers
