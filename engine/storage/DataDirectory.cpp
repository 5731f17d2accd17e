/*
 * Picks a default folder from the environment and, as a separate step, finds out whether a given
 * folder is usable by actually creating it. DirectoryProblem turns each failure into a phrase,
 * which PrepareDataDirectory puts into its one log line.
 */
#include "engine/storage/DataDirectory.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include <unistd.h>

#include "engine/platform/Log.h"

namespace Engine {

std::optional<std::filesystem::path> DefaultDataDirectory() {
    // The XDG base-directory rules ignore relative values.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        return std::filesystem::path(xdg) / DATA_FOLDER_NAME;
    }
    // Reached when XDG_DATA_HOME is unset, empty or relative.
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / DATA_FOLDER_NAME;
    }
    return std::nullopt;
}

namespace {

// Why `directory` can't hold the game's files; empty when it can.
std::string DirectoryProblem(const std::filesystem::path& directory) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The nearest part of the path that exists says what stands in the way.
    fs::path existing = directory;
    while (!existing.empty() && !fs::exists(existing, ec)) {
        const fs::path parent = existing.parent_path();
        // The parent of "/" is "/" itself, so the walk has to stop here.
        if (parent == existing) break;
        existing = parent;
    }
    // With /home/u/save/game where save is a plain file, the walk stops at save, and the message
    // names it.
    if (!existing.empty() && fs::exists(existing, ec) && !fs::is_directory(existing, ec)) {
        return existing == directory ? "it is a file, not a folder" : "the file " + existing.string() + " is in the way";
    }
    // An existing folder is no error but makes the call return false, so ec is tested instead.
    fs::create_directories(directory, ec);
    if (ec) return "can't create it (" + ec.message() + ")";
    // Creating files in a folder takes both write and search permission, and create_directories
    // also succeeds on an existing read-only folder.
    if (access(directory.c_str(), W_OK | X_OK) != 0) return "it is not writable";
    return {};
}

}  // namespace

bool PrepareDataDirectory(const std::filesystem::path& directory) {
    const std::string problem = DirectoryProblem(directory);
    if (problem.empty()) return true;
    Log::Error("data folder " + directory.string() + ": " + problem +
               "; settings and progress are kept in memory only and lost at exit, and no log file or analytics "
               "are written; pass --data-dir with a writable folder");
    return false;
}

}  // namespace Engine
