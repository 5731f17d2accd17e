// The key-value store: the cost of setting values in memory, and of a durable flush (one
// transaction, synchronous FULL) of a few to many changed keys. The store lives in a fresh folder
// under the system's temporary directory, so the figures depend on that file system's fsync.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/storage/KeyValueStore.h"

namespace {

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "roadgame-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

// Sets one value in memory (no flush).
void BM_StoreSetInt(benchmark::State& state) {
    ScratchFolder folder;
    auto store = Engine::KeyValueStore::OpenInDirectory(folder.path);
    int32_t n = 0;
    for (auto _ : state) {
        store->SetInt("key" + std::to_string(n % 64), n);
        ++n;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreSetInt);

// Sets `range(0)` keys, then flushes them to disk: one save of the game.
void BM_StoreSetAndFlush(benchmark::State& state) {
    ScratchFolder folder;
    auto store = Engine::KeyValueStore::OpenInDirectory(folder.path);
    const auto keys = static_cast<int>(state.range(0));
    int32_t n = 0;
    for (auto _ : state) {
        ++n;
        for (int k = 0; k < keys; ++k) store->SetInt("key" + std::to_string(k), n);
        if (!store->Flush()) state.SkipWithError("flush failed");
    }
    state.SetItemsProcessed(state.iterations() * keys);
    state.counters["flushes/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Real time: a flush mostly waits for the disk, which CPU time would hide.
BENCHMARK(BM_StoreSetAndFlush)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->UseRealTime()->Unit(benchmark::kMillisecond);

// The profile save: one JSON text of about 1 KiB under "PlayerInfo", then a flush.
void BM_StoreProfileSave(benchmark::State& state) {
    ScratchFolder folder;
    auto store = Engine::KeyValueStore::OpenInDirectory(folder.path);
    std::string profile = "{\"name\":\"Player\",\"version\":0,\"coinsCount\":0," + std::string(1000, ' ') + "}";
    int32_t n = 0;
    for (auto _ : state) {
        profile[30] = static_cast<char>('0' + (++n % 10));
        store->SetString("PlayerInfo", profile);
        if (!store->Flush()) state.SkipWithError("flush failed");
    }
    state.counters["saves/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StoreProfileSave)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
