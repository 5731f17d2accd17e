// Contact enter and exit calls between bodies the game drives along the road.

#include <cmath>

#include "PhysicsFixture.h"

namespace PhysicsTest {
namespace {

struct DriveCase {
    float massA;
    float massB;
    float overlap;  // metres the rear car's nose goes into the front car
    bool kinematic;
};

std::string Name(const DriveCase& c) {
    return std::to_string(static_cast<int>(c.massA)) + "/" + std::to_string(static_cast<int>(c.massB)) +
           " kg, overlap " + std::to_string(c.overlap) + (c.kinematic ? ", kinematic" : ", driven");
}

class ContactTest : public PhysicsFixture {};

// Car A drives into car B (which holds its place on the road), stays there half a second, then
// backs off; B is driven too. Each touch is one enter and, once apart, one exit, on both sides.
TEST_F(ContactTest, DrivenCarsTouchOnceAndPartOnce) {
    const DriveCase cases[] = {
        {1500, 1500, 0.0f, false},  {1500, 1500, 0.05f, false}, {1500, 1500, 0.3f, false},
        {50, 8000, 0.05f, false},   {8000, 50, 0.3f, false},    {50, 50, 0.3f, false},
        {8000, 8000, 1.0f, false},  {1500, 1500, 0.05f, true},  {50, 8000, 0.3f, true},
    };
    for (const DriveCase& c : cases) {
        SCOPED_TRACE(Name(c));
        std::vector<std::string> calls;
        World local;
        local.AddSystem(std::make_unique<PhysicsWorld>(physics->Settings()));
        auto makeCar = [&](const std::string& name, float z, int layer, float mass) {
            GameObject* car = local.CreateGameObject(name);
            car->transform().SetPosition({0.0f, 0.7f, z});
            car->SetLayer(layer);
            car->AddComponent<BoxCollider>()->SetSize(CAR_SIZE);
            auto* body = car->AddComponent<Rigidbody>();
            body->SetMass(mass);
            body->SetUseGravity(false);
            body->SetFreezeRotation(true);
            body->SetIsKinematic(c.kinematic);
            car->AddComponent<ContactRecorder>()->log = &calls;
            return car;
        };
        GameObject* a = makeCar("A", 0.0f, PLAYER, c.massA);
        GameObject* b = makeCar("B", 20.0f, TRAFFIC, c.massB);
        // A: 1 s at rest, then forward at 10 m/s to the overlap, 0.5 s there, back at 10 m/s.
        const float contactZ = 20.0f - CAR_SIZE.z + c.overlap;
        const float approach = contactZ / 10.0f;
        auto pathA = [=](float t) {
            float z = 0.0f;
            if (t <= 1.0f) z = 0.0f;
            else if (t <= 1.0f + approach) z = (t - 1.0f) * 10.0f;
            else if (t <= 1.5f + approach) z = contactZ;
            else z = std::max(0.0f, contactZ - (t - 1.5f - approach) * 10.0f);
            return Vector3(0.0f, 0.7f, z);
        };
        a->AddComponent<PathDriver>()->path = pathA;
        b->AddComponent<PathDriver>()->path = [](float) { return Vector3(0.0f, 0.7f, 20.0f); };

        for (int i = 0; i < 300; ++i) local.Tick(STEP);
        EXPECT_EQ(calls, (std::vector<std::string>{"A:CollisionEnter(B)", "B:CollisionEnter(A)", "A:CollisionExit(B)",
                                                   "B:CollisionExit(A)"}));
        // The game's poses stay the truth for driven bodies: nothing was pushed away.
        EXPECT_FLOAT_EQ(b->transform().Position().z, 20.0f);
        EXPECT_NEAR(a->transform().Position().z, 0.0f, 1e-4f);
        EXPECT_NEAR(a->transform().Position().x, 0.0f, 1e-4f);
        EXPECT_NEAR(b->transform().Position().x, 0.0f, 1e-4f);
    }
}

TEST_F(ContactTest, EnterCarriesContactPointsAndRelativeVelocity) {
    GameObject* a = Car("A", {0.0f, 0.7f, 0.0f}, PLAYER, 1500, false);
    GameObject* b = Car("B", {0.0f, 0.7f, 10.0f}, TRAFFIC, 1500, false);
    auto* recorderA = Record(a);
    auto* recorderB = Record(b);
    a->AddComponent<PathDriver>()->path = [](float t) { return Vector3(0.0f, 0.7f, 8.0f * t); };
    b->AddComponent<PathDriver>()->path = [](float) { return Vector3(0.0f, 0.7f, 10.0f); };
    Seconds(1.0f);

    ASSERT_EQ(recorderA->enters.size(), 1u);
    ASSERT_EQ(recorderB->enters.size(), 1u);
    const Collision& seenByA = recorderA->enters[0];
    EXPECT_EQ(seenByA.collider, b->GetComponent<BoxCollider>());
    EXPECT_EQ(seenByA.thisCollider, a->GetComponent<BoxCollider>());
    EXPECT_EQ(seenByA.rigidbody, b->GetComponent<Rigidbody>());
    EXPECT_EQ(seenByA.gameObject(), b);
    ASSERT_FALSE(seenByA.contacts.empty());
    for (const ContactPoint& p : seenByA.contacts) {
        // On A's nose (z = 10 - 4.2 = 5.8), pushing A back.
        EXPECT_NEAR(p.point.z, 10.0f - CAR_SIZE.z / 2.0f, 0.2f);
        EXPECT_NEAR(p.normal.z, -1.0f, 1e-3f);
        EXPECT_LE(p.separation, 0.01f);
        EXPECT_EQ(p.otherCollider, b->GetComponent<BoxCollider>());
    }
    // B stands, A comes at 8 m/s: B's velocity minus A's.
    EXPECT_NEAR(seenByA.relativeVelocity.z, -8.0f, 1e-3f);
    EXPECT_NEAR(recorderB->enters[0].relativeVelocity.z, 8.0f, 1e-3f);
    EXPECT_NEAR(recorderB->enters[0].contacts[0].normal.z, 1.0f, 1e-3f);
    EXPECT_LT(seenByA.impulse.z, 0.0f);
    EXPECT_NEAR(recorderB->enters[0].impulse.z, -seenByA.impulse.z, 1e-2f);
}

// A teleport far away (a car put back into the pool) ends the contact after the next step.
TEST_F(ContactTest, TeleportAwayEndsContactNextStep) {
    GameObject* a = Car("A", {0.0f, 0.7f, 0.0f}, PLAYER, 1500, false);
    GameObject* b = Car("B", {0.0f, 0.7f, 4.0f}, TRAFFIC, 1500, false);
    Record(a);
    Record(b);
    Steps(2);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"A:CollisionEnter(B)", "B:CollisionEnter(A)"}));
    b->transform().SetPosition({0.0f, 0.7f, 104.0f});
    Steps(1);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"A:CollisionExit(B)", "B:CollisionExit(A)"}));
    Steps(10);
    EXPECT_TRUE(log.empty());
    EXPECT_FLOAT_EQ(b->transform().Position().z, 104.0f);
}

