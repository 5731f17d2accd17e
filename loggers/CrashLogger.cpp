/*
 * Replaces missing crash texts with placeholders and passes one finished text to DebugLogHandler
 * with an empty channel, so it gets no bracketed prefix.
 */
#include "loggers/CrashLogger.h"

#include <string>

#include "loggers/DebugLogHandler.h"

namespace Core::Loggers {

void CrashLogger::Log(std::optional<std::string_view> message) {
    DebugLogHandler::Log(LogType::Log, {}, message ? *message : std::string_view(DebugLogHandler::NULL_TEXT));
}

void CrashLogger::Error(std::optional<std::string_view> error, std::optional<std::string_view> reason,
                        std::optional<std::string_view> stackTrace) {
    std::string text(error ? *error : std::string_view(DebugLogHandler::NULL_TEXT));
    text += '\n';
    // Both line breaks are written even when parts are missing: error "E" alone gives "E\n\n".
    text += reason.value_or(std::string_view());
    text += '\n';
    text += stackTrace.value_or(std::string_view());
    DebugLogHandler::Log(LogType::Error, {}, text);
}

}  // namespace Core::Loggers
