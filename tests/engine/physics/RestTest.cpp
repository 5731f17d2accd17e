// A knocked-out car, a free body, comes to rest on the triangle-mesh road and reports it.

#include "PhysicsFixture.h"

namespace PhysicsTest {
namespace {

class RestTest : public PhysicsFixture {};

struct DropCase {
    float speed;         // forward, m/s
    Vector3 tilt;        // Euler degrees at the drop
    Vector3 spin;        // rad/s
    float sideways;      // m/s
};

// With the car's drag (0.3 linear, 0.8 angular) and the project's sleep thresholds, a car thrown
// onto the road at traffic and player speeds is at rest within 4 s, and stays so.
TEST_F(RestTest, KnockedOutCarComesToRestWithinFourSeconds) {
    const DropCase cases[] = {
        {8.0f, {0, 0, 0}, {0, 0, 0}, 0.0f},       {12.0f, {3, 7, 5}, {0.3f, 1.0f, 3.0f}, 2.4f},
        {16.0f, {6, 14, 10}, {0.6f, 0, 0}, 0.0f}, {20.0f, {9, 21, 15}, {0, 1.0f, 3.0f}, 4.0f},
        {25.0f, {0, 30, 0}, {1.0f, 2.0f, 0}, 0.0f},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed));
        std::vector<std::string> calls;
        World local;
        local.AddSystem(std::make_unique<PhysicsWorld>(physics->Settings()));
        GameObject* road = local.CreateGameObject("Road");
        road->SetLayer(ROAD);
        std::vector<Vector3> vertices;
        std::vector<int> triangles;
        for (int i = 0; i <= 100; ++i) {
            const float z = -10.0f + 2.0f * static_cast<float>(i);
            const float h = 0.05f * std::sin(z * 0.37f);  // a slightly uneven surface
            vertices.emplace_back(-6.0f, h, z);
            vertices.emplace_back(6.0f, h, z);
        }
        for (int i = 0; i < 100; ++i) triangles.insert(triangles.end(), {2 * i, 2 * i + 2, 2 * i + 1, 2 * i + 1, 2 * i + 2, 2 * i + 3});
        road->AddComponent<MeshCollider>()->SetMesh(vertices, triangles);

        GameObject* car = local.CreateGameObject("Car");
        car->SetLayer(OFF_ROAD);
        car->transform().SetPosition({0.0f, 1.2f, 0.0f});
        car->transform().SetRotation(Euler(c.tilt));
        car->AddComponent<BoxCollider>()->SetSize(CAR_SIZE);
        auto* body = car->AddComponent<Rigidbody>();
        body->SetMass(1500);
        body->SetDrag(0.3f);
        body->SetAngularDrag(0.8f);
        body->SetVelocity({c.sideways, 3.0f, c.speed});
        body->SetAngularVelocity(c.spin);

        int steps = 0;
        while (steps < 200 && !body->IsSleeping()) {
            local.Tick(STEP);
            ++steps;
            if (steps == 25) {
                EXPECT_FALSE(body->IsSleeping()) << "moving at 0.5 s";
            }
        }
        EXPECT_TRUE(body->IsSleeping()) << "still moving after 4 s";
        const Vector3 restedAt = car->transform().Position();
        EXPECT_LT(std::fabs(restedAt.x), 6.0f) << "left the road";
        // Lying on the road (on its wheels or its side): its lowest corner touches the surface.
        float lowest = restedAt.y;
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 offset((corner & 1 ? 0.5f : -0.5f) * CAR_SIZE.x, (corner & 2 ? 0.5f : -0.5f) * CAR_SIZE.y,
                                 (corner & 4 ? 0.5f : -0.5f) * CAR_SIZE.z);
            lowest = std::min(lowest, (car->transform().TransformPoint(offset)).y);
        }
        EXPECT_NEAR(lowest, 0.0f, 0.1f) << "not lying on the road";
        EXPECT_GT(restedAt.z, c.speed * 0.5f) << "did not slide";
        for (int i = 0; i < 100; ++i) local.Tick(STEP);
        EXPECT_TRUE(body->IsSleeping());
        EXPECT_EQ(car->transform().Position(), restedAt);
    }
}

// A body sliding along the road keeps one contact with it: no exit and enter at each triangle
// edge or at each resting jitter.
TEST_F(RestTest, SlidingBodyKeepsOneContactWithTheRoad) {
    GameObject* road = Road("Road", -10.0f, 60.0f, 12.0f, 1.0f);
    road->GetComponent<MeshCollider>()->SetMaterial({0.0f, 0.0f});
    GameObject* sled = Object("Sled", {0.0f, 0.5f, 0.0f}, OFF_ROAD);
    AddBox(sled, Vector3(1.0f))->SetMaterial({0.0f, 0.0f});
    Rigidbody* body = AddBody(sled, 200, true);
    body->SetFreezeRotation(true);
    body->SetVelocity({0.0f, 0.0f, 4.0f});
    Record(sled);
    Seconds(5.0f);
    EXPECT_GT(sled->transform().Position().z, 15.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"Sled:CollisionEnter(Road)"}));
}

TEST_F(RestTest, SleepEndsWhenSomethingWakesTheBody) {
    Road("Road", -10.0f, 10.0f, 10.0f);
    GameObject* crate = Object("Crate", {0.0f, 0.5f, 0.0f}, OFF_ROAD);
    AddBox(crate, Vector3(1.0f));
    Rigidbody* body = AddBody(crate, 10, true);
    Seconds(1.5f);
    ASSERT_TRUE(body->IsSleeping());
    body->SetVelocity({0.0f, 0.0f, 4.0f});
    EXPECT_FALSE(body->IsSleeping());
    Steps(5);
    EXPECT_FALSE(body->IsSleeping());
    EXPECT_GT(crate->transform().Position().z, 0.2f);
    Seconds(2.0f);
    EXPECT_TRUE(body->IsSleeping());
    body->WakeUp();
    EXPECT_FALSE(body->IsSleeping());
    body->Sleep();
    EXPECT_TRUE(body->IsSleeping());
}

// Driven and kinematic bodies never count as resting, and a body with gravity off floats on.
TEST_F(RestTest, DrivenAndKinematicBodiesNeverSleep) {
    GameObject* driven = Car("Driven", {0.0f, 0.7f, 0.0f}, TRAFFIC, 1500, false);
    driven->AddComponent<PathDriver>()->path = [](float) { return Vector3(0.0f, 0.7f, 0.0f); };
    GameObject* kinematic = Car("Kinematic", {5.0f, 0.7f, 0.0f}, TRAFFIC, 1500, false);
    kinematic->GetComponent<Rigidbody>()->SetIsKinematic(true);
    Seconds(3.0f);
    EXPECT_FALSE(driven->GetComponent<Rigidbody>()->IsSleeping());
    EXPECT_FALSE(kinematic->GetComponent<Rigidbody>()->IsSleeping());
    // No longer driven: it rests where it was left.
    driven->GetComponent<PathDriver>()->SetEnabled(false);
    Seconds(1.0f);
    EXPECT_TRUE(driven->GetComponent<Rigidbody>()->IsSleeping());
}

}  // namespace
}  // namespace PhysicsTest
