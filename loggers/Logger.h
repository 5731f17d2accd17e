#pragma once
// The static front door of the logging module. It applies the global switch (LoggerConfig::IsEnabled)
// and the channel mute list, then hands the message to DebugLogHandler. A dropped call formats
// nothing: message objects are turned into text and format arguments substituted only once the
// line is known to be written.
//
//   Debug::LogError("Sound not found: " + name);
//   Debug::LogWarningCh(CoreLoggerChannels::SoundApi, "pool empty");
//   Debug::LogFormatCh("POOL", "{0} objects of {1}", count, typeName);

#include <array>
#include <string_view>

#include "engine/math/Math.h"
#include "loggers/DebugLogHandler.h"
#include "loggers/InternalLogger.h"
#include "loggers/LogType.h"
#include "utils/FormatArg.h"

namespace Core::Loggers {

/// Logging operations; all static. Game code calls them through Debug.
class Logger {
public:
    /// InternalLogger::Config().IsEnabled.
    static bool IsLoggerEnabled() { return InternalLogger::Config().IsEnabled; }

    /// True when channel is in the mute list (exact, case-sensitive).
    static bool IsMuted(std::string_view channel);

    /// Information, warning and error lines without a channel; dropped while the logger is disabled.
    /// The message may be a text, a number, a pointer (null writes "Null") or any type with a
    /// ToString member or operator<<.
    template <class T>
    static void Log(const T& message) { Write(LogType::Log, message); }
    template <class T>
    static void LogWarning(const T& message) { Write(LogType::Warning, message); }
    template <class T>
    static void LogError(const T& message) { Write(LogType::Error, message); }

    /// Lines on a channel: written as "[" + channel + "] " + message unless the logger is disabled
    /// or the channel is muted. An empty channel writes the message without brackets.
    template <class T>
    static void LogCh(std::string_view channel, const T& message) { WriteCh(LogType::Log, channel, message); }
    template <class T>
    static void LogWarningCh(std::string_view channel, const T& message) { WriteCh(LogType::Warning, channel, message); }
    template <class T>
    static void LogErrorCh(std::string_view channel, const T& message) { WriteCh(LogType::Error, channel, message); }

    /// Composite-format lines ("{0}", "{1:F2}", current culture). A malformed format writes the
    /// failure's message in place of the text; nothing is raised.
    template <class... Args>
    static void LogFormat(std::string_view format, const Args&... args) { WriteFormat(LogType::Log, {}, format, args...); }
    template <class... Args>
    static void LogWarningFormat(std::string_view format, const Args&... args) { WriteFormat(LogType::Warning, {}, format, args...); }
    template <class... Args>
    static void LogErrorFormat(std::string_view format, const Args&... args) { WriteFormat(LogType::Error, {}, format, args...); }

    /// Composite-format lines on a channel; dropped while disabled or muted.
    template <class... Args>
    static void LogFormatCh(std::string_view channel, std::string_view format, const Args&... args) {
        WriteFormatCh(LogType::Log, channel, format, args...);
    }
    template <class... Args>
    static void LogWarningFormatCh(std::string_view channel, std::string_view format, const Args&... args) {
        WriteFormatCh(LogType::Warning, channel, format, args...);
    }
    template <class... Args>
    static void LogErrorFormatCh(std::string_view channel, std::string_view format, const Args&... args) {
        WriteFormatCh(LogType::Error, channel, format, args...);
    }

    /// Writes "Assertion failed" at error severity when condition is false, whatever the switch
    /// and the mute list say.
    static void Assert(bool condition);
    /// Writes message at error severity when condition is false, whatever the switch says.
    template <class T>
    static void Assert(bool condition, const T& message) {
        if (!condition) DebugLogHandler::Log(LogType::Assert, {}, message);
    }

    /// Pause request of the authoring tool; see DebugLogHandler::Break.
    static void Break() { DebugLogHandler::Break(); }
    /// Stops in an attached debugger, if any.
    static void DebugBreak() { DebugLogHandler::DebugBreak(); }
    /// Debug ray from origin along direction.
    static void DrawRay(const Engine::Vector3& origin, const Engine::Vector3& direction,
                        const Engine::Color& color = Engine::Color::White()) {
        DebugLogHandler::DrawRay(origin, direction, color);
    }
    /// Debug line, shown for duration seconds (0 = one frame).
    static void DrawLine(const Engine::Vector3& start, const Engine::Vector3& end,
                         const Engine::Color& color = Engine::Color::White(), float duration = 0.0f,
                         bool depthTest = true) {
        DebugLogHandler::DrawLine(start, end, color, duration, depthTest);
    }

private:
    template <class T>
    static void Write(LogType type, const T& message) {
        if (IsLoggerEnabled()) DebugLogHandler::Log(type, {}, message);
    }
    template <class T>
    static void WriteCh(LogType type, std::string_view channel, const T& message) {
        if (IsLoggerEnabled() && !IsMuted(channel)) DebugLogHandler::Log(type, channel, message);
    }
    template <class... Args>
    static void WriteFormat(LogType type, std::string_view channel, std::string_view format, const Args&... args) {
        if (!IsLoggerEnabled()) return;
        const std::array<Utils::FormatArg, sizeof...(Args)> list{Utils::MakeFormatArg(args)...};
        DebugLogHandler::LogFormat(type, channel, format, list);
    }
    template <class... Args>
    static void WriteFormatCh(LogType type, std::string_view channel, std::string_view format, const Args&... args) {
        if (IsMuted(channel)) return;
        WriteFormat(type, channel, format, args...);
    }
};

}  // namespace Core::Loggers
