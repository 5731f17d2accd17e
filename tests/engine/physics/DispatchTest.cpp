// Who gets the contact calls, in which order, and what happens when they change the world.

#include "PhysicsFixture.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ObjectLoader.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConvexHullCollider.h"
#include "support/LogCapture.h"

namespace PhysicsTest {
namespace {

// Checks who receives contact calls and in what order, how bodies respond to time scale, gravity
// and frozen rotation, and how colliders load, copy and fail. Most tests place objects in the
// fixture's world, run a few steps and compare the recorders' shared log with an exact list of
// strings, so a changed order fails just as a missing call does. Positions decide which pairs
// touch, and the order of creation decides who is called first. The reaction test builds a fresh
// world for each case, because its callbacks destroy or switch off what they run on. The loading
// and shape tests capture the log output first, so that errors from setup count as well as those
// from stepping.
class DispatchTest : public PhysicsFixture {};

// A car body with a child collider: the calls reach the child's components, then the body's.
TEST_F(DispatchTest, CallsReachTheColliderObjectThenTheBodyObject) {
    GameObject* car = Object("Car", {0.0f, 0.7f, 0.0f}, TRAFFIC);
    AddBody(car, 1500, false);
    Record(car);
    // The car has no collider of its own, so the bumper's box is the only shape its body has. The
    // bumper spans z 1.8 to 2.2 and the post 2.05 to 2.35, so they overlap by 0.15 m from the
    // first step.
    GameObject* bumper = world.CreateGameObject("Bumper", &car->transform());
    bumper->SetLayer(TRAFFIC);
    bumper->transform().SetLocalPosition({0.0f, 0.0f, 2.0f});
    AddBox(bumper, {1.8f, 0.5f, 0.4f});
    Record(bumper);
    GameObject* post = Object("Post", {0.0f, 0.7f, 2.2f});
    AddBox(post, {0.3f, 2.0f, 0.3f});
    Record(post);
    Steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"Bumper:CollisionEnter(Post)", "Car:CollisionEnter(Post)",
                                             "Post:CollisionEnter(Bumper)"}));
    // The call that reaches the body's object still names the child's collider as the one touched.
    // The post has no Rigidbody, so the other side's body is null.
    const Collision& seen = car->GetComponent<ContactRecorder>()->enters.at(0);
    EXPECT_EQ(seen.thisCollider, bumper->GetComponent<BoxCollider>());
    EXPECT_EQ(seen.rigidbody, nullptr);
}

// Several pairs in one step: exits first, then enters, each in the order the colliders were made.
TEST_F(DispatchTest, OrderIsExitsThenEntersByCreation) {
    // A and B stand 4 m apart, less than a car's length, so they overlap at once. C is 10 m to the
    // side and D 20 m further on, so neither touches anything yet.
    GameObject* a = Car("A", {0.0f, 0.7f, 0.0f}, PLAYER, 1500, false);
    GameObject* b = Car("B", {0.0f, 0.7f, 4.0f}, TRAFFIC, 1500, false);
    GameObject* c = Car("C", {10.0f, 0.7f, 0.0f}, TRAFFIC, 1500, false);
    GameObject* d = Car("D", {10.0f, 0.7f, 20.0f}, TRAFFIC, 1500, false);
    for (GameObject* o : {a, b, c, d}) Record(o);
    Steps(1);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"A:CollisionEnter(B)", "B:CollisionEnter(A)"}));
    // In one step: A and B part, D and C meet, B and C meet.
    b->transform().SetPosition({10.0f, 0.7f, -4.0f});
    // At x = 10 the cars now stand at z = -4 (B), 0 (C) and 4 (D). B and D are 8 m apart and do
    // not touch, so there are just two new pairs: B with C comes first because B was made before
    // C, then C with D.
    d->transform().SetPosition({10.0f, 0.7f, 4.0f});
    Steps(1);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"A:CollisionExit(B)", "B:CollisionExit(A)", "B:CollisionEnter(C)",
                                                   "C:CollisionEnter(B)", "C:CollisionEnter(D)",
                                                   "D:CollisionEnter(C)"}));
}

