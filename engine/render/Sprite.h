#pragma once
// A named image: a rectangle of a texture. Sprites are found by name in the SpriteRegistry;
// "money", "strawberry", "white", "circle" and "soft" are drawn by the engine itself.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/math/Math.h"
#include "engine/render/Texture.h"

namespace Engine {

struct Sprite {
    std::shared_ptr<Texture> texture;
    /// Texture coordinates of the rectangle (0..1, v = 0 at the top row).
    Vector2 uvMin{0.0f};
    Vector2 uvMax{1.0f};
    /// Width / height of the image.
    float aspect = 1.0f;
    /// Every pixel of the rectangle is opaque white: drawn as its tint alone, without reading
    /// the texture (cheaper for large panels and dimmed screens).
    bool solid = false;
};

class SpriteRegistry {
public:
    /// The process-wide registry, holding the built-in sprites from the start.
    static SpriteRegistry& Instance();

    /// Adds or replaces a sprite.
    void Register(const std::string& name, const Sprite& sprite);
    /// Loads a PNG as a sprite; false (after an error line) when the file can't be read.
    bool RegisterFile(const std::string& name, const std::string& path);
    /// The sprite, or nullptr when no sprite has that name. A name not registered yet is looked
    /// for once as sprites/<name>.png under the current world's assets folder and registered when
    /// that file exists (the game's own sprites live there).
    const Sprite* Find(std::string_view name) const;

private:
    SpriteRegistry();
    // Looked up by name without building a string (Find runs every frame for faces and icons).
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    mutable std::unordered_map<std::string, Sprite, NameHash, std::equal_to<>> sprites_;
    // Names already looked for on disk without a file.
    mutable std::unordered_set<std::string, NameHash, std::equal_to<>> missing_;
};

}  // namespace Engine
