#pragma once
// The shape of a remote error report. Nothing in the game fills or sends one; it is kept so a
// reporting back end can be added without changing the logger's records.

#include <string>

namespace Core::Loggers {

/// Plain record of one error report.
struct ErrorPayload {
    std::string ErrLevel;
    std::string Channel;
    std::string Message;
    std::string StackTrace;
    std::string Platform;
    std::string Version;
    std::string BuildNumber;
    std::string AppId;
    bool IsDev = false;
    std::string User;
    std::string Context;
};

}  // namespace Core::Loggers
