#pragma once
// roadgame balance --levels 1-N --runs R --jobs J --out DIR: R seeded autoplay runs per level and
// autoplay skill step, J worker processes at a time, a progress bar with the time left, then
// DIR/runs.csv and DIR/report.png. Exit 0 when the report is written (failed runs are listed in
// it), 2 for wrong arguments, 1 when the report cannot be written.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Balance {

/// Finds the assets folder from the `--assets` flag ("" = default), or nothing after an error line.
using AssetsLocator = std::function<std::optional<std::filesystem::path>(const std::string& flag)>;

/// `arguments` are those after the word "balance"; `program` is the executable the workers run.
int Main(const std::vector<std::string>& arguments, const std::filesystem::path& program, const AssetsLocator& locate);

/// Build indices of the levels, in play order: the build order's scenes after the boot scene
/// (index 0) that belong to the level sequence. Empty (after an error line) when build.json
/// can't be read.
std::vector<int> LevelBuildIndices(const std::filesystem::path& assetsRoot);

}  // namespace Balance
