// The same seed and the same script give the same run, frame for frame: bodies tumbling under
// physics, spawned by a timed sequence at random places, and a tween, hashed every frame.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "engine/time/Coroutine.h"
#include "engine/math/Random.h"
#include "engine/animation/Tween.h"
#include "engine/scene/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

using namespace Engine;

/// Drops a box at a random spot every few frames.
class Spawner : public Component {
public:
    // A box appears before each wait. Even if every wait took 7 frames, the 24 boxes would be out
    // after 168, well inside the 240 frames the test runs.
    Coroutine Run() {
        for (int i = 0; i < 24; ++i) {
            GameObject* box = GetWorld().CreateGameObject("box");
            // The braces make the three draws happen from left to right, so each coordinate takes
            // a fixed place in the random sequence.
            box->transform().SetPosition({Random::Range(-3.0f, 3.0f), Random::Range(2.0f, 6.0f), Random::Range(-3.0f, 3.0f)});
            box->transform().SetRotation(Euler(Random::Range(0.0f, 360.0f), Random::Range(0.0f, 360.0f), 0.0f));
            box->AddComponent<BoxCollider>()->SetSize({0.8f, 0.5f, 1.2f});
            auto* body = box->AddComponent<Rigidbody>();
            body->SetMass(Random::Range(1.0f, 20.0f));
            body->SetVelocity(Random::InsideUnitSphere() * 4.0f);
            // The pause is drawn as well, so the seed also decides in which frame later boxes
            // appear.
            co_await WaitForSeconds(Random::Range(0.02f, 0.1f));
        }
    }
};

uint64_t HashRun(uint64_t seed, int frames) {
    World world;
    auto settings = PhysicsSettings::Load(std::filesystem::path(ROADGAME_SOURCE_DIR) / "assets/Settings/Physics.json");
    // If no settings can be loaded, the defaults are used.
    world.AddSystem(std::make_unique<PhysicsWorld>(settings.value_or(PhysicsSettings{})));
    // Must come before StartCoroutine, because the spawner draws the numbers for its first box
    // during that call.
    Random::InitState(seed);

    GameObject* ground = world.CreateGameObject("ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    GameObject* mover = world.CreateGameObject("mover");
    Tween::Move(mover->transform(), {10, 0, 0}, 2.0f).SetEase(Ease::InOutSine);
    auto* spawner = world.CreateGameObject("spawner")->AddComponent<Spawner>();
    spawner->StartCoroutine(spawner->Run());

    // FNV-1a over the bits of every position and rotation, every frame.
    uint64_t hash = 1469598103934665603ull;
    // Takes the bits and not the value, lowest byte first, so even a difference in the last bit of
    // a float changes the input of the hash.
    auto mix = [&hash](float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            hash ^= (bits >> (8 * i)) & 0xFFu;
            hash *= 1099511628211ull;
        }
    };
    for (int frame = 0; frame < frames; ++frame) {
        world.Tick(1.0f / 60.0f);
        // The hash runs on from frame to frame and depends on the order in which objects are
        // visited, so that order has to repeat between runs too.
        world.ForEachObject([&](GameObject& object) {
            const Vector3 p = object.transform().Position();
            const Quaternion q = object.transform().Rotation();
            for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) mix(v);
        });
    }
    return hash;
}

}  // namespace

TEST(Determinism, SameSeedSameRunFrameForFrame) {
    // 240 frames are 4 s, which covers the whole 2 s tween and leaves the boxes time to fall.
    const uint64_t first = HashRun(1234, 240);
    const uint64_t second = HashRun(1234, 240);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, HashRun(4321, 240)) << "another seed gives another run, so the hash sees the bodies";
}
