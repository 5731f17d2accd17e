#pragma once
// World-wide physics values: gravity, when a resting body falls asleep, and the layers. Loaded
// from the settings asset "Settings/Physics" (assets/Settings/Physics.json):
//
//   { "gravity": [0, -9.81, 0],
//     "sleepLinearVelocity": 1.5, "sleepAngularVelocity": 1.5,
//     "layers": ["Default", "TransparentFX", "Ignore Raycast", "", ...],      // index = layer
//     "collisions": [["Default", "Default"], ["Traffic", "Player"], ...] }     // pairs that touch
//
// Layers not named in "layers" are unnamed; pairs not listed in "collisions" do not collide.
// Without a "collisions" list every pair collides.

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/math/Math.h"
#include "engine/physics/PhysicsLayers.h"

namespace Engine {

struct PhysicsSettings {
    /// Asset path of the settings file, relative to the assets folder.
    static constexpr const char* ASSET_PATH = "Settings/Physics";

    /// Acceleration of bodies that use gravity, m/s².
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    /// A free body slower than both of these (m/s and rad/s) for half a second falls asleep, which
    /// is what Rigidbody::IsSleeping reports. Tuned so that a knocked-out car on the road comes to
    /// rest within a few seconds.
    float sleepLinearVelocity = 1.5f;
    float sleepAngularVelocity = 1.5f;
    PhysicsLayers layers;

    /// Values from a parsed settings file; faults are logged one line each (naming `label` and the
    /// field) and leave the default in place. `errorCount` (if given) receives their number.
    static PhysicsSettings FromJson(const nlohmann::json& file, const std::string& label, int* errorCount = nullptr);
    /// Reads a settings file; nothing (after an error line naming the file) when it can't be read.
    static std::optional<PhysicsSettings> Load(const std::filesystem::path& file);
};

}  // namespace Engine
