/*
 * Plays a list of runs as separate worker processes, a limited number at a time, and records in
 * each run how it ended. PlanRuns builds the list; PlayRuns gives each worker a scratch folder,
 * launches it through Start, polls for its end and lets Collect turn exit status and result file
 * into a run status. Everything happens on the calling thread, and the one state shared with the
 * signal handler is the `interrupted` flag. A worker's log is copied out before its folder is
 * deleted, and workers are waited for before the scratch root goes.
 */
#include "balance/BalanceRunner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/platform/Log.h"

// POSIX leaves this declaration to the program. Start passes it on, so workers inherit the
// environment.
extern char** environ;

namespace Balance {

namespace {

using Clock = std::chrono::steady_clock;

// Set by SIGINT or SIGTERM while the runs play: the workers are stopped and nothing is written.
volatile std::sig_atomic_t interrupted = 0;

// Sets a flag and nothing more, because little else is allowed inside a signal handler. PlayRuns
// checks the flag on each pass of its loop.
void OnInterrupt(int) { interrupted = 1; }

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Six significant digits hide the float's rounding error: 0.9f is really 0.89999998 but prints as
// "0.9".
std::string SkillText(float skill) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(skill));
    return text;
}

// Names the kept log, for example "level2-skill0.5-seed7". Level, skill and seed together tell
// planned runs apart.
std::string RunName(const Run& run) {
    return "level" + std::to_string(run.level) + "-skill" + SkillText(run.skill) + "-seed" + std::to_string(run.seed);
}

// The last non-empty line of a log: usually what the worker said before it failed.
std::string LastLine(const std::filesystem::path& file) {
    // A log that can't be opened gives an empty string, which Collect leaves out of its message.
    std::ifstream in(file);
    std::string line;
    std::string last;
    while (std::getline(in, line)) {
        if (!line.empty()) last = line;
    }
    if (last.size() > 200) last = last.substr(0, 200) + "...";
    return last;
}

// A worker that is running now. It refers to its run by index in the vector given to PlayRuns, and
// `started` serves both the timeout and the run's wall time.
struct Active {
    size_t index = 0;
    pid_t pid = -1;
    Clock::time_point started;
    std::filesystem::path folder;
};

// Starts a worker for `run` with its output going to folder/log; -1 (and `problem`) when it can't.
pid_t Start(const Run& run, const Options& options, const Worker& worker, const std::filesystem::path& folder,
            std::string& problem) {
    // These strings own the text that argv points to, so they must outlive the spawn call. The
    // frame limit is rounded up: 10 seconds of game time at 0.03 per frame is 333.3, so 334
    // frames.
    std::vector<std::string> args{worker.program.string(),
                                  "--headless",
                                  "--autoplay",
                                  "--scene",
                                  std::to_string(run.buildIndex),
                                  "--seed",
                                  std::to_string(run.seed),
                                  "--autoplay-skill",
                                  SkillText(run.skill),
                                  "--data-dir",
                                  (folder / "data").string(),
                                  "--run-result",
                                  (folder / "result").string(),
                                  "--frames",
                                  std::to_string(static_cast<long long>(std::ceil(options.maxGameSeconds / worker.frameTime)))};
    for (const auto& [seed, fault] : worker.faults) {
        // Faults match by seed alone, so one entry affects that seed at each planned level and
        // skill.
        if (seed == run.seed) {
            args.push_back("--run-result-fault");
            args.push_back(fault);
        }
    }
    args.insert(args.end(), worker.arguments.begin(), worker.arguments.end());
    std::vector<char*> argv;
    // Pointers are taken once args is complete; adding a string later could move the others and
    // leave these dangling. The list must end in a null pointer.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    const std::string log = (folder / "log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The order counts: stdout has to point at the log before stderr is made a copy of it. Both
    // then share one file position and don't overwrite each other.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    // posix_spawn returns the error number directly, so the message uses that and not errno. The
    // program is taken as a path and is not searched for in PATH.
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        problem = "cannot start " + worker.program.string() + ": " + std::strerror(error);
        return -1;
    }
    return pid;
}