struct ReactCase {
    const char* name;
    // Runs inside the first contact call of A's first recorder, while the step's other calls are
    // still to be handed out.
    std::function<void(ContactRecorder& self, World& world)> react;
    std::vector<std::string> expected;
};

// A receiver that is destroyed, disabled or deactivated in a call gets no more calls that step;
// the others still get theirs.
TEST_F(DispatchTest, ReceiverChangedDuringTheCallsGetsNoMore) {
    // A carries two recorders, so undisturbed each of its contacts logs two A lines and then the
    // other car's. If the first recorder drops out during the contact with B, the second still
    // logs that one, and the contact with C gives a single A line. If the whole object is
    // deactivated, the second recorder goes silent as well, leaving one A line in total, but B and
    // C are still told.
    const ReactCase cases[] = {
        {"nothing", [](ContactRecorder&, World&) {},
         {"A:CollisionEnter(B)", "A:CollisionEnter(B)", "B:CollisionEnter(A)", "A:CollisionEnter(C)",
          "A:CollisionEnter(C)", "C:CollisionEnter(A)"}},
        {"destroys itself", [](ContactRecorder& self, World& world) { world.Destroy(&self); },
         {"A:CollisionEnter(B)", "A:CollisionEnter(B)", "B:CollisionEnter(A)", "A:CollisionEnter(C)",
          "C:CollisionEnter(A)"}},
        {"disables itself", [](ContactRecorder& self, World&) { self.SetEnabled(false); },
         {"A:CollisionEnter(B)", "A:CollisionEnter(B)", "B:CollisionEnter(A)", "A:CollisionEnter(C)",
          "C:CollisionEnter(A)"}},
        {"deactivates its object", [](ContactRecorder& self, World&) { self.gameObject()->SetActive(false); },
         {"A:CollisionEnter(B)", "B:CollisionEnter(A)", "C:CollisionEnter(A)"}},
        // ...and its collider's contacts end as it goes, at the end of the frame.
        {"destroys its object", [](ContactRecorder& self, World& world) { world.Destroy(self.gameObject()); },
         {"A:CollisionEnter(B)", "B:CollisionEnter(A)", "C:CollisionEnter(A)", "B:CollisionExit(A)",
          "C:CollisionExit(A)"}},
    };
    for (const ReactCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> calls;
        World local;
        local.AddSystem(std::make_unique<PhysicsWorld>(physics->Settings()));
        auto car = [&](const std::string& name, const Vector3& position) {
            GameObject* o = local.CreateGameObject(name);
            o->SetLayer(TRAFFIC);
            o->transform().SetPosition(position);
            o->AddComponent<BoxCollider>()->SetSize(CAR_SIZE);
            o->AddComponent<Rigidbody>()->SetUseGravity(false);
            return o;
        };
        // A touches both neighbours, while B and C are 8 m apart and never meet. A is made first,
        // so it leads both pairs and its reaction comes before every other call.
        GameObject* a = car("A", {0.0f, 0.0f, 0.0f});
        car("B", {0.0f, 0.0f, 4.0f})->AddComponent<ContactRecorder>()->log = &calls;
        car("C", {0.0f, 0.0f, -4.0f})->AddComponent<ContactRecorder>()->log = &calls;
        // This recorder has to be added before the second one. Were it the later of the two, the
        // other would already have logged A's contact with B when the object is deactivated, and
        // the expected lists would no longer fit.
        auto* first = a->AddComponent<ContactRecorder>();
        first->log = &calls;
        // Limits the reaction to the first call, so each case shows the effect of one change.
        bool reacted = false;
        first->onCall = [&](ContactRecorder& self, const std::string&) {
            if (reacted) return;
            reacted = true;
            c.react(self, local);
        };
        a->AddComponent<ContactRecorder>()->log = &calls;  // a second receiver on the same object
        // One tick has to produce the whole list, including the exits that follow when A's object
        // is destroyed.
        local.Tick(STEP);
        EXPECT_EQ(calls, c.expected);
    }
}

