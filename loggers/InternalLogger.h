#pragma once
// Configuration, level tags and the in-memory history of log entries.
// Main thread only: the history and the shared text buffer are not locked.

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "loggers/AppLogItem.h"
#include "loggers/ErrLevel.h"
#include "loggers/LogType.h"
#include "loggers/LoggerConfig.h"

namespace Core::Loggers {

/// Static state and helpers behind Logger.
class InternalLogger {
public:
    using ErrLevel = Loggers::ErrLevel;

    /// Levels that ToDeviceConsole records (all four at start).
    static inline ErrLevel VerbosityLevels = ErrLevel::Log | ErrLevel::Warning | ErrLevel::Error | ErrLevel::Exception;
    /// Levels a remote error report would carry (Error and Exception). Nothing is sent.
    static inline ErrLevel SendLevels = ErrLevel::Error | ErrLevel::Exception;

    /// The configuration, taken from LoggerConfigResource::GetConfig on first use.
    static LoggerConfig& Config();
    /// The history, oldest first. Lives for the process; never written to storage.
    static std::vector<AppLogItem>& AppLogs();

    static int LogsLimit() { return Config().LogsLimit; }
    static void SetLogsLimit(int limit) { Config().LogsLimit = limit; }
    static bool IsLoggerEnabled() { return Config().IsEnabled; }
    static void SetLoggerEnabled(bool enabled) { Config().IsEnabled = enabled; }
    /// The muted channel names; callers add and remove names in it.
    static std::vector<std::string>& MuteChannels() { return Config().Muted; }

    /// Re-reads the configuration from LoggerConfigResource.
    static void ConfigReInit();

    /// Appends a history entry and returns a copy of it; nothing when the logger is disabled or
    /// errLevel is not wholly in VerbosityLevels. Before appending, a history longer than
    /// LogsLimit + 10 loses its 10 oldest entries. The mute list is not consulted; an empty
    /// channel means none.
    static std::optional<AppLogItem> ToDeviceConsole(ErrLevel errLevel, std::string_view message,
                                                     std::string_view channel, std::string_view stackTrace);

    /// Builds an entry as ToDeviceConsole does and keeps it nowhere: there is no remote report.
    static void SendError(ErrLevel level, std::string_view message, std::string_view channel, std::string_view stackTrace);
    /// No effect (there is no remote report).
    static void SendError(const AppLogItem& appLog);
    /// No effect.
    static void LogInternal(LogType type, std::string_view message, std::string_view channel);

    /// With asChar: "[w] ", "[e] ", "[ex] ", and "" for Log and any other value; without:
    /// "Warning", "Error", "Exception", "Log".
    static std::string_view ErrLevelToString(ErrLevel level, bool asChar);
    /// Error and Assert → Error; Warning → Warning; Exception → Exception; anything else → Log.
    static ErrLevel LogTypeToErrLevel(LogType type);

    /// The texts joined with no separator, built in a reused buffer; "" for none.
    static std::string Concat(std::span<const std::string> args);
    static std::string Concat(std::initializer_list<std::string_view> args);

    /// Stack-trace texts of the calling thread (function names and addresses; file and line
    /// need debug-information tools that are not part of the game). Nothing in the game calls them.
    struct GetStack {
        /// Raises and catches an exception; its message followed by the stack where it was raised.
        static std::string FromException();
        /// The current stack.
        static std::string FromEnvironment();
        /// The current stack without the innermost skipFrames + 1 frames.
        static std::string FromDiagnostics(int skipFrames);
        /// The platform's own extraction (the same as FromEnvironment here).
        static std::string FromPlatform();
    };

private:
    static AppLogItem BuildEntry(ErrLevel errLevel, std::string_view message, std::string_view channel,
                                 std::string_view stackTrace);
};

}  // namespace Core::Loggers
