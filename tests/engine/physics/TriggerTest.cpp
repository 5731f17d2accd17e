// Trigger enter and exit calls, and the exits that a collider leaving the world produces.

#include <algorithm>

#include "PhysicsFixture.h"

namespace PhysicsTest {
namespace {

class TriggerTest : public PhysicsFixture {};

struct PassCase {
    const char* name;
    bool driven;         // the body is driven with MovePosition (otherwise free, coasting)
    bool triggerOnBody;  // the trigger rides on a driven body that passes a still, free body
};

// A body passes through a trigger: one enter, one exit, and its motion is untouched.
TEST_F(TriggerTest, BodyPassingThroughGetsEnterAndExitWithoutBeingTouched) {
    const PassCase cases[] = {
        {"free body through a static trigger", false, false},
        {"driven body through a static trigger", true, false},
        {"trigger riding on a driven car past a free body", true, true},
    };
    for (const PassCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> calls;
        World local;
        local.AddSystem(std::make_unique<PhysicsWorld>(physics->Settings()));
        GameObject* mover = local.CreateGameObject("Mover");
        mover->SetLayer(c.triggerOnBody ? TRAFFIC : OFF_ROAD);
        mover->transform().SetPosition({0.0f, 1.0f, 0.0f});
        mover->AddComponent<BoxCollider>()->SetSize(CAR_SIZE);
        auto* body = mover->AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        body->SetMass(1500);
        mover->AddComponent<ContactRecorder>()->log = &calls;

        GameObject* other = local.CreateGameObject(c.triggerOnBody ? "Still" : "Gate");
        other->transform().SetPosition({0.0f, 1.0f, 20.0f});
        if (c.triggerOnBody) {
            // The forward observer: a child volume ahead of the car.
            GameObject* eye = local.CreateGameObject("Eye", &mover->transform());
            eye->SetLayer(TRAFFIC);
            eye->transform().SetLocalPosition({0.0f, 0.0f, 5.0f});
            auto* volume = eye->AddComponent<BoxCollider>();
            volume->SetSize({1.0f, 1.0f, 4.0f});
            volume->SetIsTrigger(true);
            eye->AddComponent<ContactRecorder>()->log = &calls;
            other->SetLayer(OFF_ROAD);
            other->AddComponent<BoxCollider>()->SetSize({1.0f, 1.0f, 1.0f});
            other->AddComponent<Rigidbody>()->SetUseGravity(false);
            // Beside the car's path, so only the observer reaches it.
            other->transform().SetPosition({0.0f, 1.0f + 1.5f, 20.0f});
            volume->SetSize({1.0f, 4.0f, 4.0f});
        } else {
            auto* gate = other->AddComponent<BoxCollider>();
            gate->SetSize({6.0f, 4.0f, 1.0f});
            gate->SetIsTrigger(true);
        }
        other->AddComponent<ContactRecorder>()->log = &calls;

        if (c.driven) {
            mover->AddComponent<PathDriver>()->path = [](float t) { return Vector3(0.0f, 1.0f, 10.0f * t); };
        } else {
            body->SetVelocity({0.0f, 0.0f, 10.0f});
        }
        for (int i = 0; i < 250; ++i) local.Tick(STEP);  // 5 s, 50 m

        if (c.triggerOnBody) {
            EXPECT_EQ(calls, (std::vector<std::string>{"Eye:TriggerEnter(Still)", "Mover:TriggerEnter(Still)",
                                                       "Still:TriggerEnter(Eye)", "Eye:TriggerExit(Still)",
                                                       "Mover:TriggerExit(Still)", "Still:TriggerExit(Eye)"}));
            auto* still = other->GetComponent<Rigidbody>();
            EXPECT_EQ(still->Velocity(), Vector3(0.0f));
            EXPECT_EQ(other->transform().Position(), Vector3(0.0f, 2.5f, 20.0f));
        } else {
            EXPECT_EQ(calls, (std::vector<std::string>{"Mover:TriggerEnter(Gate)", "Gate:TriggerEnter(Mover)",
                                                       "Mover:TriggerExit(Gate)", "Gate:TriggerExit(Mover)"}));
            EXPECT_NEAR(mover->transform().Position().z, 50.0f, 1e-3f);
            EXPECT_NEAR(mover->transform().Position().y, 1.0f, 1e-5f);
            EXPECT_NEAR(body->Velocity().z, 10.0f, 1e-4f);
        }
    }
}

// A body that comes to rest inside a trigger stays inside: no exit while it sleeps.
TEST_F(TriggerTest, SleepingBodyInsideStaysInside) {
    Road("Ground", -20.0f, 20.0f, 20.0f);
    GameObject* zone = Object("Zone", {0.0f, 1.0f, 0.0f});
    AddBox(zone, {6.0f, 4.0f, 6.0f}, true);
    Record(zone);
    GameObject* crate = Object("Crate", {0.0f, 0.6f, 0.0f}, OFF_ROAD);
    AddBox(crate, Vector3(1.0f));
    AddBody(crate, 20, true);
    Seconds(3.0f);
    EXPECT_TRUE(crate->GetComponent<Rigidbody>()->IsSleeping());
    Seconds(3.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"Zone:TriggerEnter(Crate)"}));
}

