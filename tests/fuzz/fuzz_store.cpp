// The key-value store opening arbitrary bytes as its file: a damaged file is set aside and a
// fresh store made, a healthy one loads, and either way the store works and saves.

#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "FuzzSupport.h"
#include "engine/storage/KeyValueStore.h"

namespace {

// A memory-backed folder when there is one: SQLite syncs every save, which on a disk would
// slow each input down to a few milliseconds.
std::filesystem::path ScratchFolder() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

std::filesystem::path folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::QuietLog();
    folder = ScratchFolder() / ("roadgame-fuzz-store-" + std::to_string(getpid()));
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / Engine::KeyValueStore::FILE_NAME;
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        std::unique_ptr<Engine::KeyValueStore> store = Engine::KeyValueStore::Open(file);
        if (!store->IsPersistent()) FuzzSupport::Fail("a file in a writable folder left the store in memory only");
        (void)store->GetString("PlayerInfo");
        (void)store->GetInt("level");
        (void)store->GetFloat("volume");
        store->SetString("PlayerInfo", "{\"name\":\"fuzz\"}");
        store->SetInt("level", 3);
        if (!store->Flush()) FuzzSupport::Fail("a store opened in a writable folder does not save");
    }
    std::unique_ptr<Engine::KeyValueStore> reopened = Engine::KeyValueStore::Open(file);
    if (reopened->GetInt("level") != 3) FuzzSupport::Fail("a saved value is not there after reopening");
    return 0;
}