// Reads what a finished worker left behind into `run`.
void Collect(Run& run, int waitStatus, const std::filesystem::path& folder) {
    // The signal case comes first because an exit code exists only for a worker that ended by
    // itself.
    if (WIFSIGNALED(waitStatus)) {
        const int signal = WTERMSIG(waitStatus);
        run.status = Run::Status::Crashed;
        run.problem = std::string("the worker crashed (signal ") + std::to_string(signal) + ", " + strsignal(signal) + ")";
        return;
    }
    const int code = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
    // A non-zero exit code outweighs the result file, which is then not read at all.
    if (code != 0) {
        run.status = Run::Status::Crashed;
        run.problem = "the worker exited with code " + std::to_string(code);
        const std::string said = LastLine(folder / "log");
        if (!said.empty()) run.problem += ": " + said;
        return;
    }
    std::ifstream in(folder / "result");
    std::string line;
    if (!in || !std::getline(in, line)) {
        run.status = Run::Status::NoResult;
        run.problem = "the worker ended without a level result";
        return;
    }
    if (!RunResult::Parse(line, run.result)) {
        run.status = Run::Status::NoResult;
        run.problem = "the worker's result line is unreadable: \"" + line.substr(0, 120) + "\"";
        // Puts the result back to its defaults, so no half-read values stay with a failed run.
        run.result = {};
        return;
    }
    run.status = Run::Status::Ok;
}

// Errors are ignored on purpose of the error_code overloads: a log that can't be copied doesn't
// stop the other runs. It must run before the run's folder is removed.
void KeepLog(const Run& run, const std::filesystem::path& folder, const Options& options) {
    std::error_code error;
    const std::filesystem::path logs = options.out / "logs";
    std::filesystem::create_directories(logs, error);
    std::filesystem::copy_file(folder / "log", logs / (RunName(run) + ".log"),
                               std::filesystem::copy_options::overwrite_existing, error);
}

}  // namespace

// These words also fill the status column for failed runs in WriteCsv. With no default case,
// compilers can warn when a new status is missing here.
const char* StatusName(Run::Status status) {
    switch (status) {
        case Run::Status::Ok: return "ok";
        case Run::Status::Crashed: return "crashed";
        case Run::Status::TimedOut: return "timeout";
        case Run::Status::NoResult: return "no result";
    }
    return "?";
}

// Reads a comma-separated list of kind:seed. "abort:7,hang:9" gives the pairs (7, "abort") and (9,
// "hang"); an unset or empty variable gives no pairs.
std::vector<std::pair<uint64_t, std::string>> FaultsFromEnvironment() {
    std::vector<std::pair<uint64_t, std::string>> faults;
    const char* text = std::getenv("ROADGAME_BALANCE_FAULT");
    if (!text || !*text) return faults;
    std::stringstream items(text);
    std::string item;
    while (std::getline(items, item, ',')) {
        const size_t colon = item.find(':');
        const std::string kind = colon == std::string::npos ? "" : item.substr(0, colon);
        const std::string seed = colon == std::string::npos ? "" : item.substr(colon + 1);
        char* end = nullptr;
        const unsigned long long value = seed.empty() ? 0 : std::strtoull(seed.c_str(), &end, 10);
        // A bad item is skipped with a warning and the rest still count: "hang" has no colon, and
        // "abort:7x" has text after the number. `end` is still null for an empty seed, so that
        // test must stay before *end.
        if ((kind != "abort" && kind != "hang") || seed.empty() || *end != '\0') {
            Engine::Log::Warning("ROADGAME_BALANCE_FAULT: \"" + item + "\" ignored; write abort:SEED or hang:SEED");
            continue;
        }
        faults.emplace_back(value, kind);
    }
    return faults;
}

// Seeds start again for each level and skill, so all skills face the same ones: seed 100 with 3
// runs gives 100, 101 and 102 each time. Two levels, three skills and 10 runs make 60 entries.
std::vector<Run> PlanRuns(const Options& options, const std::vector<int>& levelBuildIndices) {
    std::vector<Run> runs;
    for (int level = options.firstLevel; level <= options.lastLevel; ++level) {
        for (const float skill : options.skills) {
            for (int i = 0; i < options.runs; ++i) {
                Run run;
                run.level = level;
                // Levels count from 1 and the index list from 0. A level outside the list makes
                // at() throw.
                run.buildIndex = levelBuildIndices.at(static_cast<size_t>(level - 1));
                run.seed = options.seed + static_cast<uint64_t>(i);
                run.skill = skill;
                runs.push_back(run);
            }
        }
    }
    return runs;
}

