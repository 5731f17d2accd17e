/*
 * Sends each message that passes the minimum severity to standard error, the log file and the
 * attached sinks, in that order. The functions share one static state, created on first use, so
 * logging also works while other statics are being built. The file part keeps count of the size
 * itself and rotates before a line would pass the limit. Problems with the file are told on
 * standard error and leave the other outputs running.
 */
#include "engine/platform/Log.h"

#include <unistd.h>

#include <cstdio>
#include <system_error>
#include <utility>
#include <vector>

namespace Engine::Log {
namespace {

struct SinkEntry {
    int id;
    Sink sink;
};

struct LogFile {
    std::filesystem::path path;
    std::FILE* handle = nullptr;
    std::uintmax_t size = 0;
    std::uintmax_t limit = DEFAULT_FILE_LIMIT;
};

struct LogState {
    LogSeverity minimum = LogSeverity::Info;
    bool stderrEnabled = true;
    bool colour = isatty(STDERR_FILENO) == 1;
    int nextSinkId = 1;
    std::vector<SinkEntry> sinks;
    std::string scratch;
    LogFile file;

    ~LogState() {
        if (file.handle != nullptr) std::fclose(file.handle);
    }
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

// Stderr directly: the log itself is what failed, so it can't report through Write.
void ReportFileProblem(const std::filesystem::path& path, std::string_view what) {
    std::string line = "error: log file '" + path.string() + "': ";
    line += what;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void CloseHandle(LogFile& file) {
    if (file.handle != nullptr) std::fclose(file.handle);
    file.handle = nullptr;
    file.size = 0;
}

bool OpenHandle(LogFile& file) {
    // Append mode keeps the lines of earlier runs, which is why the size is then read from disk
    // rather than started at zero.
    file.handle = std::fopen(file.path.c_str(), "ab");
    if (file.handle == nullptr) {
        ReportFileProblem(file.path, "cannot be opened for writing; check the data directory's permissions");
        return false;
    }
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file.path, error);
    file.size = error ? 0 : size;
    return true;
}

// Starts a fresh file, keeping the previous one as path.1.
void Rotate(LogFile& file) {
    // The old handle is closed first, since OpenHandle overwrites the pointer without closing it.
    // When the rename fails, OpenHandle goes on appending to the same file.
    CloseHandle(file);
    std::filesystem::path old = file.path;
    old += ".1";
    std::error_code error;
    std::filesystem::rename(file.path, old, error);
    if (error) ReportFileProblem(file.path, "cannot be rotated: " + error.message());
    // The empty path goes with the null handle, which makes WriteToFile return at once until
    // OpenFile is called again.
    if (!OpenHandle(file)) file.path.clear();
}

void WriteToFile(LogFile& file, LogSeverity severity, std::string_view message) {
    if (file.handle == nullptr) return;
    const std::string_view prefix = SeverityPrefix(severity);
    // The 1 is for the newline: "low fuel" as a warning counts 9 + 8 + 1 = 18 bytes. With 90 bytes
    // in the file and a limit of 100, that line triggers a rotation.
    const std::uintmax_t length = prefix.size() + message.size() + 1;
    // A line longer than the limit goes into a file of its own rather than being cut.
    if (file.size > 0 && file.size + length > file.limit) {
        Rotate(file);
        if (file.handle == nullptr) return;
    }
    std::fwrite(prefix.data(), 1, prefix.size(), file.handle);
    std::fwrite(message.data(), 1, message.size(), file.handle);
    std::fputc('\n', file.handle);
    // Flushed per line so the last lines before a crash are on disk.
    std::fflush(file.handle);
    file.size += length;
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
        // The buffer lives in the state so its capacity is reused from line to line; it is done
        // with before the sinks run, so a sink may itself call Write.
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
    WriteToFile(state.file, severity, message);
    // Copy the list so a sink may add or remove sinks while it runs.
    if (!state.sinks.empty()) {
        // A sink removed by another one during this loop still gets the current line, and one
        // added gets its first line with the next message.
        const std::vector<SinkEntry> sinks = state.sinks;
        for (const SinkEntry& entry : sinks) entry.sink(severity, message);
    }
}

void SetMinimumSeverity(LogSeverity severity) { State().minimum = severity; }
LogSeverity MinimumSeverity() { return State().minimum; }
void SetStderrEnabled(bool enabled) { State().stderrEnabled = enabled; }

int AddSink(Sink sink) {
    LogState& state = State();
    // Ids start at 1 and only count up, so an old id can't remove a newer sink; RemoveSink does
    // nothing for an unknown one.
    const int id = state.nextSinkId++;
    state.sinks.push_back({id, std::move(sink)});
    return id;
}

void RemoveSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const SinkEntry& entry) { return entry.id == id; });
}

bool OpenFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    LogFile& file = State().file;
    CloseHandle(file);
    file.path = path;
    file.limit = maxBytes;
    if (path.has_parent_path()) {
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
    }
    if (!OpenHandle(file)) {
        // The file open before has been closed already, so a failure leaves no log file at all.
        file.path.clear();
        return false;
    }
    return true;
}

bool OpenFileInDataDirectory(const std::filesystem::path& dataDirectory, std::uintmax_t maxBytes) {
    return OpenFile(dataDirectory / LOG_FILE_NAME, maxBytes);
}

void CloseFile() {
    LogFile& file = State().file;
    CloseHandle(file);
    file.path.clear();
}

std::filesystem::path FilePath() {
    const LogFile& file = State().file;
    return file.handle != nullptr ? file.path : std::filesystem::path();
}

}  // namespace Engine::Log
