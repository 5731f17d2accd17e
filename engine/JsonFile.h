#pragma once
// Reading JSON data files with error lines that point at the fault.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Engine {

/// Parses text; on failure logs "<label>:<line>:<column>: <what>" and returns nothing.
std::optional<nlohmann::json> ParseJson(std::string_view text, const std::string& label);

/// Reads and parses a file; a missing file is reported as "<label>: can't open file".
std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& file, const std::string& label);

}  // namespace Engine
