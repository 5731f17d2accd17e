/*
 * Turns a parsed JSON settings file into PhysicsSettings. The fields are first read into a plain
 * struct through a FieldVisitor, then checked and copied group by group, so a value that fails its
 * check leaves the default in the result. Layer names go in before the collision pairs, because
 * the pairs are looked up by name. Errors are counted in one ReadContext, whose location is set
 * just before an error and cleared after it, so that it doesn't stick to the next one.
 */
#include "engine/physics/PhysicsSettings.h"

#include <array>
#include <vector>

#include "engine/storage/JsonFile.h"
#include "engine/reflection/Reflection.h"

namespace Engine {
namespace {

// The file's shape, read through the common field visitor so that faults are reported alike.
struct SettingsFile {
    // The same starting values as in PhysicsSettings, since the result's gravity is overwritten
    // from here whether or not the file named it.
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    float sleepLinearVelocity = 1.5f;
    float sleepAngularVelocity = 1.5f;
    std::vector<std::string> layers;
    std::vector<std::array<std::string, 2>> collisions;

    void Reflect(FieldVisitor& v) {
        v("gravity", gravity);
        v("sleepLinearVelocity", sleepLinearVelocity);
        v("sleepAngularVelocity", sleepAngularVelocity);
        v("layers", layers);
        v("collisions", collisions);
    }
};

}  // namespace

PhysicsSettings PhysicsSettings::FromJson(const nlohmann::json& file, const std::string& label, int* errorCount) {
    ReadContext context;
    context.file = label;
    SettingsFile data;
    PhysicsSettings settings;
    if (!file.is_object()) {
        context.Error("expected an object with \"layers\" and \"collisions\"");
        if (errorCount) *errorCount = context.errorCount;
        return settings;
    }
    FieldVisitor reader = FieldVisitor::Reader(file, context);
    data.Reflect(reader);
    reader.Finish();

    settings.gravity = data.gravity;
    // One negative value rejects both: with 2 and -1 in the file, both thresholds stay at 1.5.
    if (data.sleepLinearVelocity < 0.0f || data.sleepAngularVelocity < 0.0f) {
        context.location = {"sleepLinearVelocity"};
        context.Error("sleep velocities must be 0 or more; keeping 1.5");
        context.location.clear();
    } else {
        settings.sleepLinearVelocity = data.sleepLinearVelocity;
        settings.sleepAngularVelocity = data.sleepAngularVelocity;
    }

    if (data.layers.size() > static_cast<size_t>(PhysicsLayers::COUNT)) {
        context.location = {"layers"};
        context.Error("lists " + std::to_string(data.layers.size()) + " names; only 32 layers exist");
        context.location.clear();
    }
    for (size_t i = 0; i < data.layers.size() && i < static_cast<size_t>(PhysicsLayers::COUNT); ++i) {
        const std::string& name = data.layers[i];
        // Compares with the names set by earlier turns: when "Car" stands at 2 and again at 5,
        // layer 2 keeps it and entry 5 is skipped. Empty names mark unnamed layers and may repeat.
        if (!name.empty() && settings.layers.NameToLayer(name) >= 0 &&
            settings.layers.NameToLayer(name) != static_cast<int>(i)) {
            context.location = {"layers", "[" + std::to_string(i) + "]"};
            context.Error("name \"" + name + "\" is used twice; give each layer its own name");
            context.location.clear();
            continue;
        }
        settings.layers.SetName(static_cast<int>(i), name);
    }

    // Tells a missing list from an empty one: without the key the table keeps the pairs it started
    // with, with an empty list it is cleared.
    if (file.contains("collisions")) {
        settings.layers.ClearCollisions();
        for (size_t i = 0; i < data.collisions.size(); ++i) {
            const auto& pair = data.collisions[i];
            const int a = settings.layers.NameToLayer(pair[0]);
            const int b = settings.layers.NameToLayer(pair[1]);
            if (a < 0 || b < 0) {
                context.location = {"collisions", "[" + std::to_string(i) + "]"};
                context.Error("no layer is named \"" + (a < 0 ? pair[0] : pair[1]) + "\"; name it in \"layers\"");
                context.location.clear();
                continue;
            }
            settings.layers.SetCollision(a, b, true);
        }
    }
    if (errorCount) *errorCount = context.errorCount;
    return settings;
}

std::optional<PhysicsSettings> PhysicsSettings::Load(const std::filesystem::path& file) {
    const std::string label = file.string();
    const std::optional<nlohmann::json> json = ReadJsonFile(file, label);
    if (!json) return std::nullopt;
    return FromJson(*json, label);
}

}  // namespace Engine
