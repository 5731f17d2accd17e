/*
 * Keeps the logger's configuration pointer and a bounded history of formatted entries, and offers
 * text and stack-trace helpers. ToDeviceConsole checks the switch and the level set, trims the
 * history, then appends what BuildEntry made. The configuration, history and join buffer are
 * function-local statics, created on first use and shared by all callers.
 */
#include "loggers/InternalLogger.h"

#include <execinfo.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "loggers/LoggerConfigResource.h"

namespace Core::Loggers {
namespace {

// Entries dropped at once when the history is over its limit.
constexpr size_t TRIM_COUNT = 10;
// Buffers larger than this are released after use rather than kept.
constexpr size_t BUFFER_CAP = 100000;

// Returns a reference to the pointer itself, so ConfigReInit can make it point at another
// configuration object.
LoggerConfig*& ConfigSlot() {
    static LoggerConfig* config = &LoggerConfigResource::GetConfig();
    return config;
}

std::string& InternalStringBuilder() {
    static std::string builder;
    return builder;
}

// Captures at most 64 frames, so the outermost calls of a deeper stack are missing. The result is
// empty when the symbols cannot be obtained.
std::string Backtrace(int skip) {
    void* frames[64];
    const int count = backtrace(frames, 64);
    std::string text;
    char** symbols = backtrace_symbols(frames, count);
    if (symbols == nullptr) return text;
    // Frame 0 is this helper itself.
    for (int i = 1 + skip; i < count; ++i) {
        text += "  at ";
        text += symbols[i];
        text += '\n';
    }
    // backtrace_symbols returns one allocated block holding the strings as well, so a single free
    // releases everything.
    std::free(symbols);
    return text;
}

}  // namespace

LoggerConfig& InternalLogger::Config() { return *ConfigSlot(); }

std::vector<AppLogItem>& InternalLogger::AppLogs() {
    static std::vector<AppLogItem> logs;
    return logs;
}

void InternalLogger::ConfigReInit() { ConfigSlot() = &LoggerConfigResource::GetConfig(); }

AppLogItem InternalLogger::BuildEntry(ErrLevel errLevel, std::string_view message, std::string_view channel,
                                      std::string_view stackTrace) {
    AppLogItem item;
    item.ErrLevel = errLevel;
    item.LevelStr = ErrLevelToString(errLevel, true);
    item.Message = message;
    // StackTrace collects the whole entry. A Warning "low" on channel "SOUND" with no trace
    // becomes "[w] [SOUND] low\n".
    item.StackTrace = item.LevelStr;
    if (!channel.empty()) {
        item.Channel = channel;
        item.StackTrace += '[';
        item.StackTrace += channel;
        item.StackTrace += "] ";
    }
    item.StackTrace += message;
    item.StackTrace += '\n';
    item.StackTrace += stackTrace;
    return item;
}

std::optional<AppLogItem> InternalLogger::ToDeviceConsole(ErrLevel errLevel, std::string_view message,
                                                          std::string_view channel, std::string_view stackTrace) {
    // Every bit of errLevel must be in the set. With VerbosityLevels at Error | Exception (12),
    // Warning (2) gives 2 & 12 = 0 and is dropped, while Error (4) gives 4 and passes.
    if (!Config().IsEnabled || (errLevel & VerbosityLevels) != errLevel) return std::nullopt;
    std::vector<AppLogItem>& logs = AppLogs();
    // A limit below zero counts as zero so the history can't go negative-sized.
    const size_t limit = Config().LogsLimit > 0 ? static_cast<size_t>(Config().LogsLimit) : 0;
    // With a limit of 100, nothing is removed up to 110 entries; at 111 the ten oldest go, leaving
    // 101 before the append. The condition also guarantees that ten entries exist to erase. After
    // the limit is lowered, the history shrinks by only nine per call until it fits.
    if (logs.size() > limit + TRIM_COUNT) logs.erase(logs.begin(), logs.begin() + TRIM_COUNT);
    logs.push_back(BuildEntry(errLevel, message, channel, stackTrace));
    // The caller gets a copy, because a reference into the vector could dangle after a later
    // append or trim.
    return logs.back();
}

void InternalLogger::SendError(ErrLevel level, std::string_view message, std::string_view channel,
                               std::string_view stackTrace) {
    [[maybe_unused]] const AppLogItem item = BuildEntry(level, message, channel, stackTrace);
}

void InternalLogger::SendError(const AppLogItem&) {}

void InternalLogger::LogInternal(LogType, std::string_view, std::string_view) {}

std::string_view InternalLogger::ErrLevelToString(ErrLevel level, bool asChar) {
    switch (level) {
        case ErrLevel::Warning: return asChar ? "[w] " : "Warning";
        case ErrLevel::Error: return asChar ? "[e] " : "Error";
        case ErrLevel::Exception: return asChar ? "[ex] " : "Exception";
        default: return asChar ? "" : "Log";
    }
}

InternalLogger::ErrLevel InternalLogger::LogTypeToErrLevel(LogType type) {
    switch (type) {
        case LogType::Error:
        case LogType::Assert: return ErrLevel::Error;
        case LogType::Warning: return ErrLevel::Warning;
        case LogType::Exception: return ErrLevel::Exception;
        default: return ErrLevel::Log;
    }
}

std::string InternalLogger::Concat(std::span<const std::string> args) {
    std::string& builder = InternalStringBuilder();
    builder.clear();
    for (const std::string& arg : args) builder += arg;
    // Copied out before the buffer is released or reused by the next call.
    std::string result = builder;
    if (builder.capacity() > BUFFER_CAP) std::string().swap(builder);
    return result;
}

std::string InternalLogger::Concat(std::initializer_list<std::string_view> args) {
    std::string& builder = InternalStringBuilder();
    builder.clear();
    for (std::string_view arg : args) builder += arg;
    std::string result = builder;
    if (builder.capacity() > BUFFER_CAP) std::string().swap(builder);
    return result;
}

std::string InternalLogger::GetStack::FromException() {
    try {
        throw std::runtime_error("Stack trace requested");
    } catch (const std::exception& error) {
        // The trace is taken inside the handler of this same function, so it shows the path to
        // this call below the line "Stack trace requested".
        return std::string(error.what()) + "\n" + Backtrace(0);
    }
}

std::string InternalLogger::GetStack::FromEnvironment() { return Backtrace(0); }

// skipFrames 0 passes 1, so printing starts at frame 2. Negative values are held at 0, which keeps
// the loop from starting before frame 1.
std::string InternalLogger::GetStack::FromDiagnostics(int skipFrames) { return Backtrace(std::max(skipFrames + 1, 0)); }

std::string InternalLogger::GetStack::FromPlatform() { return Backtrace(0); }

}  // namespace Core::Loggers
