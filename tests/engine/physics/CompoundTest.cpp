// Bodies made of several colliders, colliders that change at run time, and a determinism check.

#include <cstring>

#include "PhysicsFixture.h"
#include "engine/physics/CapsuleCollider.h"

namespace PhysicsTest {
namespace {

class CompoundTest : public PhysicsFixture {};

// A car of a body box and a cabin box on a child: one body, its centre of mass between the two
// by volume, each contact naming the collider that touched.
TEST_F(CompoundTest, CarOfSeveralCollidersIsOneBody) {
    Road("Road", -20.0f, 20.0f, 12.0f);
    GameObject* car = Object("Car", {0.0f, 0.3f, 0.0f}, OFF_ROAD);
    BoxCollider* chassis = AddBox(car, {2.0f, 0.5f, 4.0f});
    chassis->SetCenter({0.0f, 0.25f, 0.0f});
    GameObject* cabin = world.CreateGameObject("Cabin", &car->transform());
    cabin->SetLayer(OFF_ROAD);
    cabin->transform().SetLocalPosition({0.0f, 0.75f, -1.0f});
    BoxCollider* roof = AddBox(cabin, {2.0f, 0.5f, 2.0f});
    Rigidbody* body = AddBody(car, 1200, true);
    Record(car);
    Steps(1);
    EXPECT_EQ(chassis->AttachedRigidbody(), body);
    EXPECT_EQ(roof->AttachedRigidbody(), body);
    // Volumes 2 and 1 m³: the centre lies a third of the way from the chassis to the cabin.
    const Vector3 center = body->WorldCenterOfMass() - car->transform().Position();
    EXPECT_NEAR(center.y, (0.25f * 2.0f + 0.75f * 1.0f) / 3.0f, 0.02f);
    EXPECT_NEAR(center.z, -1.0f / 3.0f, 0.02f);
    Seconds(2.0f);
    EXPECT_TRUE(body->IsSleeping());
    EXPECT_NEAR(car->transform().Position().y, 0.0f, 0.02f) << "rests on the chassis";
    EXPECT_NEAR(cabin->transform().Position().y, 0.75f, 0.02f) << "the cabin moves with it";

    // A crate dropped on the cabin roof: the contact names the roof.
    GameObject* crate = Object("Crate", {0.0f, 2.5f, -1.0f}, OFF_ROAD);
    AddBox(crate, Vector3(0.5f));
    AddBody(crate, 5, true);
    Seconds(1.0f);
    auto& enters = car->GetComponent<ContactRecorder>()->enters;
    ASSERT_FALSE(enters.empty());
    EXPECT_EQ(enters.back().collider, crate->GetComponent<BoxCollider>());
    EXPECT_EQ(enters.back().thisCollider, roof);
    EXPECT_NEAR(crate->transform().Position().y, 1.25f, 0.05f);
}

// A collider added to, or removed from, a moving body changes its shape from the next step; the
// body keeps its velocity.
TEST_F(CompoundTest, CollidersJoinAndLeaveAMovingBody) {
    GameObject* car = Object("Car", {0.0f, 0.0f, 0.0f}, OFF_ROAD);
    Rigidbody* body = AddBody(car, 100, false);
    body->SetVelocity({0.0f, 0.0f, 5.0f});
    Steps(1);
    const uint32_t cars = PhysicsLayers::MaskOf(OFF_ROAD);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0.0f, 0.0f, -10.0f}, Forward(), hit, 100.0f, cars)) << "no collider yet";
    GameObject* nose = world.CreateGameObject("Nose", &car->transform());
    nose->transform().SetLocalPosition({0.0f, 0.0f, 2.0f});
    auto* sphere = nose->AddComponent<SphereCollider>();
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, -10.0f}, Forward(), hit, 100.0f, cars));
    EXPECT_EQ(hit.collider, sphere);
    EXPECT_NEAR(hit.point.z, car->transform().Position().z + 1.5f, 1e-3f);
    EXPECT_NEAR(body->Velocity().z, 5.0f, 1e-4f);

    sphere->SetRadius(1.0f);
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, -10.0f}, Forward(), hit, 100.0f, cars));
    EXPECT_NEAR(hit.point.z, car->transform().Position().z + 1.0f, 1e-3f);

    sphere->SetEnabled(false);
    Steps(1);
    EXPECT_FALSE(Physics::Raycast({0.0f, 0.0f, -10.0f}, Forward(), hit, 100.0f, cars));
    EXPECT_NEAR(body->Velocity().z, 5.0f, 1e-4f);
}

// A scaled object scales its colliders.
TEST_F(CompoundTest, ObjectScaleScalesTheShapes) {
    GameObject* big = Object("Big", {0.0f, 0.0f, 10.0f});
    big->transform().SetLocalScale({2.0f, 2.0f, 3.0f});
    AddBox(big, Vector3(1.0f));
    GameObject* pill = Object("Pill", {5.0f, 0.0f, 10.0f});
    pill->transform().SetLocalScale({1.0f, 2.0f, 1.0f});
    pill->AddComponent<CapsuleCollider>();  // 2 m tall, scaled to 4
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, 0.0f}, Forward(), hit));
    EXPECT_NEAR(hit.distance, 10.0f - 1.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({5.0f, 10.0f, 10.0f}, -Up(), hit));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
}

// The same scripted run twice gives the same poses and calls, step for step.
TEST_F(CompoundTest, ScriptedRunIsDeterministic) {
    auto run = [](std::vector<std::string>& calls) {
        World local;
        std::optional<PhysicsSettings> settings =
            PhysicsSettings::Load(std::filesystem::path(ROADGAME_SOURCE_DIR) / "assets/Settings/Physics.json");
        local.AddSystem(std::make_unique<PhysicsWorld>(*settings));
        GameObject* road = local.CreateGameObject("Road");
        road->SetLayer(ROAD);
        std::vector<Vector3> corners;
        for (int i = 0; i < 40; ++i) {
            const float z0 = 2.0f * static_cast<float>(i);
            corners.insert(corners.end(), {{-6, 0, z0}, {-6, 0, z0 + 2}, {6, 0, z0}, {6, 0, z0}, {-6, 0, z0 + 2}, {6, 0, z0 + 2}});
        }
        road->AddComponent<MeshCollider>()->SetTriangleList(corners);
        std::vector<Rigidbody*> bodies;
        for (int i = 0; i < 8; ++i) {
            GameObject* o = local.CreateGameObject("Box" + std::to_string(i));
            o->SetLayer(OFF_ROAD);
            o->transform().SetPosition({0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i), 10.0f});
            o->transform().SetRotation(Euler(7.0f * static_cast<float>(i), 11.0f * static_cast<float>(i), 0.0f));
            o->AddComponent<BoxCollider>();
            auto* body = o->AddComponent<Rigidbody>();
            body->SetVelocity({0.0f, 0.0f, static_cast<float>(i)});
            o->AddComponent<ContactRecorder>()->log = &calls;
            bodies.push_back(body);
        }
        std::vector<float> poses;
        for (int step = 0; step < 150; ++step) {
            local.Tick(0.02f);
            for (Rigidbody* body : bodies) {
                const Vector3 p = body->transform().Position();
                const Quaternion q = body->transform().Rotation();
                poses.insert(poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
            }
        }
        return poses;
    };
    std::vector<std::string> first;
    std::vector<std::string> second;
    const std::vector<float> a = run(first);
    const std::vector<float> b = run(second);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    EXPECT_EQ(first, second);
    EXPECT_GT(first.size(), 8u);
}

}  // namespace
}  // namespace PhysicsTest
