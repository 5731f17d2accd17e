#pragma once
// Turns an asset path written in data ("templates/Sound", "Settings/LevelsSettings") into a file
// under the assets folder. Paths that could leave the folder are refused.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

/// The file for `relative` + `extension` under `root`, or nothing (with `error` set) when the path
/// is empty, absolute, contains "..", or resolves (through symlinks) outside `root`.
std::optional<std::filesystem::path> ResolveAssetPath(const std::filesystem::path& root, std::string_view relative,
                                                      std::string_view extension, std::string* error = nullptr);

/// Reads a whole file; nothing when it can't be opened.
std::optional<std::string> ReadTextFile(const std::filesystem::path& file);

}  // namespace Engine
