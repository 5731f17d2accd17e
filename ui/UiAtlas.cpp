/*
 * Turns a JSON table of pixel rectangles into named sprites that share one texture. The table is
 * checked first, then the texture, and an entry of the wrong shape is counted and skipped without
 * failing the load.
 */
#include "ui/UiAtlas.h"

#include <set>
#include <string>

#include "engine/storage/JsonFile.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "loggers/Debug.h"

bool UiAtlas::Load(const std::filesystem::path& assetsRoot, const std::string& table) {
    // Filled only at the end of a successful load, so a failed table is tried again on the next
    // call. A table with some skipped entries still counts as loaded.
    static std::set<std::string> loaded;
    const std::filesystem::path file = assetsRoot / table;
    if (loaded.count(file.string())) return true;
    const auto json = Engine::ReadJsonFile(file, table);
    if (!json || !json->is_object() || !json->contains("sprites") || !(*json)["sprites"].is_object()) {
        Core::Loggers::Debug::LogError("UiAtlas: " + file.string() +
                                       " is missing or has no \"sprites\" table; run scripts/make-ui-atlas.py");
        return false;
    }
    const std::string textureName = json->value("texture", std::string("ui/atlas.png"));
    auto texture = Engine::Texture::Load(assetsRoot / textureName);
    // The size check also protects the divisions by width and height below.
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0) {
        Core::Loggers::Debug::LogError("UiAtlas: can't read " + (assetsRoot / textureName).string() +
                                       "; run scripts/make-ui-atlas.py");
        return false;
    }
    const float width = static_cast<float>(texture->Width()), height = static_cast<float>(texture->Height());
    int bad = 0;
    for (const auto& [name, rect] : (*json)["sprites"].items()) {
        if (!rect.is_array() || rect.size() != 4 || !rect[2].is_number() || rect[3].get<float>() <= 0.0f) {
            ++bad;
            continue;
        }
        const float x = rect[0].get<float>(), y = rect[1].get<float>(), w = rect[2].get<float>(), h = rect[3].get<float>();
        Engine::Sprite sprite;
        sprite.texture = texture;
        // Pixels become fractions of the texture: x = 64 and w = 128 in a texture 512 wide give u
        // from 0.125 to 0.375. With h = 64 the aspect is 2.
        sprite.uvMin = {x / width, y / height};
        sprite.uvMax = {(x + w) / width, (y + h) / height};
        sprite.aspect = w / h;
        Engine::SpriteRegistry::Instance().Register(name, sprite);
    }
    if (bad > 0) {
        Core::Loggers::Debug::LogError("UiAtlas: " + std::to_string(bad) + " entries of " + file.string() +
                                       " are not [x, y, w, h] and were skipped");
    }
    loaded.insert(file.string());
    return true;
}
