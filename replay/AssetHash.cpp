/*
 * Walks a folder, hashes each regular file and folds the sorted paths and hashes into one total.
 * HashAssets keeps the result of ComputeAssetPrint per folder, so a later call for it reads no
 * files. DescribeAssetDifference works on two finished results alone.
 */
#include "replay/AssetHash.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <system_error>
#include <vector>

namespace {

uint64_t HashFile(const std::filesystem::path& file) {
    Fnv1a hash;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        hash.Add("unreadable");
        return hash.value;
    }
    std::array<char, 1 << 16> buffer{};
    while (in) {
        in.read(buffer.data(), buffer.size());
        // The last read comes up short and ends the loop, but gcount() still tells how many bytes
        // it got: 70,000 bytes arrive as 65,536 and 4,464.
        hash.Add(std::string_view(buffer.data(), static_cast<size_t>(in.gcount())));
    }
    return hash.value;
}

}  // namespace

AssetPrint ComputeAssetPrint(const std::filesystem::path& root) {
    AssetPrint print;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        const std::string relative = it->path().lexically_relative(root).generic_string();
        print.files.emplace_back(relative, HashFile(it->path()));
    }
    // Directory order is unspecified, so without sorting the same files could give another total.
    std::sort(print.files.begin(), print.files.end());
    Fnv1a total;
    for (const auto& [path, hash] : print.files) {
        total.Add(path);
        // A path can't contain a zero byte, so this marks where it ends. The length is needed, as
        // the literal alone would make an empty view.
        total.Add(std::string_view("\0", 1));
        total.Add(FormatReplayHash(hash));
        total.Add("\n");
    }
    print.total = total.value;
    return print;
}

const AssetPrint& HashAssets(const std::filesystem::path& root) {
    static std::map<std::filesystem::path, AssetPrint> cache;
    const std::filesystem::path key = root.lexically_normal();
    auto found = cache.find(key);
    // Map entries don't move when others are added, so references handed out earlier stay valid.
    if (found == cache.end()) found = cache.emplace(key, ComputeAssetPrint(key)).first;
    return found->second;
}

std::string DescribeAssetDifference(const AssetPrint& recorded, const AssetPrint& here) {
    if (recorded.total == here.total && recorded.files == here.files) return "";
    std::map<std::string, uint64_t> before(recorded.files.begin(), recorded.files.end());
    std::map<std::string, uint64_t> after(here.files.begin(), here.files.end());
    std::vector<std::string> changes;
    for (const auto& [path, hash] : before) {
        const auto now = after.find(path);
        if (now == after.end()) changes.push_back(path + " missing");
        else if (now->second != hash) changes.push_back(path + " changed");
    }
    for (const auto& [path, hash] : after) {
        if (!before.contains(path)) changes.push_back(path + " added");
    }
    // The lists can agree while the totals don't, because a recorded total is read from its own
    // line.
    if (changes.empty()) return "the hash of the assets differs";
    constexpr size_t SHOWN = 5;
    std::string text = std::to_string(changes.size()) + (changes.size() == 1 ? " file differs: " : " files differ: ");
    for (size_t i = 0; i < changes.size() && i < SHOWN; ++i) text += (i ? ", " : "") + changes[i];
    if (changes.size() > SHOWN) text += ", ...";
    return text;
}
