/*
 * Paints five small images from distance formulas into one shared atlas and answers sprite lookups
 * by name. The constructor runs on the first Instance() call and maps each image's name to its
 * cell of the atlas. Find reads that map first, then tries the disk through the current world and
 * records the outcome, found or not, in mutable members, so even a const lookup can change the
 * registry.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/platform/Log.h"
#include "engine/scene/World.h"

namespace Engine {

namespace {

constexpr int kCell = 64;  // built-in sprites are 64 × 64 cells of one atlas

struct Rgba {
    float r, g, b, a;
};

// Straight-alpha blend: colours are weighted by their alpha and divided by the combined one. Alpha
// 0.5 over an opaque colour gives a = 1 and the plain average. The early return avoids dividing by
// zero when both are transparent.
Rgba Over(const Rgba& top, const Rgba& below) {
    const float a = top.a + below.a * (1.0f - top.a);
    if (a <= 0.0f) return {0, 0, 0, 0};
    auto mix = [&](float t, float b) { return (t * top.a + b * below.a * (1.0f - top.a)) / a; };
    return {mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b), a};
}

// Anti-aliased coverage of a shape given its signed distance in pixels (negative inside).
float Coverage(float distance) { return Mathf::Clamp01(0.5f - distance); }

template <class Shade>
void Paint(Texture& atlas, int cell, Shade&& shade) {
    for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
            // Pixel centre relative to the cell centre, y up, in pixels.
            const float px = static_cast<float>(x) + 0.5f - kCell * 0.5f;
            const float py = kCell * 0.5f - (static_cast<float>(y) + 0.5f);
            const Rgba c = shade(px, py);
            auto byte = [](float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
            atlas.SetPixel(cell * kCell + x, y, byte(c.r), byte(c.g), byte(c.b), byte(c.a));
        }
    }
}

Rgba Coin(float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    Rgba c{0, 0, 0, 0};
    c = Over({0.72f, 0.45f, 0.05f, Coverage(r - 30.0f)}, c);  // dark rim
    c = Over({1.0f, 0.80f, 0.15f, Coverage(r - 26.0f)}, c);   // face
    // Distance to a circle line, less half its width: a ring covering radii 17.5 to 20.5.
    c = Over({1.0f, 0.92f, 0.45f, Coverage(std::fabs(r - 19.0f) - 1.5f)}, c);
    // A bar across the middle and a highlight, so the coin reads at small sizes.
    const float bar = std::max(std::fabs(x) - 4.0f, std::fabs(y) - 12.0f);
    c = Over({0.80f, 0.52f, 0.05f, Coverage(bar)}, c);
    const float shine = std::sqrt((x + 10) * (x + 10) + (y - 12) * (y - 12));
    c = Over({1.0f, 1.0f, 0.9f, 0.6f * Coverage(shine - 4.0f)}, c);
    return c;
}

Rgba Strawberry(float x, float y) {
    // Body: a circle blended into a point at the bottom.
    const float cx = x, cy = y + 4.0f;
    const float round = std::sqrt(cx * cx + cy * cy) - 20.0f;
    const float point = std::fabs(cx) * 0.85f + (-cy) * 0.6f - 18.0f;
    // The larger distance keeps only what lies inside both shapes, which trims the circle's lower
    // flanks: at cx = 16, cy = -12 round is 0 but point is 2.8, so that pixel is outside.
    const float body = std::max(round, cy < 0 ? point : round);
    Rgba c{0, 0, 0, 0};
    c = Over({0.85f, 0.08f, 0.12f, Coverage(body)}, c);
    // Seeds.
    static constexpr float seeds[][2] = {{-9, 4}, {0, 8}, {9, 4}, {-5, -6}, {5, -6}, {0, -15}, {-12, -4}, {12, -4}};
    for (const auto& s : seeds) {
        const float d = std::sqrt((x - s[0]) * (x - s[0]) + (cy - s[1]) * (cy - s[1])) - 1.6f;
        c = Over({1.0f, 0.9f, 0.4f, Coverage(d) * (body < 0 ? 1.0f : 0.0f)}, c);
    }
    // Leaves on top and a stem.
    for (const float angle : {-0.9f, 0.0f, 0.9f}) {
        const float lx = x - std::sin(angle) * 9.0f, ly = y - 16.0f - std::cos(angle) * 4.0f;
        // The uneven weights flatten the circle into an ellipse, about 7.8 pixels to each side and
        // 3.9 up and down.
        const float d = std::sqrt(lx * lx * 0.5f + ly * ly * 2.0f) - 5.5f;
        c = Over({0.15f, 0.62f, 0.18f, Coverage(d)}, c);
    }
    const float stem = std::max(std::fabs(x) - 1.8f, std::fabs(y - 25.0f) - 5.0f);
    c = Over({0.1f, 0.45f, 0.12f, Coverage(stem)}, c);
    return c;
}

}  // namespace

SpriteRegistry& SpriteRegistry::Instance() {
    static SpriteRegistry registry;
    return registry;
}

SpriteRegistry::SpriteRegistry() {
    auto atlas = std::make_shared<Texture>(kCell * 5, kCell);
    Paint(*atlas, 0, [](float, float) { return Rgba{1, 1, 1, 1}; });
    Paint(*atlas, 1, [](float x, float y) { return Rgba{1, 1, 1, Coverage(std::sqrt(x * x + y * y) - 31.0f)}; });
    Paint(*atlas, 2, [](float x, float y) {
        const float r = std::sqrt(x * x + y * y) / 32.0f;
        const float a = Mathf::Clamp01(1.0f - r);
        // Smoothstep fade: halfway out a is 0.5 and so is the alpha; from 32 pixels on it is 0.
        return Rgba{1, 1, 1, a * a * (3.0f - 2.0f * a)};
    });
    Paint(*atlas, 3, Coin);
    Paint(*atlas, 4, Strawberry);
    // A name's position must match the cell number painted above, because i selects both.
    const char* names[] = {"white", "circle", "soft", "money", "strawberry"};
    for (int i = 0; i < 5; ++i) {
        Sprite sprite;
        sprite.texture = atlas;
        // Half-texel inset keeps linear filtering inside the cell.
        const float w = static_cast<float>(atlas->Width());
        sprite.uvMin = {(static_cast<float>(i * kCell) + 0.5f) / w, 0.5f / kCell};
        sprite.uvMax = {(static_cast<float>((i + 1) * kCell) - 0.5f) / w, 1.0f - 0.5f / kCell};
        sprite.solid = i == 0;
        sprites_[names[i]] = sprite;
    }
}

// Find consults the map before missing_, so a name that failed earlier is found once registered.
void SpriteRegistry::Register(const std::string& name, const Sprite& sprite) { sprites_[name] = sprite; }

bool SpriteRegistry::RegisterFile(const std::string& name, const std::string& path) {
    auto texture = Texture::Load(path);
    if (!texture) return false;
    Sprite sprite;
    sprite.texture = texture;
    sprite.aspect = static_cast<float>(texture->Width()) / static_cast<float>(std::max(texture->Height(), 1));
    sprites_[name] = sprite;
    return true;
}

const Sprite* SpriteRegistry::Find(std::string_view name) const {
    auto it = sprites_.find(name);
    if (it != sprites_.end()) return &it->second;
    World* world = World::Current();
    // With no current world the name isn't marked missing, so a later call can still try the disk.
    if (name.empty() || !world || missing_.find(name) != missing_.end()) return nullptr;
    std::string key(name);
    const std::filesystem::path file = world->AssetsRoot() / "sprites" / (key + ".png");
    std::error_code error;
    if (std::filesystem::is_regular_file(file, error)) {
        // A file that exists but can't be decoded also ends in missing_, so it isn't read again on
        // each call.
        if (auto texture = Texture::Load(file)) {
            Sprite sprite;
            sprite.texture = texture;
            sprite.aspect = static_cast<float>(texture->Width()) / static_cast<float>(std::max(texture->Height(), 1));
            // Returns the address of the stored copy, not of the local; unordered_map keeps
            // element addresses when it grows.
            return &(sprites_[key] = sprite);
        }
    }
    missing_.insert(std::move(key));
    return nullptr;
}

}  // namespace Engine
