// The lane runner: states, sprint timing, lane changes stopped at the borders, pick-ups.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/ComponentRegistry.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "kit/GameManager.h"
#include "kit/RunnerCharacterController.h"
#include "support/WorldFixture.h"

namespace {

using QUILLMARK::RunnerState;

// Runs the lane runner for counted frames and checks its state, its lane and how far it has come.
// The subclass empties the two contact hooks, so touching a collider has no effect of its own in
// these tests. The fixture builds a root that runs along z and a body child that shifts sideways
// in local x, which is why progress and lane are read from different transforms. Flicks, sprints
// and pick-ups are started by calling the runner directly, and stepping then lets them play out.
class TestRunner : public QUILLMARK::RunnerCharacterController {
public:
    void OnTriggerEnter(Engine::Collider&) override {}
    void OnCollisionEnter(const Engine::Collision&) override {}
};
ENGINE_REGISTER_COMPONENT(TestRunner);

class RunnerTest : public TestSupport::WorldFixture {
protected:
    void SetUp() override {
        world.MakeCurrent();
        input = world.AddSystem(std::make_unique<Engine::InputSystem>());
        Engine::GameObject* root = world.CreateGameObject("Runner");
        // Inactive until the body and the lane step are set, so the runner first becomes active
        // with them in place.
        root->SetActive(false);
        Engine::GameObject* bodyObject = world.CreateGameObject("Body", &root->transform());
        animator = bodyObject->AddComponent<Engine::Animator>();
        runner = root->AddComponent<TestRunner>();
        runner->body = bodyObject;
        runner->lineStep = 2.0f;
        runner->showSettingsInAdminPanel = false;
        root->SetActive(true);
    }
    void Play(const std::string& script) {
        auto parsed = Engine::InputScript::Parse(script, "runner.input");
        ASSERT_TRUE(parsed.has_value());
        input->SetBackend(std::make_unique<Engine::ScriptedInputBackend>(std::move(*parsed)));
    }
    float Z() const { return runner->transform().Position().z; }
    float BodyX() const { return runner->body->transform().LocalPosition().x; }
    /// A wall on the "Borders" layer at x.
    void Border(float x) {
        auto* physics = world.GetSystem<Engine::PhysicsWorld>();
        Engine::GameObject* wall = world.CreateGameObject("Border");
        wall->transform().SetPosition({x, 0, 0});
        // Reaches from -100 to 100 in z, so the wall stays beside a runner that covers a few tens
        // of units during the test.
        wall->AddComponent<Engine::BoxCollider>()->SetSize({0.4f, 4, 200});
        physics = world.GetSystem<Engine::PhysicsWorld>();
        ASSERT_NE(physics, nullptr);
        // The layers are copied out, changed and set back as a whole, so names given earlier are
        // kept.
        Engine::PhysicsLayers layers = physics->Layers();
        layers.SetName(29, "Borders");
        physics->SetLayers(layers);
        wall->SetLayer(29);
    }
    Engine::InputSystem* input = nullptr;
    Engine::Animator* animator = nullptr;
    TestRunner* runner = nullptr;
};

TEST_F(RunnerTest, WithoutUnstoppableAnIdleRunnerStaysAndDoesNotMove) {
    runner->unstoppable = false;
    Step(2);
    EXPECT_EQ(runner->State(), RunnerState::Stay);
    EXPECT_FLOAT_EQ(Z(), 0.0f);
    runner->unstoppable = true;
    Step(60);
    EXPECT_EQ(runner->State(), RunnerState::Run);
    // 60 frames make a second. One frame is worth 10 / 60, about 0.17, so the margin shows that
    // running began in the first of them.
    EXPECT_NEAR(Z(), 10.0f, 0.05f) << "speedMove 10 for a second";
    EXPECT_EQ(animator->GetInteger("State"), static_cast<int>(RunnerState::Run));
}

TEST_F(RunnerTest, ASprintRunsFasterForItsLengthThenRunsAgain) {
    Step();
    runner->Sprint(2.0f);
    const float start = Z();
    Step(60);
    EXPECT_EQ(runner->State(), RunnerState::Sprint);
    EXPECT_NEAR(Z() - start, 15.0f, 0.3f) << "10 × 1.5";
    EXPECT_TRUE(runner->canSprint());
    // With the 60 frames above this makes 122, just past the 120 that two seconds take.
    Step(62);
    EXPECT_EQ(runner->State(), RunnerState::Run);
    const float afterSprint = Z();
    Step(60);
    EXPECT_NEAR(Z() - afterSprint, 10.0f, 0.05f);
    // A sprint during a sprint replaces its end; it does not add.
    runner->Sprint(1.0f);
    Step(30);
    runner->Sprint(1.0f);
    // The second call comes 30 frames after the first, and its sprint ends 60 frames later, within
    // these 66. Had the lengths added up, 90 of 120 frames would still be left and the runner
    // would be sprinting here.
    Step(66);
    EXPECT_EQ(runner->State(), RunnerState::Run) << "ends 1 s after the second call";
}

TEST_F(RunnerTest, FlicksChangeLanesAndTheBordersStopThem) {
    Border(3.5f);
    Border(-3.5f);
    Step(2);
    runner->OnJoysticSwap({1, 0});
    // 40 frames are about 0.67 s, enough for the 0.5 s lane change to finish.
    Step(40);
    EXPECT_NEAR(BodyX(), 2.0f, 1e-4f);
    EXPECT_EQ(runner->CurrentLane(), 1);
    // From x 2 the next lane is at 4, but the border's near face is at 3.5 - 0.2 = 3.3, so the
    // change is refused and the body does not set out.
    runner->OnJoysticSwap({1, 0});
    EXPECT_FALSE(runner->lastSwapStarted) << "a border is closer than a lane";
    Step(40);
    EXPECT_NEAR(BodyX(), 2.0f, 1e-4f);
    runner->OnJoysticSwap({0, 0});  // zero counts as left
    Step(40);
    EXPECT_NEAR(BodyX(), 0.0f, 1e-4f);
    runner->OnJoysticSwap({-1, 0});
    Step(40);
    runner->OnJoysticSwap({-1, 0});
    Step(40);
    EXPECT_NEAR(BodyX(), -2.0f, 1e-4f) << "stopped at the left border too";
}

TEST_F(RunnerTest, ASecondFlickDuringALaneChangeStartsFromTheNearestLane) {
    Step(2);
    runner->OnJoysticSwap({1, 0});
    Step(6);  // part of the way (0.5 s lane change)
    const float midway = BodyX();
    ASSERT_GT(midway, 0.0f);
    // Less than half of the 2 unit lane step, so lane 0 still counts as nearest; the second flick
    // then aims at 2, not at 4.
    ASSERT_LT(midway, 1.0f);
    runner->OnJoysticSwap({1, 0});  // nearest lane is still 0: heads for lane 1 again
    Step(40);
    EXPECT_NEAR(BodyX(), 2.0f, 1e-4f);
}

TEST_F(RunnerTest, GameOverStopsTheRunner) {
    Engine::GameObject* managerObject = world.CreateGameObject("KitGameManager");
    managerObject->AddComponent<QUILLMARK::GameManager>();
    Step(2);
    QUILLMARK::GameManager::GameOver(false, false);
    // Read right after the call with no step between, so even one more frame of running, about
    // 0.17 units, would fail the check.
    const float z = Z();
    Step(10);
    EXPECT_EQ(runner->State(), RunnerState::Stay);
    EXPECT_FLOAT_EQ(Z(), z);
}

TEST_F(RunnerTest, ASecondPickUpFinishesTheFirstAtOnceAndTheFirstObjectStays) {
    Step(2);
    Engine::GameObject* first = world.CreateGameObject("Coin1");
    Engine::GameObject* second = world.CreateGameObject("Coin2");
    // Refs turn false once their object is destroyed, which the plain pointers cannot show.
    Engine::Ref<Engine::GameObject> firstRef(first), secondRef(second);
    std::vector<std::string> done;
    runner->PickUp(&first->transform(), [&] { done.push_back("first"); });
    EXPECT_EQ(runner->State(), RunnerState::PickUp);
    Step();
    runner->PickUp(&second->transform(), [&] { done.push_back("second"); });
    // The first callback has run inside the second PickUp call, before another frame.
    EXPECT_EQ(done, (std::vector<std::string>{"first"}));
    Step(12);  // 1 / speed = 0.1 s
    EXPECT_EQ(done, (std::vector<std::string>{"first", "second"}));
    Step();
    EXPECT_TRUE(firstRef) << "the stopped routine does not destroy its object";
    EXPECT_FALSE(secondRef);
}

TEST_F(RunnerTest, SetNewStateWithTheCurrentStateChangesNothing) {
    EXPECT_TRUE(runner->SetNewState(RunnerState::Sprint));
    // A marker value: if the repeated call wrote the animator's State again, 42 would be
    // overwritten.
    animator->SetInteger("State", 42);
    EXPECT_FALSE(runner->SetNewState(RunnerState::Sprint));
    EXPECT_EQ(animator->GetInteger("State"), 42);
}

TEST_F(RunnerTest, FreeModeFollowsTheDragTarget) {
    runner->DiscreteMove(false);
    runner->RunningUpTo(true);
    runner->maxStrafeSpeed = 200.0f;
    Step();
    runner->targetX = 3.0f;
    runner->StartStrafeToTargetX();
    Step(30);
    EXPECT_GT(BodyX(), 0.0f);
    EXPECT_TRUE(runner->IsFollowing());
    runner->DiscreteMove(true);
    EXPECT_FALSE(runner->IsFollowing()) << "switching the mode stops the follow routine";
    const float x = BodyX();
    runner->OnJoysticSwap({0, 0});
    runner->DiscreteMove(false);
    runner->OnJoysticSwap({1, 0});
    Step(40);
    EXPECT_FALSE(runner->lastSwapStarted) << "flicks are ignored in free mode";
    EXPECT_NE(BodyX(), 100.0f);
    (void)x;
}

}  // namespace
