#pragma once
// The 32 physics layers: a name for each and a symmetric table of which layers collide. An
// object's layer (GameObject::Layer) picks its row; triggers see, and bodies touch, only objects
// whose layers collide with theirs.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine {

class PhysicsLayers {
public:
    static constexpr int COUNT = 32;
    /// Layer mask with every layer (the default of queries).
    static constexpr uint32_t ALL = 0xFFFFFFFFu;

    /// Layer 0 named "Default", the rest unnamed; every pair of layers collides.
    PhysicsLayers();

    /// Name of a layer ("" when unnamed or out of range).
    const std::string& LayerToName(int layer) const;
    /// Layer with that name, or -1 when none has it.
    int NameToLayer(std::string_view name) const;
    void SetName(int layer, std::string name);

    /// Whether objects on the two layers touch. Out-of-range layers never do.
    bool Collides(int a, int b) const;
    /// Sets one pair of the table (both directions).
    void SetCollision(int a, int b, bool collide);
    /// Every pair off; then SetCollision turns pairs on.
    void ClearCollisions();
    /// Bit i set when `layer` collides with layer i.
    uint32_t CollisionMask(int layer) const;

    /// Mask with the bits of the named layers; unknown names are reported and left out.
    uint32_t GetMask(std::initializer_list<std::string_view> names) const;
    /// Mask with the bit of one layer (0 for an out-of-range layer).
    static uint32_t MaskOf(int layer) { return layer >= 0 && layer < COUNT ? 1u << layer : 0u; }

private:
    std::array<std::string, COUNT> names_;
    std::array<uint32_t, COUNT> rows_;
};

}  // namespace Engine
