#pragma once
// What a crash-report service needs from the logging module.

#include <optional>
#include <string_view>

namespace Core::Loggers {

/// Receiver of crash-report messages.
class ICrashLogger {
public:
    virtual ~ICrashLogger() = default;
    /// A plain message; nullopt stands for a missing one.
    virtual void Log(std::optional<std::string_view> message) = 0;
    /// An error with its reason and stack trace; each may be missing.
    virtual void Error(std::optional<std::string_view> error, std::optional<std::string_view> reason,
                       std::optional<std::string_view> stackTrace) = 0;
};

}  // namespace Core::Loggers
