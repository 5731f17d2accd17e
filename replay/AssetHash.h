#pragma once
// The fingerprint of an assets folder that recordings carry: a hash of each file under it and one
// of them all, so a replay on other assets is refused with the files that differ.

#include <filesystem>
#include <string>

#include "replay/ReplayFile.h"

/// Hashes every file under `root` (paths relative to it, '/'-separated, sorted). Computed once
/// per folder and process, then served from memory.
const AssetPrint& HashAssets(const std::filesystem::path& root);
/// The same, read from the files every time.
AssetPrint ComputeAssetPrint(const std::filesystem::path& root);

/// "" when both list the same files with the same contents; else a short account of what
/// differs, e.g. "2 files differ: scenes/Level1.json changed, sprites/new.png added".
std::string DescribeAssetDifference(const AssetPrint& recorded, const AssetPrint& here);
