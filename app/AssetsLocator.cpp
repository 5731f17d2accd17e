/*
 * Finds the assets folder, accepting only a place that holds build.json. A folder given by flag is
 * final: if it fails, nothing else is tried. Otherwise the search goes from beside the executable
 * to one level up, then to the source tree.
 */
#include "app/AssetsLocator.h"

#include <system_error>

#include "engine/platform/Log.h"

#ifndef ROADGAME_SOURCE_DIR
#define ROADGAME_SOURCE_DIR ""
#endif

std::optional<std::filesystem::path> LocateAssets(const std::string& flag, const char* argv0) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!flag.empty()) {
        if (fs::is_regular_file(fs::path(flag) / "build.json", ec)) return fs::absolute(flag, ec);
        Engine::Log::Error("--assets " + flag + ": no build.json in that folder");
        return std::nullopt;
    }
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Where the link can't be read, the path the program was started with is used instead.
    if (ec) exe = fs::absolute(argv0, ec);
    for (const fs::path& candidate : {exe.parent_path() / "assets", exe.parent_path().parent_path() / "assets",
                                      fs::path(ROADGAME_SOURCE_DIR) / "assets"}) {
        if (fs::is_regular_file(candidate / "build.json", ec)) return candidate;
    }
    Engine::Log::Error("can't find the assets folder (looked next to the executable and in the source tree); "
                       "pass --assets DIR");
    return std::nullopt;
}
