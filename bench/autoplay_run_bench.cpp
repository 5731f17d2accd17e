// Whole runs of the real first level, headless, as a balance worker plays them: the autoplay bot
// steers through the touch input, traffic is spawned, the police car is called in 10 s into the
// run (the bot's level-ups call it too), and a run ends at its result. Each iteration reloads
// the level and plays it to the result, so scene loading counts as it does for a worker.
//
// game_s_per_wall_s is the headline: game seconds played per wall-clock second on this one core
// (the balance report wants at least 300). frames_per_run and won show what was played;
// rss_after_first_mb and rss_growth_kb (resident memory after the first run, and how much it grew
// over the later ones) show whether level after level in one process keeps memory flat.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include <benchmark/benchmark.h>

#include "bot/Autoplay.h"
#include "core/GameManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "events/EventManager.h"
#include "road/PlayerCar.h"
#include "road/PoliceCar.h"
#include "road/PoliceCarManager.h"

#ifndef ROADGAME_SOURCE_DIR
#define ROADGAME_SOURCE_DIR "."
#endif

namespace {

constexpr float FRAME = 1.0f / 60.0f;
// A run that has not ended after ten minutes of game time is stuck: the benchmark says so.
constexpr int MAX_FRAMES = 36000;
constexpr int POLICE_AT_FRAME = 600;

// Resident memory of this process in kilobytes (0 when /proc can't tell).
double ResidentKilobytes() {
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file) return 0.0;
    long size = 0;
    long resident = 0;
    const int read = std::fscanf(file, "%ld %ld", &size, &resident);
    std::fclose(file);
    return read == 2 ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0 : 0.0;
}

void BM_AutoplayLevelRun(benchmark::State& state) {
    Engine::Log::SetStderrEnabled(false);
    Engine::ApplicationOptions options;
    options.headless = true;
    options.assetsRoot = std::filesystem::path(ROADGAME_SOURCE_DIR) / "assets";
    options.firstScene = 1;
    options.seed = 11;
    Autoplay::Settings bot;
    bot.seed = 11;
    options.inputBackend = [bot](Engine::World& world) { return std::make_unique<Autoplay>(world, bot); };
    Engine::Application application(options);
    Engine::World& world = application.GetWorld();
    if (!application.Start()) {
        state.SkipWithError("the level scene did not load");
        return;
    }
    long long frames = 0;
    long long runs = 0;
    long long won = 0;
    long long pursuits = 0;
    double wall = 0.0;
    double rssFirst = 0.0;
    double rssLast = 0.0;
    bool first = true;
    for (auto _ : state) {
        const auto begun = std::chrono::steady_clock::now();
        if (!first) world.Scenes().LoadScene(1);  // the level again, from its start
        first = false;
        int frame = 0;
        bool finished = false;
        bool police = false;
        for (; frame < MAX_FRAMES && !finished; ++frame) {
            world.Tick(FRAME);
            if (frame == POLICE_AT_FRAME) {
                if (auto* bus = Utilities::EventManager::Instance()) bus->TriggerEvent("OnLaunchPoliceClick");
            }
            const GameManager* manager = GameManager::Instance();
            const auto* player = manager ? dynamic_cast<const PlayerCar*>(manager->Player()) : nullptr;
            if (frame > 2 && player && player->runCounts.finished) {
                finished = true;
                won += player->isWinFly ? 1 : 0;
            }
            if (!police && frame > POLICE_AT_FRAME && frame % 60 == 0) {
                const auto* chase = world.FindObjectOfType<PoliceCarManager>();
                police = chase && chase->policeCar;
            }
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
        if (!finished) {
            state.SkipWithError("a run did not reach its result in ten minutes of game time");
            break;
        }
        frames += frame;
        runs += 1;
        rssLast = ResidentKilobytes();
        if (runs == 1) rssFirst = rssLast;
        pursuits += police ? 1 : 0;
    }
    if (runs > 0 && wall > 0.0) {
        state.counters["game_s_per_wall_s"] = static_cast<double>(frames) * FRAME / wall;
        state.counters["frames_per_run"] = static_cast<double>(frames) / static_cast<double>(runs);
        state.counters["won"] = static_cast<double>(won) / static_cast<double>(runs);
        state.counters["police"] = static_cast<double>(pursuits) / static_cast<double>(runs);
        state.counters["rss_after_first_mb"] = rssFirst / 1024.0;
        state.counters["rss_growth_kb"] = rssLast - rssFirst;
    }
    world.Shutdown();
    Engine::Log::SetStderrEnabled(true);
}
BENCHMARK(BM_AutoplayLevelRun)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace
