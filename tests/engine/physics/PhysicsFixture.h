#pragma once
// A world with the physics system and the project's layer settings, stepped one physics step per
// frame, and a component that records every contact and trigger call in order.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace PhysicsTest {

using namespace Engine;

// Layers of assets/Settings/Physics.json that the game uses.
inline constexpr int DEFAULT = 0;
inline constexpr int TRAFFIC = 8;
inline constexpr int ROAD = 9;
inline constexpr int PLAYER = 10;
inline constexpr int OFF_ROAD = 11;
inline constexpr int PICKUP = 12;
inline constexpr int POLICE = 14;

/// Car body extents used throughout: width, height, length in metres.
inline const Vector3 CAR_SIZE{1.8f, 1.4f, 4.2f};

/// Logs "<object>:<Hook>(<other object>)" for each physics call; `onCall` runs after logging.
class ContactRecorder : public Component {
public:
    std::vector<std::string>* log = nullptr;
    std::function<void(ContactRecorder&, const std::string& hook)> onCall;
    std::vector<Collision> enters;  // copies of the OnCollisionEnter data

    void OnCollisionEnter(const Collision& collision) override {
        enters.push_back(collision);
        Add("CollisionEnter", collision.collider);
    }
    void OnCollisionExit(const Collision& collision) override { Add("CollisionExit", collision.collider); }
    void OnTriggerEnter(Collider& other) override { Add("TriggerEnter", &other); }
    void OnTriggerExit(Collider& other) override { Add("TriggerExit", &other); }

private:
    void Add(const std::string& hook, Collider* other) {
        if (log) log->push_back(gameObject()->Name() + ":" + hook + "(" + (other ? other->gameObject()->Name() : "?") + ")");
        if (onCall) onCall(*this, hook);
    }
};

/// Moves its body along `path` (time since the first step → world position) with MovePosition.
class PathDriver : public Component {
public:
    std::function<Vector3(float)> path;
    float time = 0.0f;

    void FixedUpdate() override {
        time += 0.02f;
        if (path) gameObject()->GetComponent<Rigidbody>()->MovePosition(path(time));
    }
};

class PhysicsFixture : public ::testing::Test {
protected:
    static constexpr float STEP = 0.02f;

    PhysicsFixture() {
        std::optional<PhysicsSettings> settings =
            PhysicsSettings::Load(std::filesystem::path(ROADGAME_SOURCE_DIR) / "assets/Settings/Physics.json");
        EXPECT_TRUE(settings.has_value());
        physics = world.AddSystem(std::make_unique<PhysicsWorld>(settings.value_or(PhysicsSettings{})));
    }

    /// Frames of one physics step each.
    void Steps(int count) {
        for (int i = 0; i < count; ++i) world.Tick(STEP);
    }
    void Seconds(float seconds) { Steps(static_cast<int>(seconds / STEP + 0.5f)); }

    GameObject* Object(const std::string& name, const Vector3& position, int layer = DEFAULT) {
        GameObject* object = world.CreateGameObject(name);
        object->transform().SetPosition(position);
        object->SetLayer(layer);
        return object;
    }
    BoxCollider* AddBox(GameObject* object, const Vector3& size, bool trigger = false) {
        auto* box = object->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return box;
    }
    Rigidbody* AddBody(GameObject* object, float mass, bool gravity) {
        auto* body = object->AddComponent<Rigidbody>();
        body->SetMass(mass);
        body->SetUseGravity(gravity);
        return body;
    }
    ContactRecorder* Record(GameObject* object) {
        auto* recorder = object->AddComponent<ContactRecorder>();
        recorder->log = &log;
        return recorder;
    }
    /// A car-sized box body.
    GameObject* Car(const std::string& name, const Vector3& position, int layer, float mass, bool gravity) {
        GameObject* car = Object(name, position, layer);
        AddBox(car, CAR_SIZE);
        AddBody(car, mass, gravity);
        return car;
    }
    /// A flat triangle strip along +z from z0 to z1, `width` wide at height y (two triangles per
    /// `segment` metres), optionally with gentle waves of `waveHeight`.
    GameObject* Road(const std::string& name, float z0, float z1, float width, float segment = 2.0f,
                     float y = 0.0f, float waveHeight = 0.0f) {
        GameObject* road = Object(name, Vector3(0.0f), ROAD);
        std::vector<Vector3> vertices;
        std::vector<int> triangles;
        const int count = static_cast<int>((z1 - z0) / segment + 0.5f);
        for (int i = 0; i <= count; ++i) {
            const float z = z0 + static_cast<float>(i) * segment;
            const float h = y + waveHeight * std::sin(z * 0.37f);
            vertices.emplace_back(-width * 0.5f, h, z);
            vertices.emplace_back(width * 0.5f, h, z);
        }
        for (int i = 0; i < count; ++i) {
            const int v = 2 * i;
            triangles.insert(triangles.end(), {v, v + 2, v + 1, v + 1, v + 2, v + 3});
        }
        road->AddComponent<MeshCollider>()->SetMesh(std::move(vertices), std::move(triangles));
        return road;
    }

    std::vector<std::string> TakeLog() {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }

    std::vector<std::string> log;  // before the world: teardown may still reach the recorders
    World world;
    PhysicsWorld* physics = nullptr;
};

}  // namespace PhysicsTest
