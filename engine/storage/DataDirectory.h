#pragma once
// Where the game keeps what it writes: the key-value store, the log, analytics.

#include <filesystem>
#include <optional>

namespace Engine {

/// Name of the game's folder inside the user's data directory.
inline constexpr const char* DATA_FOLDER_NAME = "roadgame";

/// `$XDG_DATA_HOME/roadgame/` when XDG_DATA_HOME is set to an absolute path, else
/// `$HOME/.local/share/roadgame/`; nothing when neither variable is usable.
std::optional<std::filesystem::path> DefaultDataDirectory();

/// Creates `directory` when needed and checks that the game can write there. When it can't (it
/// is a file, a file is in the way, it is read-only), logs one line saying why and that nothing is
/// saved this run, and returns false: the caller then runs without a data directory, so the store,
/// the log file and analytics don't each report the same fault again.
bool PrepareDataDirectory(const std::filesystem::path& directory);

}  // namespace Engine
