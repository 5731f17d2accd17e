// Settings records read through Resources (levels, sounds) and the physics settings file: the
// input is written as the record's file and loaded the way the game loads it.

#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "FuzzSupport.h"
#include "data/LevelsSettings.h"
#include "engine/storage/Resources.h"
#include "engine/physics/PhysicsSettings.h"
#include "services/Sounds.h"

namespace {

// A memory-backed folder when there is one: SQLite syncs every save, which on a disk would
// slow each input down to a few milliseconds.
std::filesystem::path ScratchFolder() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

std::filesystem::path assets;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::QuietLog();
    assets = ScratchFolder() / ("roadgame-fuzz-settings-" + std::to_string(getpid()));
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(assets, ec);
    });
    std::filesystem::create_directories(assets / "Settings");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path file = assets / "Settings" / "Fuzz.json";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Engine::Resources::ClearCache();
    (void)Engine::Resources::Load<StorageData::LevelsSettings>(assets, "Settings/Fuzz");
    if (std::shared_ptr<Sounds> sounds = Engine::Resources::Load<Sounds>(assets, "Settings/Fuzz")) sounds->AssignKeyNames();
    (void)Engine::PhysicsSettings::Load(file);
    return 0;
}
