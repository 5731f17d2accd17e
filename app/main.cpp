// roadgame: the game in a window, or headless for tests, the bot and benchmarks.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "admin/AdminPanel.h"
#include "app/AssetCheck.h"
#include "app/AssetsLocator.h"
#include "balance/Balance.h"
#include "balance/RunResult.h"
#include "bot/Autoplay.h"
#include "engine/platform/AnalyticsLog.h"
#include "engine/platform/Application.h"
#include "engine/storage/DataDirectory.h"
#include "engine/platform/Log.h"
#include "engine/math/Random.h"
#include "engine/render/RenderSystem.h"
#include "replay/ReplayFile.h"
#include "replay/RunRecorder.h"
#include "replay/RunReplayer.h"
#include "road/AutoDriver.h"
#include "trace/RunTrace.h"
#include "ui/UiAtlas.h"
#include "utils/TimeUtils.h"

namespace {

// "WIDTHxHEIGHT" in pixels, each 1..16384; "" when it is valid, else what is wrong.
std::string ParseScreenSize(const std::string& text, int& width, int& height) {
    int w = 0;
    int h = 0;
    char x = 0;
    char extra = 0;
    // The last %c catches leftovers: "1080x1920" converts three items, "1080x1920px" converts four
    // and is refused, "1080" converts one. %d accepts a sign, so "-5x10" gets past this test and
    // fails the range check below.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X')) {
        return "\"" + text + "\" is not WIDTHxHEIGHT, e.g. 1080x1920";
    }
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return text + " is out of range; each side is 1..16384 pixels";
    // Written only after both checks, so a refused size leaves the caller's values as they were.
    width = w;
    height = h;
    return "";
}

}  // namespace

