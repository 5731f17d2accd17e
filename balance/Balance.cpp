/*
 * Runs the balance command from its arguments to the finished report. Main first reads the level
 * list from the assets, because its length limits the level range that ParseOptions accepts.
 * PlanRuns then lays out the runs, PlayRuns plays them in worker processes while Progress shows
 * how far they are, and the same vector feeds the failure list, the CSV and the summary cells.
 * Progress and problems go to stderr, while the help text and the final table go to stdout, so the
 * table can be piped on its own.
 */
#include "balance/Balance.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>

#include <nlohmann/json.hpp>

#include "balance/BalanceOptions.h"
#include "balance/BalanceReport.h"
#include "balance/BalanceRunner.h"
#include "engine/storage/JsonFile.h"

namespace Balance {

namespace {

// Rounds to the nearest second, so 89.6 gives 1:30, and shows a negative time as 0:00. Minutes are
// not split into hours: 3700 gives 61:40.
std::string Clock(double seconds) {
    const long total = seconds < 0.0 ? 0 : static_cast<long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return text;
}

// A bar redrawn in place on a terminal; a line per tenth of the runs otherwise (logs, pipes).
class Progress {
public:
    // Tests stderr, where both forms are written, so redirecting stdout alone keeps the bar.
    Progress() : terminal_(isatty(STDERR_FILENO) == 1) {}

    void Update(int done, int total, double elapsed) {
        // Assumes the remaining runs go at the average pace so far: 5 of 20 done after 10 seconds
        // gives 10 * 15 / 5 = 30 seconds. Before the first run ends there is no pace to go by, and
        // 0 is shown.
        const double left = done > 0 ? elapsed * (total - done) / done : 0.0;
        if (terminal_) {
            constexpr int WIDTH = 30;
            // Whole-number division rounds down, so 7 of 20 fills 10 of the 30 places. An empty
            // plan counts as full, which avoids dividing by zero.
            const int filled = total > 0 ? done * WIDTH / total : WIDTH;
            std::string bar(static_cast<size_t>(filled), '#');
            bar.append(static_cast<size_t>(WIDTH - filled), '-');
            // The carriage return goes back over the old bar, and the trailing spaces cover a
            // character left behind when the time gets shorter.
            std::fprintf(stderr, "\r  [%s] %d/%d runs  %s left  ", bar.c_str(), done, total, Clock(left).c_str());
            if (done == total) std::fputc('\n', stderr);
            std::fflush(stderr);
            return;
        }
        const int tenth = total > 0 ? done * 10 / total : 10;
        // lastTenth_ starts at 0, so with 40 runs the first line appears at the fourth. The last
        // run is reported even if its tenth has not changed.
        if (tenth == lastTenth_ && done != total) return;
        lastTenth_ = tenth;
        std::fprintf(stderr, "balance: %d/%d runs done, about %s left\n", done, total, Clock(left).c_str());
    }

private:
    bool terminal_;
    int lastTenth_ = 0;
};

}  // namespace

std::vector<int> LevelBuildIndices(const std::filesystem::path& assetsRoot) {
    std::vector<int> indices;
    const std::filesystem::path file = assetsRoot / "build.json";
    const auto json = Engine::ReadJsonFile(file, file.string());
    if (!json || !json->is_object() || !json->contains("scenes") || !(*json)["scenes"].is_array()) {
        std::cerr << "roadgame balance: " << file.string() << ": no readable scene list (\"scenes\": [...])\n";
        return indices;
    }
    const auto& scenes = (*json)["scenes"];
    for (size_t i = 1; i < scenes.size(); ++i) {
        const auto& entry = scenes[i];
        // A scene counts as a level unless it is an object whose "level" is the boolean false. The
        // tests before get<bool>() let plain entries and values of another type through without a
        // failed conversion.
        const bool level = !entry.is_object() || !entry.contains("level") || !entry["level"].is_boolean() ||
                           entry["level"].get<bool>();
        // Stores the build index, not the level number: if scene 2 is marked false, the list
        // starts 1, 3 and the second level is build index 3.
        if (level) indices.push_back(static_cast<int>(i));
    }
    return indices;
}

int Main(const std::vector<std::string>& arguments, const std::filesystem::path& program, const AssetsLocator& locate) {
    // The assets decide which levels exist, so --assets is read before the rest is checked.
    std::string assetsFlag;
    for (size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == "--assets") assetsFlag = arguments[i + 1];
        if (arguments[i].rfind("--assets=", 0) == 0) assetsFlag = arguments[i].substr(9);
    }
    const bool help = std::find(arguments.begin(), arguments.end(), "--help") != arguments.end() ||
                      std::find(arguments.begin(), arguments.end(), "-h") != arguments.end();
    std::vector<int> levels;
    if (!help) {
        const auto root = locate(assetsFlag);
        if (!root) return 2;
        levels = LevelBuildIndices(*root);
        if (levels.empty()) return 2;
    }
    // Help must work without an assets folder, so no levels are loaded for it and 1 is passed;
    // ParseOptions returns the help text before it looks at the count.
    const Parsed parsed = ParseOptions(arguments, help ? 1 : static_cast<int>(levels.size()));
    if (!parsed.options) {
        if (parsed.exitCode == 0) {
            std::cout << parsed.message;
            return 0;
        }
        std::cerr << "roadgame balance: " << parsed.message << "\n";
        return 2;
    }
    const Options& options = *parsed.options;

