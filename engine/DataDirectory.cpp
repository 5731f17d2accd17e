/*
 * Derives the data folder from environment variables alone; it neither creates the folder nor
 * checks that it exists.
 */
#include "engine/DataDirectory.h"

#include <cstdlib>

namespace Engine {

std::optional<std::filesystem::path> DefaultDataDirectory() {
    // The XDG base-directory rules ignore relative values.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        return std::filesystem::path(xdg) / DATA_FOLDER_NAME;
    }
    // An empty HOME counts as unset.
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / DATA_FOLDER_NAME;
    }
    return std::nullopt;
}

}  // namespace Engine
