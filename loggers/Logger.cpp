/*
 * Searches the mute list afresh on each call, so changes to it apply at once, and writes the
 * assertion without a custom message.
 */
#include "loggers/Logger.h"

#include <algorithm>

namespace Core::Loggers {

bool Logger::IsMuted(std::string_view channel) {
    const std::vector<std::string>& muted = InternalLogger::Config().Muted;
    return std::find(muted.begin(), muted.end(), channel) != muted.end();
}

void Logger::Assert(bool condition) {
    if (!condition) DebugLogHandler::Log(LogType::Assert, {}, "Assertion failed");
}

}  // namespace Core::Loggers