// A driven car pushes a free body it meets instead of passing through it.
TEST_F(ContactTest, DrivenCarPushesFreeBody) {
    GameObject* car = Car("Car", {0.0f, 0.7f, 0.0f}, PLAYER, 1500, false);
    car->GetComponent<Rigidbody>()->SetFreezeRotation(true);
    car->AddComponent<PathDriver>()->path = [](float t) { return Vector3(0.0f, 0.7f, 16.0f * t); };
    GameObject* crate = Object("Crate", {0.0f, 0.7f, 10.0f}, OFF_ROAD);
    AddBox(crate, Vector3(1.0f));
    AddBody(crate, 50, false);
    Seconds(1.0f);
    EXPECT_GT(crate->transform().Position().z, car->transform().Position().z + CAR_SIZE.z / 2.0f);
    EXPECT_GT(crate->GetComponent<Rigidbody>()->Velocity().z, 16.0f);
}

// A kinematic body is not moved by contacts and pushes free bodies; switched to free it keeps the
// velocity it moved with.
TEST_F(ContactTest, KinematicBodyPushesAndTurnsFreeWithItsVelocity) {
    GameObject* pusher = Car("Pusher", {0.0f, 0.7f, 0.0f}, TRAFFIC, 1500, false);
    auto* body = pusher->GetComponent<Rigidbody>();
    body->SetIsKinematic(true);
    pusher->AddComponent<PathDriver>()->path = [](float t) { return Vector3(0.0f, 0.7f, 12.0f * t); };
    GameObject* heavy = Object("Heavy", {0.0f, 0.7f, 8.0f}, OFF_ROAD);
    AddBox(heavy, Vector3(2.0f));
    AddBody(heavy, 50000, false);
    Seconds(1.0f);
    EXPECT_NEAR(pusher->transform().Position().z, 12.0f, 1e-3f);
    EXPECT_GT(heavy->transform().Position().z, 12.0f + CAR_SIZE.z / 2.0f);
    EXPECT_NEAR(body->Velocity().z, 12.0f, 0.05f);

    pusher->GetComponent<PathDriver>()->SetEnabled(false);
    body->SetIsKinematic(false);
    EXPECT_NEAR(body->Velocity().z, 12.0f, 0.05f);
    heavy->transform().SetPosition({0.0f, 0.7f, 100.0f});
    Seconds(0.5f);
    EXPECT_NEAR(pusher->transform().Position().z, 18.0f, 0.1f);
}

// Two static colliders never report, even when they overlap.
TEST_F(ContactTest, StaticCollidersNeverReport) {
    Record(Object("Wall1", {0.0f, 0.0f, 0.0f}));
    AddBox(world.Find("Wall1"), Vector3(2.0f));
    Record(Object("Wall2", {0.5f, 0.0f, 0.0f}));
    AddBox(world.Find("Wall2"), Vector3(2.0f));
    Steps(5);
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace PhysicsTest
