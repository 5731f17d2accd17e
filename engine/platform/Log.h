#pragma once
// The platform log: one line per message on standard error with the severity visible, copied to
// the log file when one is open (a data directory exists) and to any attached sinks (a test
// capture). Every layer above writes through it.

#include <cstdint>
#include <filesystem>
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

/// Size at which the log file is rotated when the caller gives none (1 MiB).
inline constexpr std::uintmax_t DEFAULT_FILE_LIMIT = 1024 * 1024;
/// Name of the log file inside a data directory.
inline constexpr const char* LOG_FILE_NAME = "roadgame.log";

/// Appends every following line (with its severity prefix, never colour) to the file at path,
/// creating it and its folders as needed. Before a line would take the file past maxBytes, the
/// file is renamed to path + ".1" (replacing an older one) and a fresh file is started, so at
/// most about 2 × maxBytes stay on disk. Closes a file opened before. Returns false, with an
/// error line naming the path on stderr, when the file can't be opened; logging goes on without it.
bool OpenFile(const std::filesystem::path& path, std::uintmax_t maxBytes = DEFAULT_FILE_LIMIT);

/// OpenFile on LOG_FILE_NAME inside the application's data directory.
bool OpenFileInDataDirectory(const std::filesystem::path& dataDirectory,
                             std::uintmax_t maxBytes = DEFAULT_FILE_LIMIT);

/// Stops writing to the log file (lines already written stay). Safe when none is open.
void CloseFile();

/// Path of the open log file, or an empty path when none is open.
std::filesystem::path FilePath();

}  // namespace Log
}  // namespace Engine
