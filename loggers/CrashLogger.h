#pragma once
// Crash-report messages go straight to the platform log, past the global switch, so a disabled
// logger still shows why the game went down.

#include "loggers/ICrashLogger.h"

namespace Core::Loggers {

/// ICrashLogger on the platform log.
class CrashLogger : public ICrashLogger {
public:
    /// Information line with the message ("Null" when missing), whatever the switch says.
    void Log(std::optional<std::string_view> message) override;
    /// Error line: error ("Null" when missing) + "\n" + reason + "\n" + stackTrace, a missing
    /// reason or stack trace giving an empty piece.
    void Error(std::optional<std::string_view> error, std::optional<std::string_view> reason,
               std::optional<std::string_view> stackTrace) override;
};

}  // namespace Core::Loggers
