#pragma once
// The platform log's severities as the logging module names them.

#include <cstdint>

namespace Core::Loggers {

/// Severity of a line handed to the platform log. Error, Assert and Exception are written as
/// errors, Warning as a warning, Log as information.
enum class LogType : int32_t { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

}  // namespace Core::Loggers
