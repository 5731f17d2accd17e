// Scene and template files: parsing, building objects, filling their components' fields from
// untrusted JSON, and tearing the world down again. Templates named in the input resolve against
// the game's own assets folder.

#include "FuzzSupport.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/JsonFile.h"
#include "engine/scene/ObjectLoader.h"
#include "engine/scene/World.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<Engine::Json> json = Engine::ParseJson(FuzzSupport::Text(data, size), "fuzz.json");
    if (!json) return 0;
    Engine::World world;
    world.SetAssetsRoot(ROADGAME_SOURCE_DIR "/assets");
    Engine::ObjectLoader loader(world, "fuzz.json");
    // As the template library does: built roots join the inactive template scene.
    for (Engine::GameObject* root : loader.LoadAll(*json)) world.Attach(*root, world.TemplateScene());
    return 0;
}
