#pragma once
// The settings asset that holds the logger's configuration. Nothing is loaded: the first access
// creates it in memory with the defaults, and it lives for the process.

#include <memory>

#include "loggers/LoggerConfig.h"

namespace Core::Loggers {

/// Settings asset carrying a LoggerConfig.
class LoggerConfigResource {
public:
    /// Folder in which the asset is authored.
    static constexpr const char* Path = "Assets/Resources/";

    /// The configuration; InternalLogger works on this very record, so changes show at once.
    LoggerConfig Config;

    /// The process-wide asset, created with a default LoggerConfig on first access.
    static LoggerConfigResource& Instance();

    /// Instance().Config.
    static LoggerConfig& GetConfig();

private:
    static std::unique_ptr<LoggerConfigResource> _instance;
};

}  // namespace Core::Loggers
