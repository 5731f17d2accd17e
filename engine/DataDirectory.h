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

}  // namespace Engine
