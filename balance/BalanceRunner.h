#pragma once
// Runs the balance report's autoplay runs in worker processes, a few at a time. Each worker is
// this same executable, started as a headless autoplay run of one level with its own seed, skill
// and scratch data folder; it writes one result line (balance/RunResult.h) and quits. A worker
// that crashes, exits with an error, writes no readable result or outlives the time-out (it is
// then killed) becomes a failed run that says so; the other runs go on.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "balance/BalanceOptions.h"
#include "balance/RunResult.h"

namespace Balance {

struct Run {
    enum class Status { Ok, Crashed, TimedOut, NoResult };
    int level = 1;
    /// Build index of the level's scene.
    int buildIndex = 1;
    uint64_t seed = 0;
    float skill = 1.0f;
    Status status = Status::NoResult;
    RunResult::Line result;
    /// Wall seconds the worker took.
    double wallSeconds = 0.0;
    /// What went wrong, for a failed run ("" when it went well).
    std::string problem;
};

const char* StatusName(Run::Status status);

struct Worker {
    /// The executable to start.
    std::filesystem::path program;
    /// Extra arguments for every worker (e.g. --assets DIR).
    std::vector<std::string> arguments;
    /// Headless frame length: game seconds per frame.
    double frameTime = 1.0 / 60.0;
    /// Seeds whose worker is told to fail (abort or hang), for checking the failure paths;
    /// from ROADGAME_BALANCE_FAULT="abort:SEED,hang:SEED".
    std::vector<std::pair<uint64_t, std::string>> faults;
};

/// Reads ROADGAME_BALANCE_FAULT; malformed items are ignored with a warning line.
std::vector<std::pair<uint64_t, std::string>> FaultsFromEnvironment();

/// Every run of the report, level by level, skill step by skill step, seed by seed.
std::vector<Run> PlanRuns(const Options& options, const std::vector<int>& levelBuildIndices);

/// Plays `runs` (filled in place) with at most options.jobs workers at once. `progress` is called
/// after each finished run with (done, total, elapsed wall seconds). Logs of failed runs are
/// kept under options.out / "logs". False when SIGINT or SIGTERM stopped it (the running workers
/// are killed, the scratch folder removed).
bool PlayRuns(std::vector<Run>& runs, const Options& options, const Worker& worker,
              const std::function<void(int, int, double)>& progress);

}  // namespace Balance