// Works in stages whose order matters: parse and check the command line, settle the options (a
// recording may replace many of them), attach the input sources, build the application, add
// systems to its world, start, run, then close the outputs. Refused arguments and failed
// preparation return 2, a failed start, recording or replay returns 1, and a caught signal returns
// 128 plus its number.
int main(int argc, char** argv) {
    // roadgame balance ...: many seeded autoplay runs in worker processes, a table and a chart.
    if (argc > 1 && std::string(argv[1]) == "balance") {
        std::error_code error;
        // The link names the running binary even when argv[0] is a bare name found through PATH.
        // If it cannot be read, argv[0] is used as it stands.
        std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
        if (error) self = argv[0];
        const char* argv0 = argv[0];
        // argv + 2 skips the program name and the word "balance"; with nothing after that word the
        // list is empty.
        return Balance::Main(std::vector<std::string>(argv + 2, argv + argc), self,
                             [argv0](const std::string& flag) { return LocateAssets(flag, argv0); });
    }
    CLI::App cli{"roadgame: a portrait road game"};
    bool headless = false;
    int64_t frames = -1;
    uint64_t seed = 0;
    std::string dataDir;
    std::string assets;
    std::string inputScript;
    std::string size = "1080x1920";
    std::string screenshot;
    std::string audioCapture;
    int scene = 0;
    float frameTime = 1.0f / 60.0f;
    bool verbose = false;
    std::string eventsFile;
    bool checkAssets = false;
    bool autoplay = false;
    float autoplaySkill = 1.0f;
    cli.add_flag("--headless", headless, "Run without a window or sound, with a fixed frame time");
    cli.add_option("--frames", frames, "Run this many frames, then quit");
    cli.add_option("--seed", seed, "Seed of the game's random source");
    cli.add_option("--data-dir", dataDir, "Folder for the saved profile, logs and analytics");
    cli.add_option("--assets", assets, "Folder holding build.json, scenes, templates and settings");
    cli.add_option("--scene", scene, "Build index of the first scene");
    cli.add_option("--input", inputScript, "Scripted input for headless runs (lines like \"at 30 tap 540 960\")");
    cli.add_option("--size", size,
                   "Screen size in pixels, WIDTHxHEIGHT (default 1080x1920 headless, a 540x960 window otherwise)");
    cli.add_option("--screenshot", screenshot,
                   "Render --frames frames (default 1) in a window and write the last one to this PNG file; "
                   "works without a display under SDL_VIDEODRIVER=offscreen");
    cli.add_option("--audio-capture", audioCapture, "Write the mixed sound output to this WAV file");
    cli.add_option("--frame-time", frameTime, "Length of a headless frame in seconds")
        ->check(CLI::Range(0.0001f, 1.0f));
    cli.add_flag("--verbose", verbose, "Show debug lines");
    // Bound directly to the panel's static switch instead of a local: a replay overwrites that
    // same variable and a recording stores it.
    cli.add_flag("--admin", AdminPanel::allowByCommandLine, "Allow the hidden admin panel (five taps on the level label at the top)");
    cli.add_option("--events", eventsFile,
                   "Write the run trace to this file: every bus event and a state line per game second "
                   "and per lane change, one JSON object per line");
    std::string autodrive;
    cli.add_option("--autodrive", autodrive,
                   "Let a driver steer the player's car: merge (into its own kind) or crash (into the others)");
    bool stats = false;
    cli.add_flag("--stats", stats,
                 "At exit, print the median and 99th percentile frame time and the draw calls, triangles and "
                 "state changes per frame");

    cli.add_flag("--check-assets", checkAssets,
                 "Load every scene, template and settings record, list each fault as file:line, and exit 1 "
                 "when there is any");
    cli.add_flag("--autoplay", autoplay,
                 "Let the bot play: it swipes and taps like a person, level after level (headless or in a window)");
    cli.add_option("--autoplay-skill", autoplaySkill,
                   "How well the bot plays, 0 (slow reactions, odd lane choices) to 1 (default)")
        ->check(CLI::Range(0.0f, 1.0f));
    std::string runResult;
    cli.add_option("--run-result", runResult,
                   "At the first level result write one summary line to this file and quit (balance workers)");
    std::string runResultFault;
    // Hidden: makes a balance worker fail on purpose (abort, hang), to check how failures are reported.
    cli.add_option("--run-result-fault", runResultFault)->group("");

    std::string recordFile;
    std::string replayFile;
    bool replayAnyway = false;
    cli.add_option("--record", recordFile,
                   "Record the run to this file: seed, game version, assets' hash, stored profile and every input "
                   "with its frame");
    cli.add_option("--replay", replayFile,
                   "Play a recorded run back, frame for frame, headless or in a window (the file gives seed, scene, "
                   "screen and profile)");
    cli.add_flag("--replay-anyway", replayAnyway,
                 "With --replay: play a recording from another game version or other assets regardless");
    cli.set_version_flag("--version", std::string(GameVersion()));

    // Help and version requests arrive as exceptions derived from ParseError, so their handlers
    // come first. Under the last handler they would be printed as errors and return 2.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "roadgame: " << e.what() << " (see roadgame --help)\n";
        return 2;
    }
    // -1 is the default for "not given", so the value alone cannot show a typed --frames -1; the
    // option count tells the two apart.
    if (frames < -1 || (frames < 0 && cli.count("--frames") > 0)) {
        std::cerr << "roadgame: --frames: " << frames << " is negative; give a frame count of 0 or more\n";
        return 2;
    }
    if (scene < 0) {
        std::cerr << "roadgame: --scene: " << scene << " is negative; give a build index\n";
        return 2;
    }
    int screenWidth = 0;
    int screenHeight = 0;
    if (const std::string problem = ParseScreenSize(size, screenWidth, screenHeight); !problem.empty()) {
        std::cerr << "roadgame: --size: " << problem << "\n";
        return 2;
    }
    if (autoplay && !inputScript.empty()) {
        std::cerr << "roadgame: --autoplay and --input both give the input; choose one\n";
        return 2;
    }
    // An empty optional means the word was not recognised. Past this check fault holds a value,
    // which the RunResult system further down needs when it dereferences it.
    const std::optional<RunResult::Fault> fault = RunResult::ParseFault(runResultFault);
    if (!fault) {
        std::cerr << "roadgame: --run-result-fault: \"" << runResultFault << "\" is not abort or hang\n";
        return 2;
    }
    if (!recordFile.empty() && !replayFile.empty()) {
        std::cerr << "roadgame: --record and --replay both given; record a new run or replay one, not both\n";
        return 2;
    }
    if (replayAnyway && replayFile.empty()) {
        std::cerr << "roadgame: --replay-anyway goes with --replay FILE\n";
        return 2;
    }
    if (!replayFile.empty()) {
        // The recording decides what the run starts from and where its input comes from.
        for (const char* decided : {"--seed", "--scene", "--frame-time", "--size", "--input", "--autoplay",
                                    "--autoplay-skill", "--autodrive", "--admin"}) {
            // The count finds options that were typed, whatever their value: --scene 0 is refused
            // here although 0 is also the default.
            if (cli.count(decided) > 0) {
                std::cerr << "roadgame: " << decided << " and --replay both given; the recording says how its run "
                          << "started and what its input was, so leave out " << decided << "\n";
                return 2;
            }
        }
    }
    if (verbose) Engine::Log::SetMinimumSeverity(Engine::LogSeverity::Debug);

    Engine::ApplicationOptions options;
    // --screenshot wins over --headless, because the image is rendered in a window.
    options.headless = headless && screenshot.empty();
    // Without --frames the field keeps the default of ApplicationOptions; a typed 0 is passed on
    // as a real count.
    if (frames >= 0) options.frames = frames;
    options.frameTime = frameTime;
    options.firstScene = scene;
    const auto root = LocateAssets(assets, argv[0]);
    // LocateAssets has already printed its error line, so nothing is added here.
    if (!root) return 2;
    // The check needs only the assets folder, so it ends the process before a recording is loaded
    // or a data directory is prepared.
    if (checkAssets) return AssetCheck::Run(*root);
    options.assetsRoot = *root;
    std::unique_ptr<RunReplayer> replayer;
    if (!replayFile.empty()) {
        replayer = RunReplayer::Load(replayFile, *root, replayAnyway);
        if (!replayer) return 2;
        const RunSetup& setup = replayer->Setup();
        // From here the recorded values replace the command line's defaults. This has to happen
        // before the seed, screen size and autodrive word are used below.
        seed = setup.seed;
        options.firstScene = setup.scene;
        options.frameTime = setup.frameTime;
        screenWidth = setup.screenWidth;
        screenHeight = setup.screenHeight;
        autodrive = setup.autodrive;
        AdminPanel::allowByCommandLine = setup.admin;
        dataDir = replayer->PrepareDataDirectory(dataDir).string();
        // Stopping here matters: further down an empty dataDir selects the user's default data
        // directory, and the replay would then run on that profile instead of the recorded one.
        if (dataDir.empty()) return 2;
    }
    // options.seed stays unset unless a seed was chosen. Testing the count keeps a typed --seed 0
    // apart from the default 0.
    if (cli.count("--seed") > 0 || replayer) options.seed = seed;
    if (!dataDir.empty()) {
        options.dataDirectory = dataDir;
    } else if (const auto home = Engine::DefaultDataDirectory()) {
        options.dataDirectory = *home;
    } else {
        Engine::Log::Warning("neither XDG_DATA_HOME nor HOME is set: nothing is saved; pass --data-dir DIR");
    }
    // One line when the folder can't be used; then nothing tries to write there.
    if (!options.dataDirectory.empty() && !Engine::PrepareDataDirectory(options.dataDirectory)) {
        // An empty path is the same state as no directory found, and it is set before analytics,
        // the recorder and the application receive the path.
        options.dataDirectory.clear();
    }
    // Analytics reports are appended beside the store; without a data directory they are dropped.
    Engine::AnalyticsLog::Configure(options.dataDirectory);
    options.inputScript = inputScript;
    options.screenWidth = screenWidth;
    options.screenHeight = screenHeight;
    // Tests whether --size was typed, not its text, so an explicit 1080x1920 is kept for a window
    // too. A replay keeps its recorded size.
    if (!options.headless && cli.count("--size") == 0 && !replayer) {
        // A window on a desktop screen: half the phone's size, same portrait shape.
        options.screenWidth = 540;
        options.screenHeight = 960;
    }
    options.screenshot = screenshot;
    if (autoplay) {
        // Filled in after the window size is settled, so the bot gets the same screen size as the
        // application.
        Autoplay::Settings bot;
        bot.skill = autoplaySkill;
        bot.seed = seed;
        bot.screenWidth = options.screenWidth;
        bot.screenHeight = options.screenHeight;
        // The settings go out of scope with this block, so the lambda carries its own copy for the
        // later call.
        options.inputBackend = [bot](Engine::World& world) { return std::make_unique<Autoplay>(world, bot); };
    }
    options.audioCapture = audioCapture;
    std::unique_ptr<AutoDriver> driver;
    if (!autodrive.empty()) {
        // Made before the application, so a refused word returns 2 before the engine is
        // constructed. The world takes ownership of the driver further down.
        driver = AutoDriver::Create(autodrive);
        if (!driver) return 2;
    }
    std::unique_ptr<RunRecorder> recorder;
    if (!recordFile.empty()) {
        // A recorded run always has a seed, so its replay draws the same random numbers.
        if (!options.seed) options.seed = Engine::Random::SeedFromClock();
        // Read from options once the seed and the window size are final, so the recording
        // describes the run as it really starts: a default window is stored as 540x960, not as the
        // 1080x1920 of the default text.
        RunSetup setup{*options.seed, options.firstScene, options.frameTime, options.screenWidth,
                       options.screenHeight, autodrive, AdminPanel::allowByCommandLine};
        recorder = RunRecorder::Start(recordFile, setup, *root, options.dataDirectory);
        if (!recorder) return 2;
        recorder->Attach(options);
    }
    // Like the recorder's Attach, this works on options and so has to come before the application
    // is built from them.
    if (replayer) replayer->Attach(options, options.frames);

    Engine::Application application(options);
    // Frame-based helpers of the utility library read the running world's clock.
    Engine::World& world = application.GetWorld();
    // Both lambdas hold a reference to the world, so they may be called only while the application
    // exists.
    Utils::TimeUtils::SetFrameSource([&world] { return world.Time().frameCount; },
                                     [&world] {
                                         const auto* render = world.GetSystem<Engine::RenderSystem>();
                                         // Without a render system, or with a target rate of zero
                                         // or less, the helpers get 60, so they are never handed a
                                         // zero or negative rate.
                                         return render && render->targetFrameRate > 0 ? render->targetFrameRate : 60;
                                     });
    // The interface's sprites exist before the first scene's images look for them.
    UiAtlas::Load(*root);
    // The trace joins before the first scene loads so it sees that scene's first events.
    RunTrace* trace = nullptr;
    if (!eventsFile.empty()) {
        std::unique_ptr<RunTrace> opened = RunTrace::Open(eventsFile, world);
        if (!opened) return 2;
        // Ownership moves to the world; trace is only borrowed for the Finish call after the run
        // and stays null without --events.
        trace = world.AddSystem(std::move(opened));
        trace->CatchSignals();
    }
    // The flag is true only when there is no trace; with one, CatchSignals has already been called
    // above.
    if (recorder) recorder->Watch(world, trace == nullptr);
    if (driver) world.AddSystem(std::move(driver));
    if (!runResult.empty()) world.AddSystem(std::make_unique<RunResult>(runResult, *fault));
    // A failed start leaves at once with 1 and skips the frame report and the Finish calls below.
    if (!application.Start()) return 1;
    auto* render = world.GetSystem<Engine::RenderSystem>();
    // Switched on before Run so that the run's frames are counted. The render system can be null,
    // hence the test here and at the report.
    if (stats && render) render->RecordFrameStats(true);
    const int code = application.Run();
    if (stats && render) std::cout << render->FrameStatsReport() << std::endl;
    // Without a recorder this is true and the run's own code stands. A failed Finish makes the
    // last line return 1, whatever that code was.
    const bool recorded = !recorder || recorder->Finish(world.QuitRequested());
    // A recording that ended by quitting replays to the same end.
    if (replayer && replayer->EndsByQuit()) world.RequestQuit();
    if (trace) {
        // The word depends on the quit flag, so this must follow the replayer's RequestQuit above;
        // otherwise a replay of a run that ended by quitting could close its trace with "frames".
        trace->Finish(world.QuitRequested() ? "quit" : "frames");
        // Shells read 128 + the signal as "ended by that signal".
        if (RunTrace::CaughtSignal() != 0) return 128 + RunTrace::CaughtSignal();
    }
    // SIGINT, signal 2, gives 130. This comes after the recorder's Finish, so the recording is
    // closed even when a signal ended the run.
    if (RunRecorder::CaughtSignal() != 0) return 128 + RunRecorder::CaughtSignal();
    // Finish stands before the test of code so that it is also called when the run failed. It
    // turns only a successful run into 1; a failing run keeps its own code.
    if (replayer && replayer->Finish() != 0 && code == 0) return 1;
    return recorded ? code : 1;
}