// Returns false only when interrupted. Failed runs still give true, with the reason in each run's
// status and problem. options.jobs must be at least 1, or no worker would ever start.
bool PlayRuns(std::vector<Run>& runs, const Options& options, const Worker& worker,
              const std::function<void(int, int, double)>& progress) {
    std::error_code error;
    const std::filesystem::path scratchRoot = std::filesystem::temp_directory_path(error);
    std::string pattern = ((error ? std::filesystem::path("/tmp") : scratchRoot) / "roadgame-balance-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs a buffer it may change.
    const char* made = mkdtemp(pattern.data());
    if (!made) {
        for (Run& run : runs) {
            run.status = Run::Status::Crashed;
            run.problem = "no scratch folder for the workers: " + std::string(std::strerror(errno));
        }
        return true;
    }
    const std::filesystem::path scratch = made;
    const Clock::time_point begun = Clock::now();
    std::vector<Active> active;
    size_t next = 0;
    int done = 0;
    const int total = static_cast<int>(runs.size());
    // Completes a run whose worker has already been waited for. A timed-out run skips Collect,
    // which would report our own SIGKILL as a crash. The caller still has to remove the slot from
    // `active`.
    const auto finish = [&](Active& slot, int waitStatus, bool timedOut) {
        Run& run = runs[slot.index];
        run.wallSeconds = Seconds(Clock::now() - slot.started);
        if (timedOut) {
            run.status = Run::Status::TimedOut;
            char text[96];
            std::snprintf(text, sizeof text, "the worker took longer than %g s and was stopped", options.timeout);
            run.problem = text;
        } else {
            Collect(run, waitStatus, slot.folder);
        }
        if (run.status != Run::Status::Ok) KeepLog(run, slot.folder, options);
        std::filesystem::remove_all(slot.folder, error);
        ++done;
        if (progress) progress(done, total, Seconds(Clock::now() - begun));
    };

    // Cleared before the handlers go in: clearing it afterwards could lose a signal that had just
    // arrived.
    interrupted = 0;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    struct sigaction oldInt {};
    struct sigaction oldTerm {};
    sigaction(SIGINT, &action, &oldInt);
    sigaction(SIGTERM, &action, &oldTerm);

    while ((next < runs.size() || !active.empty()) && interrupted == 0) {
        while (next < runs.size() && active.size() < static_cast<size_t>(options.jobs)) {
            Active slot;
            slot.index = next++;
            slot.folder = scratch / ("run" + std::to_string(slot.index));
            std::filesystem::create_directories(slot.folder, error);
            slot.started = Clock::now();
            std::string problem;
            slot.pid = Start(runs[slot.index], options, worker, slot.folder, problem);
            // A run that can't start counts as done and takes no slot, so the inner loop goes
            // straight on to the next one.
            if (slot.pid < 0) {
                runs[slot.index].status = Run::Status::Crashed;
                runs[slot.index].problem = problem;
                std::filesystem::remove_all(slot.folder, error);
                ++done;
                if (progress) progress(done, total, Seconds(Clock::now() - begun));
                continue;
            }
            active.push_back(slot);
        }
        bool reaped = false;
        // No increment here: erasing a finished slot moves the next one to index i, so only a
        // worker that is still running advances it.
        for (size_t i = 0; i < active.size();) {
            int waitStatus = 0;
            // With WNOHANG this returns 0 at once while the worker runs, so one slow worker
            // doesn't hold up the others.
            const pid_t ended = waitpid(active[i].pid, &waitStatus, WNOHANG);
            bool timedOut = false;
            // The limit applies only to workers still running; one that ended just before this
            // poll keeps its result even if it was late.
            if (ended == 0 && Seconds(Clock::now() - active[i].started) > options.timeout) {
                // Our own worker, by its id; the blocking wait then collects it.
                kill(active[i].pid, SIGKILL);
                waitpid(active[i].pid, &waitStatus, 0);
                timedOut = true;
            } else if (ended == 0) {
                ++i;
                continue;
            } else if (ended < 0) {
                // Not our child any more (should not happen): nothing to wait for.
                waitStatus = 0;
            }
            // After a failed waitpid the zero status reads as exit code 0, so Collect decides by
            // the result file.
            finish(active[i], waitStatus, timedOut);
            active.erase(active.begin() + static_cast<std::ptrdiff_t>(i));
            reaped = true;
        }
        // Sleeps only when no worker ended, so free slots are refilled without delay and waiting
        // uses little processor time.
        if (!reaped) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (interrupted != 0) {
        // Our own workers, each by its id.
        for (Active& slot : active) {
            // The workers are stopped and waited for before the scratch folder is removed, so none
            // still writes into it.
            kill(slot.pid, SIGKILL);
            int waitStatus = 0;
            waitpid(slot.pid, &waitStatus, 0);
        }
    }
    // Gives both signals back to whatever handled them before, so a later Ctrl+C acts as it did
    // earlier.
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    std::filesystem::remove_all(scratch, error);
    return interrupted == 0;
}

}  // namespace Balance
