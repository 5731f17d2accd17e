/*
 * Appends reports as JSON lines to a file held in one static state that the methods share.
 * Configure only picks the path; the first Report after it creates the folder and opens the
 * stream, which then stays open. A failed open or write sets a flag that drops later reports until
 * Configure is called again.
 */
#include "engine/platform/AnalyticsLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "engine/platform/Log.h"

namespace Engine {

namespace {

struct AnalyticsState {
    std::filesystem::path file;
    std::ofstream out;
    bool failed = false;
};

AnalyticsState& State() {
    static AnalyticsState state;
    return state;
}

std::string UtcNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The remainder is the part within the second: 1700000000123 ms gives 123, printed as .123Z.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

}  // namespace

void AnalyticsLog::Configure(const std::filesystem::path& directory) {
    AnalyticsState& state = State();
    state.out.close();
    // close() sets failbit when no file was open, and clear() drops it again.
    state.out.clear();
    state.failed = false;
    state.file = directory.empty() ? std::filesystem::path() : directory / FILE_NAME;
}

std::filesystem::path AnalyticsLog::FilePath() { return State().file; }

void AnalyticsLog::Report(std::string_view kind, const nlohmann::ordered_json& arguments) {
    AnalyticsState& state = State();
    if (state.file.empty() || state.failed) return;
    if (!state.out.is_open()) {
        std::error_code ec;
        // ec is not checked, as a folder that can't be made shows up as a failed open below.
        std::filesystem::create_directories(state.file.parent_path(), ec);
        state.out.open(state.file, std::ios::app | std::ios::binary);
        if (!state.out) {
            state.failed = true;
            Log::Error("analytics: can't open " + state.file.string() + " for appending; reports are dropped");
            return;
        }
    }
    nlohmann::ordered_json line;
    line["time"] = UtcNow();
    line["kind"] = std::string(kind);
    if (arguments.is_object()) {
        for (const auto& [key, value] : arguments.items()) line[key] = value;
    }
    // With replace, invalid UTF-8 in a string becomes U+FFFD; the default handler would throw.
    state.out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    state.out.flush();
    if (!state.out) {
        state.failed = true;
        Log::Error("analytics: writing " + state.file.string() + " failed; later reports are dropped");
    }
}

}  // namespace Engine
