#pragma once
// The analytics back end: every report becomes one JSON object on one line of analytics.jsonl in
// the data directory: {"time":"<UTC ISO 8601>","kind":"<report>", <arguments>...}. Reporting never
// blocks for long and never fails the game: a file that can't be written is reported once and
// later reports are dropped. Main thread only.

#include <filesystem>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Engine {

class AnalyticsLog {
public:
    /// File name inside the data directory.
    static constexpr const char* FILE_NAME = "analytics.jsonl";

    /// Appends to `<directory>/analytics.jsonl` from now on (the folder is created when
    /// missing); an empty path drops every report.
    static void Configure(const std::filesystem::path& directory);
    /// Writes one line: the time, `kind`, then the members of `arguments` (an object) in order.
    static void Report(std::string_view kind, const nlohmann::ordered_json& arguments = nlohmann::ordered_json::object());
    /// The file reports go to; empty when none is configured.
    static std::filesystem::path FilePath();
};

}  // namespace Engine
