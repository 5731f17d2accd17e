/*
 * Filters each message by severity, then hands it to standard error and to the attached sinks, in
 * that order. The settings and the sink list live in one LogState that is built on first use.
 * Standard error gets the prefix and colour, while sinks get the bare message together with its
 * severity.
 */
#include "engine/Log.h"

#include <unistd.h>

#include <cstdio>
#include <utility>
#include <vector>

namespace Engine::Log {
namespace {

struct SinkEntry {
    int id;
    Sink sink;
};

struct LogState {
    LogSeverity minimum = LogSeverity::Info;
    bool stderrEnabled = true;
    // Looked up once, when the state is built: colour codes go to a terminal but not into a
    // redirected file or a pipe.
    bool colour = isatty(STDERR_FILENO) == 1;
    int nextSinkId = 1;
    std::vector<SinkEntry> sinks;
    std::string scratch;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* ColourOf(LogSeverity severity) {
    switch (severity) {
        case LogSeverity::Debug: return "\x1b[2m";
        case LogSeverity::Info: return "";
        case LogSeverity::Warning: return "\x1b[33m";
        case LogSeverity::Error: return "\x1b[31m";
    }
    return "";
}

}  // namespace

std::string_view SeverityPrefix(LogSeverity severity) {
    switch (severity) {
        case LogSeverity::Debug: return "debug: ";
        case LogSeverity::Info: return "";
        case LogSeverity::Warning: return "warning: ";
        case LogSeverity::Error: return "error: ";
    }
    return "";
}

void Write(LogSeverity severity, std::string_view message) {
    LogState& state = State();
    if (severity < state.minimum) return;
    if (state.stderrEnabled) {
        // The buffer is reused between calls, and the finished line goes out in a single fwrite.
        std::string& line = state.scratch;
        line.clear();
        const bool colour = state.colour && severity != LogSeverity::Info;
        if (colour) line += ColourOf(severity);
        line += SeverityPrefix(severity);
        line += message;
        if (colour) line += "\x1b[0m";
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    // Copy the list so a sink may add or remove sinks while it runs.
    if (!state.sinks.empty()) {
        const std::vector<SinkEntry> sinks = state.sinks;
        for (const SinkEntry& entry : sinks) entry.sink(severity, message);
    }
}

void SetMinimumSeverity(LogSeverity severity) { State().minimum = severity; }
LogSeverity MinimumSeverity() { return State().minimum; }
void SetStderrEnabled(bool enabled) { State().stderrEnabled = enabled; }

int AddSink(Sink sink) {
    LogState& state = State();
    // Ids count up from 1 and are not handed out again, so a stale id can't detach a newer sink.
    const int id = state.nextSinkId++;
    state.sinks.push_back({id, std::move(sink)});
    return id;
}

void RemoveSink(int id) {
    auto& sinks = State().sinks;
    // An unknown id erases nothing. A sink removed while Write runs still gets that message from
    // the copied list.
    std::erase_if(sinks, [id](const SinkEntry& entry) { return entry.id == id; });
}

}  // namespace Engine::Log
