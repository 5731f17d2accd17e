/*
 * Turns the words after "balance" into a complete Options or one message. CLI11 handles the syntax
 * and the range of --timeout; ParseOptions then checks the other values one after another and
 * returns at the first problem, with the exit code 2 that Parsed starts with. The helpers answer
 * with an empty string for success and fill their outputs only then. The options are copied into
 * the result only after the last check, so a caller never sees a half-checked set.
 */
#include "balance/BalanceOptions.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace Balance {

namespace {

// A whole decimal number, nothing around it.
bool ReadWhole(const std::string& text, long& value) {
    // Nine digits keep the value at 999999999 or less, so std::stol cannot overflow and callers
    // can cast to int without loss. Signs and spaces fail the digit test below.
    if (text.empty() || text.size() > 9) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    value = std::stol(text);
    return true;
}

// Creates the folder and leaves a file in it for a moment: the only sure test that it can be written.
std::string CheckWritable(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return "cannot create \"" + folder.string() + "\": " + error.message();
    if (!std::filesystem::is_directory(folder, error)) return "\"" + folder.string() + "\" is not a folder";
    const std::filesystem::path probe = folder / ".balance-probe";
    {
        // The inner block closes the file before it is removed.
        std::ofstream file(probe);
        // A short write may only reach the stream's buffer, so the flush is what brings out an
        // error such as a full disk.
        if (!file || !(file << "probe\n") || !file.flush()) {
            return "cannot write into \"" + folder.string() + "\"; choose a folder you may write to";
        }
    }
    std::filesystem::remove(probe, error);
    return "";
}

}  // namespace

std::string ParseLevelRange(const std::string& text, int levelCount, int& first, int& last) {
    const std::string available = levelCount == 1 ? "level 1" : "levels 1-" + std::to_string(levelCount);
    const size_t dash = text.find('-');
    long a = 0;
    long b = 0;
    // For a single level the comma expression copies a into b and yields true, so "2" means 2 to
    // 2. "1-3" is cut at the first dash; "-3" leaves an empty first part and "1-2-3" leaves "2-3",
    // and ReadWhole refuses both.
    const bool readable = dash == std::string::npos ? ReadWhole(text, a) && (b = a, true)
                                                    : ReadWhole(text.substr(0, dash), a) && ReadWhole(text.substr(dash + 1), b);
    if (!readable) return "\"" + text + "\" is not a level range; write FIRST-LAST or one level, e.g. 1-" + std::to_string(levelCount);
    if (a < 1 || b < 1) return "\"" + text + "\": levels count from 1";
    if (a > b) return "\"" + text + "\": the first level is after the last";
    // The first level is known to be no greater than the last by now, so testing b alone limits
    // both.
    if (b > levelCount) return "\"" + text + "\": there is no level " + std::to_string(b) + "; the game has " + available;
    first = static_cast<int>(a);
    last = static_cast<int>(b);
    return "";
}

std::string ParseSkills(const std::string& text, std::vector<float>& skills) {
    std::vector<float> parsed;
    size_t start = 0;
    // The <= gives a trailing comma one more pass: "0,1," ends in an empty item, which is refused,
    // as is an empty text. After the last item start becomes size + 1 and the loop ends.
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string item = text.substr(start, comma - start);
        char* end = nullptr;
        const float value = item.empty() ? NAN : std::strtof(item.c_str(), &end);
        // The order matters: end stays null for an empty item, so that test must come before *end.
        // Text left after the number, as in "0.5x", fails on *end, and "nan" would pass both range
        // comparisons, so isfinite stops it.
        if (item.empty() || *end != '\0' || !std::isfinite(value) || value < 0.0f || value > 1.0f) {
            return "\"" + item + "\" is not a skill; give steps from 0 to 1 separated by commas, e.g. 0,0.5,1";
        }
        // Compares the parsed values, not the text, so "0.5,0.50" is a duplicate.
        if (std::find(parsed.begin(), parsed.end(), value) != parsed.end()) {
            return "skill \"" + item + "\" is listed twice; give each step once";
        }
        parsed.push_back(value);
        start = comma + 1;
    }
    if (parsed.size() > 8) return "at most 8 skill steps fit in the report";
    skills = std::move(parsed);
    return "";
}

Parsed ParseOptions(const std::vector<std::string>& arguments, int levelCount) {
    Parsed result;
    Options options;
    CLI::App cli{"roadgame balance: seeded autoplay runs per level and skill step, a table and a chart"};
    cli.name("roadgame balance");
    std::string levels;
    std::string skills = "0,0.5,1";
    std::string out;
    // Wider than the int fields they end up in, so a number like 3000000000 still reaches the
    // range check and its message instead of failing to parse.
    long long runs = 0;
    long long jobs = 0;
    cli.add_option("--levels", levels, "Levels to play, FIRST-LAST or one level (1 is the first)")->required();
    cli.add_option("--runs", runs, "Runs per level and skill step")->required();
    cli.add_option("--jobs", jobs, "Worker processes at a time")->required();
    cli.add_option("--out", out, "Folder for runs.csv and report.png (created when missing)")->required();
    cli.add_option("--skills", skills, "Autoplay skill steps, 0..1, separated by commas")->capture_default_str();
    // Bound straight to the struct, so its initial value is both the default and what the help
    // text shows.
    cli.add_option("--seed", options.seed, "Seed of each level's first run")->capture_default_str();
    cli.add_option("--timeout", options.timeout, "Wall seconds a run may take before it is stopped")
        ->check(CLI::Range(0.1, 86400.0))
        ->capture_default_str();
    cli.add_option("--assets", options.assets, "Folder holding build.json, scenes, templates and settings");

    // This overload of CLI11's parse expects the arguments last first, so the list is reversed.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        cli.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        result.message = cli.help();
        // Main uses this 0 to tell help text from an error message.
        result.exitCode = 0;
        return result;
    } catch (const CLI::ParseError& error) {
        result.message = std::string(error.what()) + " (see roadgame balance --help)";
        return result;
    }
    if (levelCount < 1) {
        result.message = "the build order has no level to play";
        return result;
    }
    if (const std::string problem = ParseLevelRange(levels, levelCount, options.firstLevel, options.lastLevel);
        !problem.empty()) {
        result.message = "--levels: " + problem;
        return result;
    }
    if (runs < 1 || runs > 100000) {
        result.message = "--runs: " + std::to_string(runs) + " is out of range; give 1 to 100000 runs per level and skill";
        return result;
    }
    if (jobs < 1 || jobs > 256) {
        result.message = "--jobs: " + std::to_string(jobs) + " is out of range; give 1 to 256 worker processes";
        return result;
    }
    if (const std::string problem = ParseSkills(skills, options.skills); !problem.empty()) {
        result.message = "--skills: " + problem;
        return result;
    }
    if (out.empty()) {
        result.message = "--out: give a folder for the report";
        return result;
    }
    // Comes last because it creates the folder: a mistake in another option leaves the disk
    // untouched.
    if (const std::string problem = CheckWritable(out); !problem.empty()) {
        result.message = "--out: " + problem;
        return result;
    }
    // The range checks above make both casts lossless.
    options.runs = static_cast<int>(runs);
    options.jobs = static_cast<int>(jobs);
    options.out = out;
    result.options = options;
    result.exitCode = 0;
    return result;
}

}  // namespace Balance
