#pragma once
// The command line of `roadgame balance`: which levels, how many runs per level and skill step,
// how many worker processes, where the report goes. Parsing never exits the process: it returns
// the options or the one line that says what is wrong (the caller exits with 2).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Balance {

struct Options {
    /// Level numbers, 1-based in the order the build order plays them.
    int firstLevel = 1;
    int lastLevel = 1;
    int runs = 10;
    int jobs = 1;
    std::filesystem::path out;
    /// Autoplay skill steps, each 0..1, in the order given.
    std::vector<float> skills{0.0f, 0.5f, 1.0f};
    /// Seed of a level's first run; run i plays seed + i, the same seeds at every level and skill.
    uint64_t seed = 1;
    /// Wall seconds a worker may take before it is stopped and its run reported as timed out.
    double timeout = 60.0;
    /// Game seconds a worker may play before it gives up without a result.
    double maxGameSeconds = 900.0;
    /// The `--assets` folder as given ("" = the default).
    std::string assets;
};

struct Parsed {
    std::optional<Options> options;
    /// The problem when `options` is empty; also "--help" text when help was asked for.
    std::string message;
    /// 0 after --help, 2 for wrong arguments.
    int exitCode = 2;
};

/// Parses the arguments after the word "balance". `levelCount` is the number of levels the
/// build order plays; a range outside 1..levelCount is refused. The out folder is created and
/// must take a file.
Parsed ParseOptions(const std::vector<std::string>& arguments, int levelCount);

/// "1-3" or "2": the first and last level; "" when valid, else what is wrong.
std::string ParseLevelRange(const std::string& text, int levelCount, int& first, int& last);
/// "0,0.5,1": skill steps 0..1; "" when valid, else what is wrong.
std::string ParseSkills(const std::string& text, std::vector<float>& skills);

}  // namespace Balance
