#pragma once
// Marker of classes that hold channel name constants.

namespace Core::Loggers {

/// Empty marker interface.
class ILoggerChannels {
public:
    virtual ~ILoggerChannels() = default;
};

}  // namespace Core::Loggers