    Worker worker;
    worker.program = program;
    // Passed on only when given, so that otherwise the workers look for the default folder
    // themselves.
    if (!options.assets.empty()) worker.arguments = {"--assets", options.assets};
    worker.faults = FaultsFromEnvironment();

    std::vector<Run> runs = PlanRuns(options, levels);
    const std::string levelText = options.firstLevel == options.lastLevel
                                      ? "level " + std::to_string(options.firstLevel)
                                      : "levels " + std::to_string(options.firstLevel) + "-" + std::to_string(options.lastLevel);
    const auto plural = [](size_t count, const char* word) {
        return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
    };
    std::cerr << "roadgame balance: " << plural(runs.size(), "run") << " (" << levelText << ", "
              << plural(options.skills.size(), "skill step") << ", " << plural(static_cast<size_t>(options.runs), "seed")
              << " from " << options.seed << ") on " << plural(static_cast<size_t>(options.jobs), "worker") << "\n";
    Progress progress;
    const auto begun = std::chrono::steady_clock::now();
    const bool complete = PlayRuns(runs, options, worker, [&progress](int done, int total, double elapsed) {
        progress.Update(done, total, elapsed);
    });
    // Checked before anything is written, so an interrupted batch leaves no partial report. 130 is
    // 128 + 2, which shells read as ended by SIGINT.
    if (!complete) {
        std::cerr << "\nroadgame balance: interrupted; the workers were stopped and no report was written\n";
        return 130;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();

    int failed = 0;
    for (const Run& run : runs) {
        if (run.status == Run::Status::Ok) continue;
        ++failed;
        std::fprintf(stderr, "roadgame balance: level %d, skill %g, seed %llu: %s: %s\n", run.level,
                     static_cast<double>(run.skill), static_cast<unsigned long long>(run.seed), StatusName(run.status),
                     run.problem.c_str());
    }
    const std::filesystem::path csv = options.out / "runs.csv";
    const std::filesystem::path png = options.out / "report.png";
    // Written before the chart, so the table of runs is already on disk if the PNG fails.
    if (const std::string problem = WriteCsv(csv, runs); !problem.empty()) {
        std::cerr << "roadgame balance: " << problem << "\n";
        return 1;
    }
    const std::vector<Cell> cells = Summarise(runs, options);
    ReportInfo info;
    info.jobs = options.jobs;
    info.wallSeconds = wall;
    if (const std::string problem = WritePng(png, cells, options, info); !problem.empty()) {
        std::cerr << "roadgame balance: " << problem << "\n";
        return 1;
    }
    for (const Cell& cell : cells) {
        // The temporary string behind c_str() lives until the end of this whole statement. Taking
        // the pointer in an earlier statement would leave it dangling.
        std::fprintf(stdout, "level %d  skill %-4g  won %2d/%-2d  flight median %6.1f m  coins median %5.0f%s\n", cell.level,
                     static_cast<double>(cell.skill), cell.won, cell.played, cell.flight.median, cell.coins.median,
                     cell.failed > 0 ? ("  (" + std::to_string(cell.failed) + " failed)").c_str() : "");
    }
    std::fprintf(stdout, "%zu runs in %.1f s on %d workers%s; wrote %s and %s\n", runs.size(), wall, options.jobs,
                 failed > 0 ? (", " + std::to_string(failed) + " failed").c_str() : "", csv.c_str(), png.c_str());
    return 0;
}

}  // namespace Balance
