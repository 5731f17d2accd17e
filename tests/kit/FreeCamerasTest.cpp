// The free cameras: orbit limits and retargeting, drag inertia within the borders, free-fly
// pitch and height, the chase rate, and cameras without a target.

#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "camera/CameraMouseInput.h"
#include "camera/DraggableCamera.h"
#include "camera/DroneCamera.h"
#include "camera/FreeCam.h"
#include "camera/MouseMoveController.h"
#include "camera/OrbitCamera.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/physics/BoxCollider.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

namespace {

// Runs the free camera components in a stepped world and checks where they end up. The fixture
// adds an InputSystem with a 1080 by 1920 screen; a test then builds its camera and target objects
// and, where input matters, hands Play a pointer, wheel or key script and steps the frames it
// needs before reading positions and angles. Scripts replace one another, so a gesture can be
// split over several Play calls, such as a press and move followed by a separate release.
class FreeCamerasTest : public TestSupport::WorldFixture {
protected:
    void SetUp() override {
        world.MakeCurrent();
        input = world.AddSystem(std::make_unique<Engine::InputSystem>());
        input->State().SetScreenSize(1080, 1920);
    }
    // Swaps the parsed script in as the whole input backend, so a later call drops whatever the
    // earlier script had left to do. ASSERT_TRUE returns from this helper alone: after a bad
    // script the calling test runs on with the old backend.
    void Play(const std::string& script) {
        auto parsed = Engine::InputScript::Parse(script, "camera.input");
        ASSERT_TRUE(parsed.has_value());
        input->SetBackend(std::make_unique<Engine::ScriptedInputBackend>(std::move(*parsed)));
    }
    // Builds a focus point that a tap can hit, thanks to its box collider of 2 units a side. The
    // pitch limit of 30 degrees and the distance range of 3 to 12 are shared; the yaw limit is the
    // caller's choice.
    FocusPoint* Focus(const std::string& name, const Engine::Vector3& at, float yawLimit) {
        Engine::GameObject* object = world.CreateGameObject(name);
        object->transform().SetPosition(at);
        object->AddComponent<Engine::BoxCollider>()->SetSize({2, 2, 2});
        auto* focus = object->AddComponent<FocusPoint>();
        focus->_yawLimit = yawLimit;
        focus->_pitchLimit = 30.0f;
        focus->minMaxScale = {3, 12};
        return focus;
    }
    Engine::InputSystem* input = nullptr;
};

TEST_F(FreeCamerasTest, OrbitTurnsArePulledBackOntoTheFocusPointsLimits) {
    FocusPoint* focus = Focus("Statue", {0, 0, 0}, 45.0f);
    auto* orbit = world.CreateGameObject("Camera")->AddComponent<OrbitCamera>();
    orbit->SetTarget(focus);
    Step();
    const struct {
        float yaw, pitch, wantYaw, wantPitch;
    } cases[] = {{30, 10, 30, 10}, {90, 0, 45, 0}, {-120, 50, -45, 30}};
    for (const auto& c : cases) {
        // Back to zero before each case, because Move turns on from the present angles: without
        // this the second case would start at yaw 30.
        orbit->SetYaw(0);
        orbit->SetPitch(0);
        orbit->Move(c.yaw, c.pitch);
        // Measured against the identity rotation, the angle comes out unsigned, so the wanted
        // value is compared by size: yaw -120 is pulled back to -45 and read as 45.
        const float yaw = OrbitCamera::AngleBetween(orbit->_yaw, Engine::Quaternion(1, 0, 0, 0));
        const float pitch = OrbitCamera::AngleBetween(orbit->_pitch, Engine::Quaternion(1, 0, 0, 0));
        EXPECT_NEAR(yaw, std::fabs(c.wantYaw), 0.05f) << "yaw " << c.yaw;
        EXPECT_NEAR(pitch, std::fabs(c.wantPitch), 0.05f) << "pitch " << c.pitch;
    }
    orbit->distance = 6.0f;
    StepSeconds(3.0f);
    EXPECT_NEAR(Engine::Distance(orbit->transform().Position(), focus->transform().Position()), 6.0f, 1e-3f);
}

TEST_F(FreeCamerasTest, ATapRetargetsTheOrbitADragDoesNotAndScrollingStopsAtTheRange) {
    FocusPoint* first = Focus("First", {0, 0, 20}, 180.0f);
    FocusPoint* second = Focus("Second", {0, 0, 40}, 180.0f);
    second->transform().SetPosition({0, 0, 40});
    Engine::GameObject* cameraObject = world.CreateGameObject("Camera");
    cameraObject->AddComponent<Engine::Camera>();
    auto* orbit = cameraObject->AddComponent<OrbitCamera>();
    orbit->SetTarget(first);
    // Outside the 3 to 12 range on purpose. The value survives plain frames and the drag, because
    // the range is applied on retargeting and scrolling, so a tap that worked can be told by the
    // drop to 12.
    orbit->distance = 20.0f;
    orbit->_damping = 1000.0f;
    cameraObject->AddComponent<CameraMouseInput>();
    Step(3);  // the camera now stands 20 m behind First, looking at it (and at Second behind it)
    Play("at 1 press 540 960\nafter 2 move 700 960 over 4\nafter 6 release");
    Step(14);
    EXPECT_EQ(orbit->Target(), first);
    EXPECT_FLOAT_EQ(orbit->distance, 20.0f) << "a drag that ends over a focus point does not retarget";
    // Undoes the turn the drag left behind, so the middle of the screen, 540 by 960, points at
    // First again.
    orbit->SetYaw(0);
    orbit->SetPitch(0);
    Step(3);
    Play("at 1 tap 540 960");
    Step(4);
    // First was the target already, so this alone does not show that the tap landed; the clamped
    // distance below does.
    ASSERT_EQ(orbit->Target(), first) << "the tap hits the nearer First";
    EXPECT_FLOAT_EQ(orbit->distance, 12.0f) << "clamped into the new target's range";
    Play("at 1 scroll -1");
    Step(3);
    EXPECT_FLOAT_EQ(orbit->distance, 12.0f) << "scrolling out stops at the far end";
    Play("at 1 scroll 5");
    Step(3);
    EXPECT_FLOAT_EQ(orbit->distance, 3.0f) << "scrolling in stops at the near end";
}

TEST_F(FreeCamerasTest, ReleasingAFastDragGlidesOnDecayingAndNeverPastTheBorders) {
    Engine::GameObject* cameraObject = world.CreateGameObject("Camera");
    cameraObject->SetActive(false);
    auto* drag = cameraObject->AddComponent<DraggableCamera>();
    drag->vertical = false;
    drag->inertiaCoef = 0.9f;
    drag->worldPosToCameraCoef = 0.05f;
    drag->cameraSize = 1.0f;
    // Corner x and y, then width and height: the right border lies at -20 + 40 = 20, the x that
    // the fling below must not pass.
    drag->borders = {-20, -5, 40, 10};
    cameraObject->SetActive(true);
    Step();
    // Finger to the left: the camera moves right, then glides on.
    Play("at 1 press 800 900\nafter 1 move 700 900 over 5");
    Step(6);
    const float released = cameraObject->transform().LocalPosition().x;
    // The finger went 100 pixels left; at 0.05 units a pixel that is 5 units to the right.
    EXPECT_NEAR(released, 0.05f * 100, 1e-3f);
    Play("at 1 release");
    Step(2);
    float previous = cameraObject->transform().LocalPosition().x;
    EXPECT_GT(previous, released) << "keeps gliding after the release";
    float lastStep = 1e9f;
    for (int i = 0; i < 60; ++i) {
        Step();
        const float x = cameraObject->transform().LocalPosition().x;
        const float stepLength = x - previous;
        EXPECT_GE(stepLength, -1e-6f);
        EXPECT_LE(stepLength, lastStep + 1e-6f) << "each step shorter than the last";
        lastStep = stepLength;
        previous = x;
    }
    EXPECT_LT(lastStep, 0.01f);
    // A long fling is stopped at the border, and so is its glide.
    Play("at 1 press 1000 900\nafter 1 move 0 900 over 3\nafter 3 release");
    // The fling alone asks for 1000 * 0.05 = 50 units, far beyond the border. Checking in each
    // frame catches an overshoot that a later frame would have pulled back.
    for (int i = 0; i < 60; ++i) {
        Step();
        ASSERT_LE(cameraObject->transform().LocalPosition().x, 20.0f);
    }
    EXPECT_FLOAT_EQ(cameraObject->transform().LocalPosition().x, 20.0f);
}

TEST_F(FreeCamerasTest, FreeFlyPitchStaysWithinItsLimitsAndLockHeightKeepsTheHeight) {
    Engine::GameObject* cameraObject = world.CreateGameObject("Camera");
    cameraObject->transform().SetPosition({0, 10, 0});
    auto* fly = cameraObject->AddComponent<FreeCam>();
    input->State().PointerMove({540, 100});  // no jump of the pointer on the first press
    Play("at 1 press 540 100\nafter 1 move 540 1900 over 20\nafter 25 move 540 0 over 30\nafter 30 release");
    // Stops before the script's second move starts, while the pitch is still held at its upper
    // limit.
    Step(25);
    EXPECT_NEAR(fly->rotationY, 60.0f, 1e-3f) << "pulled up as far as it goes";
    Step(30);
    Step(5);
    EXPECT_NEAR(fly->rotationY, -60.0f, 1e-3f) << "looking down as far as it goes";
    // The camera still looks down at -60 degrees here, so forward flight would lower it if the
    // lock did not hold the height at 10.
    fly->lockHeight = true;
    Play("at 1 key down W\nafter 30 key up W");
    Step(40);
    EXPECT_NEAR(cameraObject->transform().Position().y, 10.0f, 1e-4f);
    EXPECT_GT(cameraObject->transform().Position().z, 1.0f) << "it still flies forward";
    // The drags ran straight along x 540, so no yaw built up and W leads along z.
    EXPECT_NEAR(cameraObject->transform().Position().x, 0.0f, 1e-4f);
}

TEST_F(FreeCamerasTest, TheChaseCameraClosesSixTenthsOfTheWayEachFrame) {
    Engine::GameObject* target = world.CreateGameObject("Target");
    Engine::GameObject* cameraObject = world.CreateGameObject("Camera");
    cameraObject->SetActive(false);
    auto* drone = cameraObject->AddComponent<DroneCamera>();
    drone->target = target;
    drone->cameraShiftPos = {0, 0, -10};
    cameraObject->SetActive(true);
    // The wanted place is the target's origin plus the shift, (0, 0, -10), which is 10 units from
    // here. One frame leaves four tenths of the gap, 4, and the next leaves four tenths of that,
    // 1.6.
    cameraObject->transform().SetPosition({0, 0, -20});
    Step();
    EXPECT_NEAR(Engine::Distance(cameraObject->transform().Position(), {0, 0, -10}), 4.0f, 1e-4f);
    Step();
    EXPECT_NEAR(Engine::Distance(cameraObject->transform().Position(), {0, 0, -10}), 1.6f, 1e-4f);
}

TEST_F(FreeCamerasTest, CamerasWithoutATargetReportOnceAndStay) {
    TestSupport::LogCapture log;
    auto* drone = world.CreateGameObject("Drone")->AddComponent<DroneCamera>();
    auto* orbit = world.CreateGameObject("Orbit")->AddComponent<OrbitCamera>();
    drone->transform().SetPosition({1, 2, 3});
    Step(5);
    EXPECT_EQ(drone->transform().Position(), Engine::Vector3(1, 2, 3));
    EXPECT_EQ(log.Errors().size(), 2u) << "one line each, not one per frame";
    (void)orbit;
}

TEST_F(FreeCamerasTest, MouseOrbitClampsItsPitchAndAnglesWrapOnce) {
    // An angle beyond a full turn is shifted by 360, and one outside the limits is cut to the
    // nearer limit: -370 becomes -10, 370 becomes 10, and 95 becomes 80.
    EXPECT_FLOAT_EQ(MouseMoveController::ClampAngle(-370, -720, 720), -10);
    EXPECT_FLOAT_EQ(MouseMoveController::ClampAngle(370, -720, 720), 10);
    EXPECT_FLOAT_EQ(MouseMoveController::ClampAngle(95, 10, 80), 80);
    Engine::GameObject* target = world.CreateGameObject("Target");
    target->transform().SetPosition({0, 0, 5});
    Engine::GameObject* cameraObject = world.CreateGameObject("Camera");
    cameraObject->transform().SetEulerAngles({30, 0, 0});
    auto* controller = cameraObject->AddComponent<MouseMoveController>();
    controller->LookTarget = target;
    controller->updateEveryFrame = true;
    Step();
    controller->InitController();
    Play("at 1 press 540 900 button 1\nafter 1 move 540 0 over 10\nafter 10 release button 1");
    Step(15);
    EXPECT_FLOAT_EQ(controller->y, 80.0f) << "pitch kept within its limits";
    // The camera was created 5 units from the target; 10 is the distance the controller itself
    // keeps.
    EXPECT_NEAR(Engine::Distance(cameraObject->transform().Position(), target->transform().Position()), 10.0f, 1e-3f);
}

}  // namespace
