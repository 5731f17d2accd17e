// Recording and replaying runs: the fingerprint of the shipped assets (made once when a run
// records or replays), one recorded input line (per frame while recording; it must not allocate),
// and reading back an hour of a window run (a frame time on every frame, a touch a second).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/support/CountingAllocator.h"
#include "replay/AssetHash.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayWriter.h"

#ifndef ROADGAME_SOURCE_DIR
// Without a path from the build, assets are looked up relative to the working directory.
#define ROADGAME_SOURCE_DIR "."
#endif

namespace {

void BM_HashShippedAssets(benchmark::State& state) {
    const std::filesystem::path root = std::filesystem::path(ROADGAME_SOURCE_DIR) / "assets";
    // Declared outside the loop because each print is gone at the end of its iteration; the
    // counter shows the last one's file count.
    size_t files = 0;
    for (auto _ : state) {
        const AssetPrint print = ComputeAssetPrint(root);
        files = print.files.size();
        benchmark::DoNotOptimize(print.total);
    }
    state.counters["files"] = static_cast<double>(files);
}
BENCHMARK(BM_HashShippedAssets)->Unit(benchmark::kMillisecond);

void BM_RecordOneInputLine(benchmark::State& state) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "roadgame-replay-bench.rgr";
    std::string error;
    std::unique_ptr<ReplayWriter> writer = ReplayWriter::Open(file, error);
    if (!writer) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The header goes in once, before the steps and outside the timed loop.
    writer->WriteHeader(RunSetup{}, AssetPrint{}, StoredPrefs{});
    ReplayStep step;
    step.input.kind = Engine::InputFeed::Kind::PointerMove;
    long long allocations = 0;
    for (auto _ : state) {
        ++step.frame;
        // x changes on each line, running from 0.25 to 1079.25 and then starting over; frame 1081
        // gives 1.25.
        step.input.position = {static_cast<float>(step.frame % 1080) + 0.25f, 576.5f};
        // Only the write is counted, though the counter reads around it are part of the timed
        // iteration. The sum is a total over all lines, not a figure per line.
        allocations += BenchSupport::CountAllocations([&] { writer->WriteStep(step); });
    }
    state.counters["allocations"] = static_cast<double>(allocations);
    writer->Finish(step.frame, false, std::nullopt, error);
    std::filesystem::remove(file);
}
BENCHMARK(BM_RecordOneInputLine);

// Builds the replay text by hand once, outside the timing, then parses that same text in each
// iteration.
void BM_ReadAnHourOfAWindowRun(benchmark::State& state) {
    std::string text = "roadgame replay 1\ngame 0.9.0\nseed 1\nscene 1\nframe-time 0.016666668\nscreen 540 960\n"
                       "autodrive none\nadmin no\nassets 0 0000000000000000\nprefs 0\nframes\n";
    // 60 frames a second for an hour: 216,000 frames.
    constexpr int64_t FRAMES = 60 * 60 * 60;
    for (int64_t frame = 1; frame <= FRAMES; ++frame) {
        // The last digit varies with the frame, so the times run from 0.016830 to 0.016839.
        text += std::to_string(frame) + " dt 0.01683" + std::to_string(frame % 10) + "\n";
        if (frame % 60 == 0) text += std::to_string(frame) + " down 0 270.5 480.25\n";
        // Lifts the touch one frame after it went down: down on 60, up on 61. Frame 1 is left out
        // because no touch precedes it.
        if (frame % 60 == 1 && frame > 1) text += std::to_string(frame) + " up 0 270.5 480.25\n";
    }
    text += "end " + std::to_string(FRAMES) + " frames\nend-prefs unknown\n";
    Fnv1a hash;
    // The hash covers everything up to and including the end-prefs line, so any new line must be
    // added to the text before this point.
    hash.Add(text);
    text += "check " + FormatReplayHash(hash.value) + "\n";
    for (auto _ : state) {
        std::string error;
        // The parsed file is also destroyed within the iteration, so freeing it is part of the
        // measured time.
        const std::optional<ReplayFile> file = ReplayFile::Parse(text, error);
        if (!file) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(file);
    }
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_ReadAnHourOfAWindowRun)->Unit(benchmark::kMillisecond);

}  // namespace
