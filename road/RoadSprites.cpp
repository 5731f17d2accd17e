/*
 * Loads a named sprite into the shared registry on demand and remembers names that failed, so
 * asking again for a missing one costs only lookups in memory.
 */
#include "road/RoadSprites.h"

#include <filesystem>
#include <set>

#include "engine/scene/World.h"
#include "engine/render/Sprite.h"
#include "loggers/Debug.h"

namespace RoadSprites {

bool Ensure(const std::string& name) {
    if (name.empty()) return false;
    Engine::SpriteRegistry& registry = Engine::SpriteRegistry::Instance();
    if (registry.Find(name)) return true;
    // Kept for the whole process: a PNG added after a failed request is not tried again until a
    // restart.
    static std::set<std::string> missing;
    if (missing.count(name)) return false;
    Engine::World* world = Engine::World::Current();
    const std::filesystem::path file =
        (world ? world->AssetsRoot() : std::filesystem::path("assets")) / "sprites" / (name + ".png");
    if (std::filesystem::exists(file) && registry.RegisterFile(name, file.string())) return true;
    missing.insert(name);
    Core::Loggers::Debug::LogError("[RoadSprites] no sprite \"" + name + "\": add " + file.string() +
                                   " (scripts/make-sprites.py writes the game's sprites)");
    return false;
}

}  // namespace RoadSprites