TEST_F(DispatchTest, TimeScaleZeroStepsNothing) {
    GameObject* falling = Object("Falling", {0.0f, 10.0f, 0.0f}, OFF_ROAD);
    AddBox(falling, Vector3(1.0f));
    AddBody(falling, 1, true);
    Steps(5);
    const int64_t steps = physics->StepCount();
    EXPECT_EQ(steps, 5);
    const Vector3 at = falling->transform().Position();
    world.Time().timeScale = 0.0f;
    Steps(50);
    EXPECT_EQ(physics->StepCount(), steps);
    EXPECT_EQ(falling->transform().Position(), at);
    world.Time().timeScale = 1.0f;
    Steps(1);
    // Exactly one step is added: the 50 paused frames are not made up for once time runs again.
    EXPECT_EQ(physics->StepCount(), steps + 1);
    EXPECT_LT(falling->transform().Position().y, at.y);
}

// Gravity is per body and from the settings; freezing rotation stops turning.
TEST_F(DispatchTest, GravityPerBodyAndFrozenRotation) {
    GameObject* falls = Object("Falls", {0.0f, 10.0f, 0.0f}, OFF_ROAD);
    AddBox(falls, Vector3(1.0f));
    AddBody(falls, 1, true);
    GameObject* floats = Object("Floats", {5.0f, 10.0f, 0.0f}, OFF_ROAD);
    AddBox(floats, Vector3(1.0f));
    Rigidbody* floating = AddBody(floats, 1, false);
    floating->SetAngularVelocity({0.0f, 2.0f, 0.0f});
    Seconds(1.0f);
    EXPECT_NEAR(falls->GetComponent<Rigidbody>()->Velocity().y, -9.81f, 0.01f);
    // The wide tolerance allows for moving in steps. With 0.02 s steps and velocity updated first,
    // for example, the fall is 5.00 m instead of the formula's 4.905 m.
    EXPECT_NEAR(falls->transform().Position().y, 10.0f - 0.5f * 9.81f, 0.15f);
    EXPECT_EQ(floats->transform().Position().y, 10.0f);
    // Drag leaves 0.95 of the spin after each second, so 2 rad/s becomes 1.9.
    EXPECT_NEAR(floating->AngularVelocity().y, 2.0f * std::pow(0.95f, 1.0f), 0.02f);  // angular drag 0.05
    floating->SetFreezeRotation(true);
    const Quaternion held = floats->transform().Rotation();
    // Set after the freeze on purpose: the spin must be dropped, not kept until rotation is freed,
    // and the pose must stay exactly equal.
    floating->SetAngularVelocity({1.0f, 1.0f, 1.0f});
    Seconds(0.5f);
    EXPECT_EQ(floats->transform().Rotation(), held);
    EXPECT_EQ(floating->AngularVelocity(), Vector3(0.0f));
    // A new world gravity pulls the bodies that use gravity, and only those.
    physics->SetGravity({0.0f, -20.0f, 0.0f});
    // Comparing the change in speed leaves out what the body had already gathered: 0.5 s at -20
    // m/s² adds -10 m/s.
    const float before = falls->GetComponent<Rigidbody>()->Velocity().y;
    Seconds(0.5f);
    EXPECT_NEAR(falls->GetComponent<Rigidbody>()->Velocity().y - before, -10.0f, 0.05f);
    EXPECT_EQ(floats->transform().Position().y, 10.0f);
    floating->SetUseGravity(true);
    Seconds(0.5f);
    // Half a second at 20 m/s² is a drop of about 2.5 m, well below the limit of 9, so the switch
    // works on a body that has been hanging still.
    EXPECT_LT(floats->transform().Position().y, 9.0f);
}

