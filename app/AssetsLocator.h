#pragma once

#include <filesystem>
#include <optional>
#include <string>

/// The assets folder: `--assets` when given, else `assets/` next to the executable, else the
/// source tree's for development builds. Nothing (after an error line) when none exists.
std::optional<std::filesystem::path> LocateAssets(const std::string& flag, const char* argv0);
