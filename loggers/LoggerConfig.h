#pragma once
// The logger's switches: history size, global on/off and the muted channels.

#include <string>
#include <vector>

namespace Core::Loggers {

/// Plain record; InternalLogger reads it when first used.
struct LoggerConfig {
    /// History entries kept before the oldest ten are dropped (the list grows to LogsLimit + 11).
    int LogsLimit = 20;
    /// False drops every Log/LogWarning/LogError call and their variants; assertions still write.
    bool IsEnabled = true;
    /// Channel names whose channel calls are dropped (exact, case-sensitive match).
    std::vector<std::string> Muted;

    /// Declares the authored fields (name → member) for loading and writing the record.
    template <class Visitor>
    void Reflect(Visitor& v) {
        v("LogsLimit", LogsLimit);
        v("IsEnabled", IsEnabled);
        v("Muted", Muted);
    }
};

}  // namespace Core::Loggers
