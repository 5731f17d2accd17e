/*
 * Keeps 32 layer names and one 32-bit row per layer, where bit b of row a says that a and b
 * collide. SetCollision writes both rows of a pair, so the table stays symmetric and Collides may
 * read just one. Layer numbers are range-checked before they index an array or shift a bit.
 */
#include "engine/physics/PhysicsLayers.h"

#include "engine/platform/Log.h"

namespace Engine {
namespace {
bool InRange(int layer) { return layer >= 0 && layer < PhysicsLayers::COUNT; }
// LayerToName returns a reference, so its fallback must outlive the call.
const std::string kNoName;
}  // namespace

PhysicsLayers::PhysicsLayers() {
    names_[0] = "Default";
    rows_.fill(ALL);
}

const std::string& PhysicsLayers::LayerToName(int layer) const { return InRange(layer) ? names_[layer] : kNoName; }

int PhysicsLayers::NameToLayer(std::string_view name) const {
    // Unnamed layers hold empty strings, so an empty name would match the first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < COUNT; ++i) {
        if (names_[i] == name) return i;
    }
    return -1;
}

void PhysicsLayers::SetName(int layer, std::string name) {
    if (!InRange(layer)) {
        Log::Error("PhysicsLayers: layer " + std::to_string(layer) + " is outside 0..31");
        return;
    }
    names_[layer] = std::move(name);
}

bool PhysicsLayers::Collides(int a, int b) const {
    return InRange(a) && InRange(b) && (rows_[a] & (1u << b)) != 0;
}

void PhysicsLayers::SetCollision(int a, int b, bool collide) {
    if (!InRange(a) || !InRange(b)) {
        Log::Error("PhysicsLayers: layer pair " + std::to_string(a) + ", " + std::to_string(b) +
                   " is outside 0..31");
        return;
    }
    // Pair 1, 3 uses bit 3 (value 8) of row 1 and bit 1 (value 2) of row 3.
    if (collide) {
        rows_[a] |= 1u << b;
        rows_[b] |= 1u << a;
    } else {
        rows_[a] &= ~(1u << b);
        rows_[b] &= ~(1u << a);
    }
}

void PhysicsLayers::ClearCollisions() { rows_.fill(0u); }

uint32_t PhysicsLayers::CollisionMask(int layer) const { return InRange(layer) ? rows_[layer] : 0u; }

uint32_t PhysicsLayers::GetMask(std::initializer_list<std::string_view> names) const {
    uint32_t mask = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        if (layer < 0) {
            Log::Error("PhysicsLayers::GetMask: no layer is named \"" + std::string(name) +
                       "\"; name it in Settings/Physics.json");
            continue;
        }
        // Names on layers 2 and 5 give 4 | 32 = 36.
        mask |= 1u << layer;
    }
    return mask;
}

}  // namespace Engine
