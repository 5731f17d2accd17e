#pragma once
// The platform log: one line per message on standard error with the severity visible, copied to
// any attached sinks (a log file, a test capture). Every layer above writes through it.

#include <functional>
#include <string>
#include <string_view>

namespace Engine {

enum class LogSeverity { Debug = 0, Info = 1, Warning = 2, Error = 3 };

namespace Log {

/// Receives every line written at or above the minimum severity, after it went to stderr.
using Sink = std::function<void(LogSeverity severity, std::string_view line)>;

/// Writes one line. Newlines inside the message are kept; the line gets one trailing newline.
void Write(LogSeverity severity, std::string_view message);

inline void Debug(std::string_view message) { Write(LogSeverity::Debug, message); }
inline void Info(std::string_view message) { Write(LogSeverity::Info, message); }
inline void Warning(std::string_view message) { Write(LogSeverity::Warning, message); }
inline void Error(std::string_view message) { Write(LogSeverity::Error, message); }

/// Lines below this severity are dropped (default Info; Debug with --verbose).
void SetMinimumSeverity(LogSeverity severity);
LogSeverity MinimumSeverity();

/// Turns the stderr copy off (tests that capture lines through a sink keep their output clean).
void SetStderrEnabled(bool enabled);

/// Attaches a sink; returns an id for RemoveSink.
int AddSink(Sink sink);
void RemoveSink(int id);

/// Short prefix shown before a line of this severity ("" for info, "warning: ", "error: ").
std::string_view SeverityPrefix(LogSeverity severity);

}  // namespace Log
}  // namespace Engine