struct LeaveCase {
    const char* name;
    std::function<void(GameObject& crate)> leave;
    std::vector<std::string> expected;  // calls after the step that follows
};

// A collider that stops taking part ends what it touched; its own components hear nothing once
// they are inactive.
TEST_F(TriggerTest, ColliderLeavingEndsItsContacts) {
    const LeaveCase cases[] = {
        {"collider disabled", [](GameObject& crate) { crate.GetComponent<BoxCollider>()->SetEnabled(false); },
         {"Zone:TriggerExit(Crate)", "Crate:TriggerExit(Zone)"}},
        {"object deactivated", [](GameObject& crate) { crate.SetActive(false); }, {"Zone:TriggerExit(Crate)"}},
        {"body disabled: the collider turns static, and two statics never report",
         [](GameObject& crate) { crate.GetComponent<Rigidbody>()->SetEnabled(false); },
         {"Zone:TriggerExit(Crate)", "Crate:TriggerExit(Zone)"}},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> calls;
        World local;
        local.AddSystem(std::make_unique<PhysicsWorld>(physics->Settings()));
        GameObject* zone = local.CreateGameObject("Zone");
        auto* box = zone->AddComponent<BoxCollider>();
        box->SetSize({6.0f, 4.0f, 6.0f});
        box->SetIsTrigger(true);
        zone->AddComponent<ContactRecorder>()->log = &calls;
        GameObject* crate = local.CreateGameObject("Crate");
        crate->SetLayer(OFF_ROAD);
        crate->AddComponent<BoxCollider>();
        crate->AddComponent<Rigidbody>()->SetUseGravity(false);
        crate->AddComponent<ContactRecorder>()->log = &calls;
        local.Tick(STEP);
        EXPECT_EQ(calls, (std::vector<std::string>{"Zone:TriggerEnter(Crate)", "Crate:TriggerEnter(Zone)"}));
        calls.clear();
        c.leave(*crate);
        EXPECT_TRUE(calls.empty()) << "exits wait for the step";
        local.Tick(STEP);
        EXPECT_EQ(calls, c.expected);
        calls.clear();
        for (int i = 0; i < 10; ++i) local.Tick(STEP);
        EXPECT_TRUE(calls.empty());
    }
}

// A destroyed collider ends its contacts when it goes, at the end of the frame, while it can
// still be named.
TEST_F(TriggerTest, DestroyedColliderEndsContactsAsItGoes) {
    GameObject* zone = Object("Zone", Vector3(0.0f));
    AddBox(zone, {6.0f, 4.0f, 6.0f}, true);
    Record(zone);
    GameObject* crate = Object("Crate", Vector3(0.0f), OFF_ROAD);
    AddBox(crate, Vector3(1.0f));
    AddBody(crate, 1, false);
    Record(crate);
    Collider* seen = nullptr;
    zone->GetComponent<ContactRecorder>()->onCall = [&](ContactRecorder&, const std::string& hook) {
        if (hook == "TriggerExit") seen = crate->GetComponent<BoxCollider>();
    };
    Steps(1);
    TakeLog();
    world.Destroy(crate);
    Steps(1);  // the frame's step still sees the crate; it goes at the end of the frame
    EXPECT_EQ(log, (std::vector<std::string>{"Zone:TriggerExit(Crate)"}));
    EXPECT_NE(seen, nullptr);
    TakeLog();
    Steps(5);
    EXPECT_TRUE(log.empty());
}

// A trigger on a body never reports that body's own colliders.
TEST_F(TriggerTest, BodyOwnTriggerIsSilent) {
    GameObject* car = Car("Car", Vector3(0.0f), TRAFFIC, 1500, false);
    GameObject* eye = world.CreateGameObject("Eye", &car->transform());
    eye->SetLayer(TRAFFIC);
    AddBox(eye, Vector3(3.0f), true);
    Record(car);
    Record(eye);
    Steps(10);
    EXPECT_TRUE(log.empty());
}

