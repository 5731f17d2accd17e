#pragma once
// One entry of the logger's in-memory history.

#include <string>

#include "loggers/ErrLevel.h"

namespace Core::Loggers {

/// Plain record built by InternalLogger::ToDeviceConsole.
struct AppLogItem {
    /// Level of the entry.
    Loggers::ErrLevel ErrLevel = Loggers::ErrLevel::Log;
    /// Short level tag ("[w] ", "[e] ", "[ex] ", or "" for plain log entries).
    std::string LevelStr;
    /// Channel of the entry; empty when it had none.
    std::string Channel;
    /// The message text passed in.
    std::string Message;
    /// The whole formatted entry: tag, "[channel] " when there is one, message, "\n", stack trace.
    std::string StackTrace;

    /// LevelStr + "[" + Channel + "] " + the first 50 characters of Message.
    std::string ToString() const;
};

}  // namespace Core::Loggers
