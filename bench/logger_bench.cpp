// Per-call cost of the logger: calls that are dropped (muted channel, disabled logger) must cost
// a check and nothing more; written lines cost building the text and the platform log's write.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/platform/Log.h"
#include "loggers/Debug.h"

namespace {

using Core::Loggers::Debug;
using Core::Loggers::InternalLogger;

// Platform log with no stderr copy and no sinks, so a written line measures the logger itself.
struct QuietPlatformLog {
    QuietPlatformLog() { Engine::Log::SetStderrEnabled(false); }
    ~QuietPlatformLog() { Engine::Log::SetStderrEnabled(true); }
};

struct MutedChannel {
    MutedChannel() { InternalLogger::MuteChannels() = {"CORE", "TRACKING", "SOUND"}; }
    ~MutedChannel() { InternalLogger::MuteChannels().clear(); }
};

void BM_MutedChannelMessage(benchmark::State& state) {
    MutedChannel muted;
    for (auto _ : state) Debug::LogCh("SOUND", "emitter pool grew");
}
BENCHMARK(BM_MutedChannelMessage);

void BM_MutedChannelFormat(benchmark::State& state) {
    MutedChannel muted;
    int count = 50;
    for (auto _ : state) {
        Debug::LogFormatCh("SOUND", "{0} emitters, {1:F2} s", count, 1.5);
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_MutedChannelFormat);

void BM_DisabledLoggerFormat(benchmark::State& state) {
    InternalLogger::SetLoggerEnabled(false);
    int count = 50;
    for (auto _ : state) {
        Debug::LogErrorFormat("{0} emitters, {1:F2} s", count, 1.5);
        benchmark::DoNotOptimize(count);
    }
    InternalLogger::SetLoggerEnabled(true);
}
BENCHMARK(BM_DisabledLoggerFormat);

void BM_WrittenLineMessage(benchmark::State& state) {
    QuietPlatformLog quiet;
    for (auto _ : state) Debug::LogCh("SOUND", "emitter pool grew");
}
BENCHMARK(BM_WrittenLineMessage);

void BM_WrittenLineFormat(benchmark::State& state) {
    QuietPlatformLog quiet;
    int count = 50;
    for (auto _ : state) {
        Debug::LogFormatCh("SOUND", "{0} emitters, {1:F2} s", count, 1.5);
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_WrittenLineFormat);

// A written line that also goes to the log file (flushed per line, as in the game).
void BM_WrittenLineToLogFile(benchmark::State& state) {
    QuietPlatformLog quiet;
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "roadgame-logger-bench.log";
    Engine::Log::OpenFile(file, 4 * 1024 * 1024);
    for (auto _ : state) Debug::LogCh("SOUND", "emitter pool grew");
    Engine::Log::CloseFile();
    std::filesystem::remove(file);
    std::filesystem::remove(std::filesystem::path(file.string() + ".1"));
}
BENCHMARK(BM_WrittenLineToLogFile);

}  // namespace