struct IgnoreCase {
    const char* name;
    bool eyeIgnores;   // the volume riding on the car ignores triggers
    bool gateIgnores;  // the still volume it drives through ignores triggers
    bool meet;         // the two volumes report each other
};

// Two volumes that both ignore triggers never meet; one that ignores them still meets a trigger
// that doesn't, and both keep seeing the car's solid box.
TEST_F(TriggerTest, VolumesThatBothIgnoreTriggersNeverMeet) {
    const IgnoreCase cases[] = {
        {"neither ignores", false, false, true},
        {"only the riding volume ignores", true, false, true},
        {"only the still volume ignores", false, true, true},
        {"both ignore", true, true, false},
    };
    for (const IgnoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> calls;
        World local;
        local.AddSystem(std::make_unique<PhysicsWorld>(physics->Settings()));
        GameObject* car = local.CreateGameObject("Car");
        car->SetLayer(TRAFFIC);
        car->transform().SetPosition({0.0f, 1.0f, 0.0f});
        car->AddComponent<BoxCollider>()->SetSize(CAR_SIZE);
        car->AddComponent<Rigidbody>()->SetUseGravity(false);
        car->AddComponent<PathDriver>()->path = [](float t) { return Vector3(0.0f, 1.0f, 10.0f * t); };
        GameObject* eye = local.CreateGameObject("Eye", &car->transform());
        eye->SetLayer(TRAFFIC);
        eye->transform().SetLocalPosition({0.0f, 0.0f, 5.0f});
        auto* eyeVolume = eye->AddComponent<BoxCollider>();
        eyeVolume->SetSize({1.0f, 1.0f, 4.0f});
        eyeVolume->SetIsTrigger(true);
        eyeVolume->SetIgnoresTriggers(c.eyeIgnores);
        eye->AddComponent<ContactRecorder>()->log = &calls;

        GameObject* gate = local.CreateGameObject("Gate");
        gate->SetLayer(TRAFFIC);
        gate->transform().SetPosition({0.0f, 1.0f, 20.0f});
        auto* gateVolume = gate->AddComponent<BoxCollider>();
        gateVolume->SetSize({6.0f, 4.0f, 1.0f});
        gateVolume->SetIsTrigger(true);
        gateVolume->SetIgnoresTriggers(c.gateIgnores);
        gate->AddComponent<ContactRecorder>()->log = &calls;
        for (int i = 0; i < 250; ++i) local.Tick(STEP);  // 50 m, through the gate and out

        const auto seen = [&](const std::string& call) { return std::count(calls.begin(), calls.end(), call); };
        EXPECT_EQ(seen("Gate:TriggerEnter(Car)"), 1);
        EXPECT_EQ(seen("Gate:TriggerExit(Car)"), 1);
        const long meetings = c.meet ? 1 : 0;
        EXPECT_EQ(seen("Eye:TriggerEnter(Gate)"), meetings);
        EXPECT_EQ(seen("Eye:TriggerExit(Gate)"), meetings);
        EXPECT_EQ(seen("Gate:TriggerEnter(Eye)"), meetings);
        EXPECT_EQ(seen("Gate:TriggerExit(Eye)"), meetings);
        EXPECT_EQ(calls.size(), c.meet ? 6u : 2u) << ::testing::PrintToString(calls);
    }
}

// Starting to ignore triggers while inside another such volume ends the meeting with exit calls.
TEST_F(TriggerTest, IgnoringTriggersWhileInsideEndsTheMeeting) {
    std::vector<std::string> calls;
    GameObject* a = world.CreateGameObject("A");
    a->SetLayer(TRAFFIC);
    a->AddComponent<Rigidbody>()->SetUseGravity(false);
    auto* aVolume = a->AddComponent<BoxCollider>();
    aVolume->SetIsTrigger(true);
    a->AddComponent<ContactRecorder>()->log = &calls;
    GameObject* b = world.CreateGameObject("B");
    b->SetLayer(TRAFFIC);
    auto* bVolume = b->AddComponent<BoxCollider>();
    bVolume->SetIsTrigger(true);
    bVolume->SetIgnoresTriggers(true);
    b->AddComponent<ContactRecorder>()->log = &calls;
    Steps(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"A:TriggerEnter(B)", "B:TriggerEnter(A)"}));
    calls.clear();
    aVolume->SetIgnoresTriggers(true);
    Steps(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"A:TriggerExit(B)", "B:TriggerExit(A)"}));
    calls.clear();
    aVolume->SetIgnoresTriggers(false);
    Steps(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"A:TriggerEnter(B)", "B:TriggerEnter(A)"}));
}

}  // namespace
}  // namespace PhysicsTest
