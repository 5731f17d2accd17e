/*
 * Tests a data path by its text first, then joins it to the root and compares both as resolved on
 * disk, since a symlink can lead outside without any "..". What comes back is the plain joined
 * path, not the resolved one, and the file need not exist. ReadTextFile takes any path and does no
 * such checks.
 */
#include "engine/storage/AssetPath.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace Engine {

std::optional<std::filesystem::path> ResolveAssetPath(const std::filesystem::path& root, std::string_view relative,
                                                      std::string_view extension, std::string* error) {
    auto fail = [&](std::string message) -> std::optional<std::filesystem::path> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    if (relative.empty()) return fail("empty asset path");
    const std::filesystem::path rel(relative);
    // Joining an absolute path with / would drop the root. Windows doesn't count a leading slash
    // without a drive as absolute, so the first character is tested too.
    if (rel.is_absolute() || relative.front() == '/' || relative.front() == '\\') {
        return fail("asset path \"" + std::string(relative) + "\" is absolute; paths are relative to the assets folder");
    }
    for (const auto& part : rel) {
        if (part == "..") return fail("asset path \"" + std::string(relative) + "\" leaves the assets folder");
    }
    std::filesystem::path file = root / rel;
    // Appends rather than replaces: with ".json", "level.v2" becomes "level.v2.json", while
    // "level.json" stays.
    if (!extension.empty() && file.extension() != extension) file += std::string(extension);

    std::error_code ec;
    std::filesystem::path canonicalRoot = std::filesystem::weakly_canonical(root, ec);
    if (canonicalRoot.filename().empty()) canonicalRoot = canonicalRoot.parent_path();
    const std::filesystem::path canonicalFile = std::filesystem::weakly_canonical(file, ec);
    if (!ec) {
        // Compares whole components, so /data/assets2/a doesn't pass for root /data/assets, as it
        // would with a string prefix.
        auto [rootEnd, fileIt] = std::mismatch(canonicalRoot.begin(), canonicalRoot.end(), canonicalFile.begin(),
                                               canonicalFile.end());
        if (rootEnd != canonicalRoot.end()) {
            return fail("asset path \"" + std::string(relative) + "\" points outside the assets folder");
        }
    }
    return file;
}

std::optional<std::string> ReadTextFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    // An empty file sets failbit on text here, but str() still returns an empty string rather than
    // nothing.
    text << in.rdbuf();
    return text.str();
}

}  // namespace Engine
