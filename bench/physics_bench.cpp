// Cost of one physics step of a busy road: 60 traffic cars driven along a curved 3 km road mesh,
// 20 of them with a forward observer trigger, and 6 knocked-out cars tumbling on the road. One
// iteration is one engine frame of 0.02 s: the cars' FixedUpdate, the Bullet step, the pose
// write-back and the contact calls. Figures are microseconds per step.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/scene/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

using namespace Engine;

constexpr int TRAFFIC = 8;
constexpr int ROAD = 9;
constexpr int OFF_ROAD = 11;
constexpr float ROAD_LENGTH = 3000.0f;
constexpr float ROAD_WIDTH = 12.0f;
constexpr float STEP = 0.02f;

// The road's centre line: gentle curves, as a spline road has.
Vector3 CentreAt(float distance) {
    return {30.0f * std::sin(distance / 200.0f), 0.0f, distance};
}
Quaternion HeadingAt(float distance) {
    const Vector3 ahead = CentreAt(distance + 1.0f) - CentreAt(distance);
    return LookRotation(Normalized(ahead));
}

// Drives its car along the road like the game's cars: distance += speed × step, pose from the
// centre line plus the lane offset, moved with MovePosition / MoveRotation.
class RoadDriver : public Component {
public:
    float distance = 0.0f;
    float speed = 12.0f;
    float lane = 0.0f;
    Rigidbody* body = nullptr;

    void FixedUpdate() override {
        distance += speed * STEP;
        const bool wrap = distance > ROAD_LENGTH - 10.0f;
        if (wrap) distance = 10.0f;
        const Quaternion heading = HeadingAt(distance);
        const Vector3 position = CentreAt(distance) + heading * Vector3(lane, 0.7f, 0.0f);
        if (wrap) {
            transform().SetPositionAndRotation(position, heading);
        } else {
            body->MovePosition(position);
            body->MoveRotation(heading);
        }
    }
};

// Knocks the free cars again now and then, so they keep tumbling instead of sleeping.
class Knocker : public Component {
public:
    std::vector<Rigidbody*> bodies;
    int steps = 0;

    void FixedUpdate() override {
        ++steps;
        if (steps % 25 != 0) return;
        Rigidbody* body = bodies[static_cast<size_t>(steps / 25) % bodies.size()];
        body->SetVelocity({1.5f, 4.0f, 10.0f});
        body->SetAngularVelocity({2.0f, 1.0f, 3.0f});
    }
};

PhysicsSettings ProjectSettings() {
    const auto file = std::filesystem::path(__FILE__).parent_path().parent_path() / "assets/Settings/Physics.json";
    if (auto settings = PhysicsSettings::Load(file)) return *settings;
    return {};
}

struct RoadScene {
    World world;
    PhysicsWorld* physics = nullptr;

    explicit RoadScene(bool kinematicCars) {
        physics = world.AddSystem(std::make_unique<PhysicsWorld>(ProjectSettings()));

        // The road surface: 1 m rows of four triangle pairs across, 24,000 triangles.
        GameObject* road = world.CreateGameObject("Road");
        road->SetLayer(ROAD);
        std::vector<Vector3> vertices;
        std::vector<int> triangles;
        const int rows = static_cast<int>(ROAD_LENGTH);
        constexpr int columns = 4;
        for (int r = 0; r <= rows; ++r) {
            const float d = static_cast<float>(r);
            for (int c = 0; c <= columns; ++c) {
                const float across = -ROAD_WIDTH / 2 + ROAD_WIDTH * static_cast<float>(c) / columns;
                vertices.push_back(CentreAt(d) + HeadingAt(d) * Vector3(across, 0.0f, 0.0f));
            }
        }
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const int v = r * (columns + 1) + c;
                const int up = v + columns + 1;
                triangles.insert(triangles.end(), {v, up, v + 1, v + 1, up, up + 1});
            }
        }
        road->AddComponent<MeshCollider>()->SetMesh(std::move(vertices), std::move(triangles));

        // 60 traffic cars in three lanes, 20 with a forward observer.
        const float lanes[] = {-3.5f, 0.0f, 3.5f};
        for (int i = 0; i < 60; ++i) {
            GameObject* car = world.CreateGameObject("Traffic" + std::to_string(i));
            car->SetLayer(TRAFFIC);
            auto* driver = car->AddComponent<RoadDriver>();
            driver->lane = lanes[i % 3];
            driver->distance = 100.0f + 14.0f * static_cast<float>(i);
            driver->speed = 12.0f + static_cast<float>(i % 4);
            const Quaternion heading = HeadingAt(driver->distance);
            car->transform().SetPositionAndRotation(
                CentreAt(driver->distance) + heading * Vector3(driver->lane, 0.7f, 0.0f), heading);
            car->AddComponent<BoxCollider>()->SetSize({1.8f, 1.4f, 4.2f});
            auto* body = car->AddComponent<Rigidbody>();
            body->SetMass(1500);
            body->SetUseGravity(false);
            body->SetFreezeRotation(true);
            body->SetIsKinematic(kinematicCars);
            driver->body = body;
            if (i % 3 == 0) {
                GameObject* eye = world.CreateGameObject("Observer", &car->transform());
                eye->SetLayer(TRAFFIC);
                eye->transform().SetLocalPosition({0.0f, 0.0f, 6.0f});
                auto* volume = eye->AddComponent<BoxCollider>();
                volume->SetSize({1.5f, 1.0f, 6.0f});
                volume->SetIsTrigger(true);
            }
        }

        // Six knocked-out cars, free bodies on the road.
        auto* knocker = world.CreateGameObject("Knocker")->AddComponent<Knocker>();
        for (int i = 0; i < 6; ++i) {
            GameObject* wreck = world.CreateGameObject("Wreck" + std::to_string(i));
            wreck->SetLayer(OFF_ROAD);
            const float d = 150.0f + 60.0f * static_cast<float>(i);
            wreck->transform().SetPositionAndRotation(CentreAt(d) + Vector3(0.0f, 1.5f, 0.0f), HeadingAt(d));
            wreck->AddComponent<BoxCollider>()->SetSize({1.8f, 1.4f, 4.2f});
            auto* body = wreck->AddComponent<Rigidbody>();
            body->SetMass(1500);
            body->SetDrag(0.3f);
            body->SetAngularDrag(0.8f);
            knocker->bodies.push_back(body);
        }
        // Settle the start-up: first contacts, the wrecks' first landing.
        for (int i = 0; i < 50; ++i) world.Tick(STEP);
    }
};

void RunSteps(benchmark::State& state, bool kinematicCars) {
    RoadScene scene(kinematicCars);
    for (auto _ : state) scene.world.Tick(STEP);
}

/// Traffic as the game drives it: dynamic bodies without gravity, moved with MovePosition.
void BM_PhysicsStep_DrivenTraffic(benchmark::State& state) { RunSteps(state, false); }
BENCHMARK(BM_PhysicsStep_DrivenTraffic)->Unit(benchmark::kMicrosecond);

/// The same traffic as kinematic bodies.
void BM_PhysicsStep_KinematicTraffic(benchmark::State& state) { RunSteps(state, true); }
BENCHMARK(BM_PhysicsStep_KinematicTraffic)->Unit(benchmark::kMicrosecond);

}  // namespace
