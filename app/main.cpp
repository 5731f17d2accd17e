// roadgame: the game in a window, or headless for tests, the bot and benchmarks.

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/AssetsLocator.h"
#include "engine/Application.h"
#include "engine/Log.h"

int main(int argc, char** argv) {
    CLI::App cli{"roadgame: a portrait road game"};
    bool headless = false;
    int64_t frames = -1;
    uint64_t seed = 0;
    std::string dataDir;
    std::string assets;
    int scene = 0;
    float frameTime = 1.0f / 60.0f;
    bool verbose = false;
    cli.add_flag("--headless", headless, "Run without a window or sound, with a fixed frame time");
    cli.add_option("--frames", frames, "Run this many frames, then quit");
    cli.add_option("--seed", seed, "Seed of the game's random source");
    cli.add_option("--data-dir", dataDir, "Folder for the saved profile, logs and analytics");
    cli.add_option("--assets", assets, "Folder holding build.json, scenes, templates and settings");
    cli.add_option("--scene", scene, "Build index of the first scene");
    cli.add_option("--frame-time", frameTime, "Length of a headless frame in seconds")
        ->check(CLI::Range(0.0001f, 1.0f));
    cli.add_flag("--verbose", verbose, "Show debug lines");

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "roadgame: " << e.what() << " (see roadgame --help)\n";
        return 2;
    }
    if (frames < -1 || (frames < 0 && cli.count("--frames") > 0)) {
        std::cerr << "roadgame: --frames: " << frames << " is negative; give a frame count of 0 or more\n";
        return 2;
    }
    if (scene < 0) {
        std::cerr << "roadgame: --scene: " << scene << " is negative; give a build index\n";
        return 2;
    }
    if (verbose) Engine::Log::SetMinimumSeverity(Engine::LogSeverity::Debug);

    Engine::ApplicationOptions options;
    options.headless = true;  // the window joins with the presentation layer
    if (frames >= 0) options.frames = frames;
    options.frameTime = frameTime;
    options.firstScene = scene;
    const auto root = LocateAssets(assets, argv[0]);
    if (!root) return 2;
    options.assetsRoot = *root;
    (void)seed;
    (void)dataDir;
    (void)headless;

    Engine::Application application(options);
    if (!application.Start()) return 1;
    return application.Run();
}
