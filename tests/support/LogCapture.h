/*
 * Construction silences stderr and registers a sink with the engine log; the sink appends each
 * line with its severity to one list, which the query methods scan, and destruction removes the
 * sink and turns stderr back on.
 */
#pragma once
// Collects the platform log's lines while it lives, and keeps them off stderr.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Log.h"

namespace TestSupport {

class LogCapture {
public:
    LogCapture() {
        Engine::Log::SetStderrEnabled(false);
        // The line arrives as a view, so it is copied to outlive the call.
        sink_ = Engine::Log::AddSink([this](Engine::LogSeverity severity, std::string_view line) {
            lines.emplace_back(severity, std::string(line));
        });
    }
    ~LogCapture() {
        Engine::Log::RemoveSink(sink_);
        Engine::Log::SetStderrEnabled(true);
    }
    // The sink holds `this` and is removed by its id, so a copy would remove the same sink twice.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Errors() const {
        std::vector<std::string> errors;
        for (const auto& [severity, line] : lines) {
            if (severity == Engine::LogSeverity::Error) errors.push_back(line);
        }
        return errors;
    }
    /// Lines of any severity that contain `text`.
    int CountContaining(const std::string& text) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const auto& l) { return l.second.find(text) != std::string::npos; }));
    }

    std::vector<std::pair<Engine::LogSeverity, std::string>> lines;

private:
    int sink_ = 0;
};

}  // namespace TestSupport
