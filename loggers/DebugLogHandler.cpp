/*
 * Builds each log line in a Line object, then picks the platform log call from the log type. One
 * process-wide Platform object holds the shared text buffer, the flag that marks it as taken, and
 * the two optional callbacks. Line's constructor claims the buffer and its destructor gives it
 * back, so the claim lasts exactly as long as the line is being written.
 */
#include "loggers/DebugLogHandler.h"

#include <csignal>
#include <fstream>

#include "engine/platform/Log.h"
#include "utils/CompositeFormat.h"

namespace Core::Loggers {
namespace {

// Lines longer than this give their buffer back after being written.
constexpr size_t SCRATCH_CAP = 100000;

struct Platform {
    std::string scratch;
    bool scratchInUse = false;
    DebugLogHandler::LineDrawer lineDrawer;
    DebugLogHandler::PauseRequest pauseRequest;
};

// Built on first use, so logging also works from other files' static initialisers.
Platform& State() {
    static Platform platform;
    return platform;
}

bool DebuggerAttached() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // "TracerPid:" is 10 characters long, so substr(10) starts at the number, and stoi skips
        // the blank before it. Zero means no tracer; an unreadable status file also ends in false.
        if (line.rfind("TracerPid:", 0) == 0) return std::stoi(line.substr(10)) != 0;
    }
    return false;
}

}  // namespace

// The members initialise in declaration order: own, borrowed, text. The reference can therefore
// choose its buffer from borrowed.
DebugLogHandler::Line::Line(std::string_view channel)
    : borrowed(!State().scratchInUse), text(borrowed ? State().scratch : own) {
    if (borrowed) State().scratchInUse = true;
    text.clear();
    if (!channel.empty()) {
        text += '[';
        text += channel;
        text += "] ";
    }
}

DebugLogHandler::Line::~Line() {
    // A nested line that used its own buffer must not clear the flag, because the outer line still
    // holds the claim.
    if (!borrowed) return;
    State().scratchInUse = false;
    // Swapping with an empty string frees the memory; clear() would keep the capacity.
    if (text.capacity() > SCRATCH_CAP) std::string().swap(text);
}

void DebugLogHandler::LogFormat(LogType type, std::string_view channel, std::string_view format,
                                std::span<const Utils::FormatArg> args) {
    Line line(channel);
    std::string& text = line.text;
    // Marks where the text after the channel prefix begins, for example 7 for "[POOL] ".
    const size_t prefix = text.size();
    try {
        Utils::CompositeFormat::AppendList(text, format, args, Utils::NumberCulture::Current());
    } catch (const std::exception& failure) {
        // Formatting may have appended part of the text before it threw. Cutting back to the
        // prefix drops that part and keeps the channel.
        text.resize(prefix);
        text += failure.what();
    }
    LogInternal(type, text);
}

void DebugLogHandler::LogInternal(LogType type, std::string_view message) {
    switch (type) {
        case LogType::Error:
        case LogType::Assert:
        case LogType::Exception: Engine::Log::Error(message); return;
        case LogType::Warning: Engine::Log::Warning(message); return;
        default: Engine::Log::Info(message); return;
    }
}

void DebugLogHandler::Break() {
    // Calling an empty std::function would throw, hence the check.
    if (State().pauseRequest) State().pauseRequest();
}

void DebugLogHandler::DebugBreak() {
    // SIGTRAP without a debugger would end the process, so it is raised only under one.
    if (DebuggerAttached()) std::raise(SIGTRAP);
}

void DebugLogHandler::DrawRay(const Engine::Vector3& origin, const Engine::Vector3& direction, const Engine::Color& color) {
    DrawLine(origin, origin + direction, color, 0.0f, true);
}

void DebugLogHandler::DrawLine(const Engine::Vector3& start, const Engine::Vector3& end, const Engine::Color& color,
                               float duration, bool depthTest) {
    if (State().lineDrawer) State().lineDrawer(start, end, color, duration, depthTest);
}

void DebugLogHandler::SetLineDrawer(LineDrawer drawer) { State().lineDrawer = std::move(drawer); }

void DebugLogHandler::SetPauseRequest(PauseRequest request) { State().pauseRequest = std::move(request); }

}  // namespace Core::Loggers