// Every authored field of the bodies and colliders reads from a scene file and copies with
// Instantiate.
TEST_F(DispatchTest, AuthoredFieldsLoadAndCopy) {
    TestSupport::LogCapture capture;
    const auto file = nlohmann::json::parse(R"({ "objects": [
      { "id": 1, "name": "Car", "layer": 8, "position": [0, 1, 0], "components": [
          { "type": "Rigidbody", "mass": 1500, "drag": 0.3, "angularDrag": 0.8, "useGravity": false,
            "isKinematic": true, "freezeRotation": true },
          { "type": "BoxCollider", "center": [0, 0.5, 0], "size": [1.8, 1.4, 4.2], "isTrigger": false,
            "material": { "friction": 0.2, "bounciness": 0.1 } },
          { "type": "SphereCollider", "radius": 0.25, "isTrigger": true },
          { "type": "CapsuleCollider", "radius": 0.3, "height": 1.5, "direction": "Z" },
          { "type": "ConvexHullCollider", "points": [[0,0,0],[1,0,0],[0,1,0],[0,0,1]] } ] },
      { "id": 2, "name": "Road", "layer": 9, "components": [
          { "type": "MeshCollider", "vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 2, 1] } ] } ] })");
    ObjectLoader loader(world, "test.json");
    const std::vector<GameObject*> roots = loader.LoadAll(file);
    EXPECT_EQ(loader.ErrorCount(), 0);
    ASSERT_EQ(roots.size(), 2u);
    // Loading only returns the roots; they join the active scene here.
    for (GameObject* root : roots) world.Attach(*root, *world.ActiveScene());

    // Both the loaded car and its copy are held to the same literal values. A failed ASSERT in
    // here leaves only this lambda, and the test goes on.
    auto check = [](GameObject& car) {
        auto* body = car.GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->Mass(), 1500.0f);
        EXPECT_EQ(body->Drag(), 0.3f);
        EXPECT_EQ(body->AngularDrag(), 0.8f);
        EXPECT_FALSE(body->UseGravity());
        EXPECT_TRUE(body->IsKinematic());
        EXPECT_TRUE(body->FreezeRotation());
        auto* box = car.GetComponent<BoxCollider>();
        EXPECT_EQ(box->Center(), Vector3(0.0f, 0.5f, 0.0f));
        EXPECT_EQ(box->Size(), Vector3(1.8f, 1.4f, 4.2f));
        EXPECT_EQ(box->Material().friction, 0.2f);
        EXPECT_EQ(box->Material().bounciness, 0.1f);
        EXPECT_TRUE(car.GetComponent<SphereCollider>()->IsTrigger());
        EXPECT_EQ(car.GetComponent<SphereCollider>()->Radius(), 0.25f);
        EXPECT_EQ(car.GetComponent<CapsuleCollider>()->Direction(), CapsuleDirection::Z);
        EXPECT_EQ(car.GetComponent<CapsuleCollider>()->Height(), 1.5f);
        EXPECT_EQ(car.GetComponent<ConvexHullCollider>()->Points().size(), 4u);
        // For the copy this means its own body, not the one of the car it was copied from.
        EXPECT_EQ(box->AttachedRigidbody(), body);
    };
    check(*roots[0]);
    GameObject* copy = world.Instantiate(*roots[0]);
    check(*copy);
    EXPECT_EQ(roots[1]->GetComponent<MeshCollider>()->TriangleCount(), 1);
    Steps(2);
    EXPECT_TRUE(capture.Errors().empty());
}

// Three different faults: a mesh on an object with a moving body, a hull with two points, and a
// triangle index of 7 where three vertices allow only 0 to 2.
TEST_F(DispatchTest, ShapesThatCannotBeBuiltAreReportedOnce) {
    TestSupport::LogCapture capture;
    GameObject* car = Car("Car", {0.0f, 0.7f, 0.0f}, TRAFFIC, 1500, false);
    car->AddComponent<MeshCollider>()->SetTriangleList({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    Object("Hull", Vector3(0.0f))->AddComponent<ConvexHullCollider>()->SetPoints({{0, 0, 0}, {1, 0, 0}});
    auto* bad = Object("BadMesh", Vector3(0.0f))->AddComponent<MeshCollider>();
    bad->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7});
    // Several steps, so that an error repeated on each step would raise the counts above one.
    Steps(3);
    EXPECT_EQ(capture.CountContaining("MeshCollider on 'Car' belongs to the rigid body on 'Car'"), 1);
    EXPECT_EQ(capture.CountContaining("ConvexHullCollider on 'Hull': a convex hull needs at least 4 points"), 1);
    EXPECT_EQ(capture.CountContaining("MeshCollider on 'BadMesh': triangle index 7"), 1);
    EXPECT_EQ(capture.Errors().size(), 3u);
    // The box still makes the car a body.
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0.0f, 0.7f, -10.0f}, Forward(), hit));
}

}  // namespace
}  // namespace PhysicsTest
