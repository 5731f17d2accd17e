// The level camera rig on a headless level: the shift formulas, both follow modes stepped by the
// physics loop, the way-point start, and the zoom animation.

#include <gtest/gtest.h>

#include <cmath>

#include "camera/CameraFixture.h"
#include "events/Constants.h"
#include "support/LogCapture.h"

namespace {

using CameraTest::ExpectNear;
using Engine::Vector3;

class GameCameraTest : public CameraTest::CameraFixture {};

TEST_F(GameCameraTest, ShiftFromSettingsAndFromZoomUseTheirOwnBasesAndFactors) {
    struct Case {
        const char* name;
        float zoomByCount, zoom, cheat, settingsDist, managerDist;
        Vector3 fromSettings, fromZoom;
    };
    // Settings shift (0, 7, -4); the zoom animation's base is (1, 2, -3).
    const Case cases[] = {
        {"plain", 1, 1, 0, 1, 1, {0, 7, -4}, {1, 2, -3}},
        {"zoom 2", 2, 2, 0, 1, 1, {0, 14, -8}, {2, 4, -6}},
        {"cheat zoom adds", 1, 1, 0.5f, 1, 1, {0, 10.5f, -6}, {1.5f, 3, -4.5f}},
        {"each formula its own distance factor", 1, 1, 0, 2, 3, {0, 14, -8}, {3, 6, -9}},
        {"each formula its own zoom", 0.5f, 3, 0, 1, 1, {0, 3.5f, -2}, {3, 6, -9}},
    };
    Step();  // the rig's first update applies its settings
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera->zoomValueByPlayerCount = c.zoomByCount;
        camera->zoomValue = c.zoom;
        camera->cheatZoom = c.cheat;
        camera->cameraShiftPos = {1, 2, -3};
        manager->cameraDistCoef = c.managerDist;
        CameraSettings settings;
        settings.cameraDistCoef = c.settingsDist;
        camera->UpdateCameraSettings(&settings);
        ExpectNear(camera->ShiftPos(), c.fromSettings);
        camera->UpdateCameraZoom();
        ExpectNear(camera->ShiftPos(), c.fromZoom);
    }
}

TEST_F(GameCameraTest, ApplyingSettingsRemembersTheCameraCopiesTheDelayAndAMissingRecordChangesNothing) {
    Step();
    CameraSettings settings;
    settings.cameraShiftPos = {0, 5, -2};
    settings.moveDelay = 0.7f;
    camera->ApplySettings(&settings);
    EXPECT_EQ(camera->settings.myCamera.Get(), camera);
    EXPECT_FLOAT_EQ(camera->moveDelay, 0.7f);
    ExpectNear(camera->ShiftPos(), {0, 5, -2});

    TestSupport::LogCapture capture;
    camera->ApplySettings(nullptr);
    EXPECT_EQ(capture.CountContaining("newCameraSettings == null"), 1);
    ExpectNear(camera->ShiftPos(), {0, 5, -2});

    // The settings recompute for the camera they remember, and the bus payload is ignored.
    camera->zoomValueByPlayerCount = 2;
    camera->settings.UpdateSettings();
    ExpectNear(camera->ShiftPos(), {0, 10, -4});
    camera->zoomValueByPlayerCount = 3;
    Utilities::GameEvent event("OnPlayerUnitsCountChange", {7});
    camera->OnPlayerUnitsCountChange(event);
    ExpectNear(camera->ShiftPos(), {0, 15, -6});
}

TEST_F(GameCameraTest, LookOnLeaderKeepsAFixedOffsetEveryPhysicsStepAndLeavesTheRotation) {
    camera->state = CameraState::LookOnLeader;
    const Engine::Quaternion rotation = Engine::Euler(20, 10, 0);
    rig->transform().SetRotation(rotation);
    car->transform().SetPosition({3, 0, 10});
    StepSeconds(0.1f);
    ExpectNear(RigPosition(), Vector3(3, 7, 6));
    // Wherever the car goes, the camera is there in the same physics step: no smoothing.
    for (int i = 0; i < 5; ++i) {
        car->transform().SetPosition({3.0f - i, 0.0f, 10.0f + 40.0f * i});
        Step(2);
        ExpectNear(RigPosition(), car->transform().Position() + Vector3(0, 7, -4));
    }
    const Engine::Quaternion now = rig->transform().Rotation();
    EXPECT_NEAR(std::fabs(glm::dot(now, rotation)), 1.0f, 1e-5f);
}

TEST_F(GameCameraTest, FlyFolowTargetClosesTwoPercentPerStepAndLooksAtTheLookTarget) {
    Step();
    camera->state = CameraState::FlyFolowTarget;
    Engine::GameObject* target = world.CreateGameObject("Target", &car->transform());
    Engine::GameObject* look = world.CreateGameObject("Look", &car->transform());
    camera->targetTransform = target;
    camera->lookTargetTransform = look;
    car->transform().SetPosition({0, 0, 100});
    look->transform().SetLocalPosition({0, 0, 20});

    // One physics step: 2 % of 100 m.
    camera->FixedUpdate();
    ExpectNear(camera->nativePos, {0, 0, 2});
    ExpectNear(camera->diff, {0, 0, 2});
    ExpectNear(RigPosition(), Vector3(0, 7, -2));
    const Vector3 towardLook = Engine::Normalized(look->transform().Position() - RigPosition());
    ExpectNear(rig->transform().Forward(), towardLook);

    // It keeps closing by the same share of what is left: after n steps 100 * (1 - 0.98^n).
    for (int i = 0; i < 49; ++i) camera->FixedUpdate();
    EXPECT_NEAR(camera->nativePos.z, 100.0f * (1.0f - std::pow(0.98f, 50.0f)), 1e-2f);

    // A faster factor follows more tightly.
    camera->flyFollowCoef = 0.5f;
    const float before = 100.0f - camera->nativePos.z;
    camera->FixedUpdate();
    EXPECT_NEAR(100.0f - camera->nativePos.z, before * 0.5f, 1e-3f);
}

TEST_F(GameCameraTest, SwitchingIntoTheSmoothModeGlidesFromWhereTheSmoothedPointWas) {
    camera->state = CameraState::LookOnLeader;
    car->transform().SetPosition({0, 0, 50});
    StepSeconds(0.2f);
    ExpectNear(RigPosition(), Vector3(0, 7, 46));
    // The smoothed point never moved while the rigid mode ran; the switch starts from it.
    camera->state = CameraState::FlyFolowTarget;
    camera->FixedUpdate();
    ExpectNear(camera->nativePos, {0, 0, 1});
    ExpectNear(RigPosition(), Vector3(0, 7, -3));
    // Over a few seconds of physics steps it has caught up with the car.
    StepSeconds(6.0f);
    EXPECT_NEAR(camera->nativePos.z, 50.0f, 0.5f);
    EXPECT_GT(RigPosition().z, 45.5f);
}

TEST_F(GameCameraTest, WithoutAuthoredTargetsTheSmoothModeUsesThePlayerCarsAnchors) {
    Step();
    camera->state = CameraState::FlyFolowTarget;
    car->transform().SetPosition({10, 0, 0});
    // A car without anchors: chased and looked at itself.
    camera->FixedUpdate();
    ExpectNear(camera->nativePos, {0.2f, 0, 0});
    ExpectNear(rig->transform().Forward(), Engine::Normalized(Vector3(10, 0, 0) - RigPosition()));
    // With anchors: the chase point and the look point are the car's nodes, wherever the car
    // moves them (the winning jump puts cameraTarget ahead and to the side).
    Car* player = car->GetComponent<Car>();
    Engine::GameObject* anchor = world.CreateGameObject("CameraTarget", &car->transform());
    Engine::GameObject* look = world.CreateGameObject("CameraLookTarget", &car->transform());
    player->cameraTarget = anchor;
    player->cameraLookTarget = look;
    look->transform().SetLocalPosition({0, 1, 30});
    anchor->transform().SetLocalPosition({12, 0, 25});
    const Vector3 before = camera->nativePos;
    camera->FixedUpdate();
    ExpectNear(camera->nativePos, before + (Vector3(22, 0, 25) - before) * 0.02f);
    ExpectNear(rig->transform().Forward(), Engine::Normalized(Vector3(10, 1, 30) - RigPosition()));
}

TEST_F(GameCameraTest, OtherStatesAndAMissingPlayerLeaveTheCameraWhereItIs) {
    rig->transform().SetPosition({1, 2, 3});
    car->transform().SetPosition({0, 0, 100});
    for (CameraState state : {CameraState::MainMenu, CameraState::DeadFly, CameraState::LookAround}) {
        camera->state = state;
        StepSeconds(0.1f);
        ExpectNear(RigPosition(), {1, 2, 3});
    }
    manager->player = nullptr;
    for (CameraState state : {CameraState::LookOnLeader, CameraState::FlyFolowTarget}) {
        camera->state = state;
        StepSeconds(0.1f);
        ExpectNear(RigPosition(), {1, 2, 3});
    }
}

TEST_F(GameCameraTest, LevelStartJumpsToTheWayPointAndStaysThereWhileTheCarDrives) {
    camera->state = CameraState::FlyFolowTarget;
    Engine::GameObject* viewpoint = world.CreateGameObject("Viewpoint");
    viewpoint->SetTag(GameCamera::CAMERA_WAY_POINT_TAG);
    viewpoint->transform().SetPositionAndRotation({5, 30, -20}, Engine::Euler(40, 15, 0));
    Step();
    bus->TriggerEvent(Utilities::Constants::ON_GAME_FIELD_START);
    EXPECT_EQ(camera->State(), CameraState::LookAround);
    ExpectNear(RigPosition(), {5, 30, -20});
    ExpectNear(rig->transform().Forward(), viewpoint->transform().Forward());
    car->transform().SetPosition({0, 0, 80});
    StepSeconds(0.5f);
    ExpectNear(RigPosition(), {5, 30, -20});
}

TEST_F(GameCameraTest, LevelStartWithoutWayPointRecomputesTheShiftAndHandsTheCameraToTheField) {
    camera->state = CameraState::LookOnLeader;
    Step();
    camera->zoomValueByPlayerCount = 2;
    field->useGameFieldCamera = false;  // so the field's answer is visible: the camera goes off
    bus->TriggerEvent(Utilities::Constants::ON_GAME_FIELD_START, {});
    EXPECT_EQ(camera->State(), CameraState::LookOnLeader);
    ExpectNear(camera->ShiftPos(), {0, 14, -8});
    EXPECT_FALSE(rig->ActiveSelf());
}

TEST_F(GameCameraTest, ZoomAnimationRisesLinearlyWithGameTimeAndEndsExactlyOnTheTarget) {
    Step();
    camera->cameraShiftPos = {0, 4, -2};
    camera->UpdateCheatCameraZoom(1.0f, 0.4f);
    std::vector<float> seen;
    for (int i = 0; i < 30; ++i) {
        Step();
        seen.push_back(camera->cheatZoom);
    }
    // Strictly rising while it runs, never past the target, then exactly the target.
    for (size_t i = 1; i < seen.size() && seen[i] < 1.0f; ++i) EXPECT_GT(seen[i], seen[i - 1]);
    EXPECT_NEAR(seen[11], 12.0f / 60.0f / 0.4f, 0.05f);
    EXPECT_EQ(seen.back(), 1.0f);
    ExpectNear(camera->ShiftPos(), {0, 8, -4});
}

TEST_F(GameCameraTest, ZoomAnimationIsFrozenWithTheGameClock) {
    Step();
    camera->UpdateCheatCameraZoom(1.0f, 0.4f);
    Step(3);
    const float reached = camera->cheatZoom;
    Engine::Time::SetTimeScale(0.0f);
    Step(60);
    EXPECT_EQ(camera->cheatZoom, reached);
    Engine::Time::SetTimeScale(1.0f);
    Step(60);
    EXPECT_EQ(camera->cheatZoom, 1.0f);
}

}  // namespace

namespace {

class GameCameraOptionsTest : public CameraTest::CameraFixture {};

TEST_F(GameCameraOptionsTest, StartAtTargetOpensOnTheCarInsteadOfGlidingFromTheOrigin) {
    Step();
    camera->state = CameraState::FlyFolowTarget;
    camera->startAtTarget = true;
    car->transform().SetPosition({-40, 0, 900});
    camera->FixedUpdate();
    ExpectNear(camera->nativePos, {-40, 0, 900});
    // Only the first step: later ones smooth as usual.
    car->transform().SetPosition({-40, 0, 1000});
    camera->FixedUpdate();
    ExpectNear(camera->nativePos, {-40, 0, 902});
}

TEST_F(GameCameraOptionsTest, OffTheRoadTheSmoothModeTurnsToTheCarAndBackOnceItDrivesAgain) {
    Step();
    camera->state = CameraState::FlyFolowTarget;
    camera->lookAtCarOffRoad = true;
    Car* player = car->GetComponent<Car>();
    Engine::GameObject* look = world.CreateGameObject("Look", &car->transform());
    look->transform().SetLocalPosition({0, 0, 40});
    player->cameraLookTarget = look;
    camera->nativePos = {0, 0, 0};
    auto lookingAt = [&](const Vector3& point) {
        return glm::dot(rig->transform().Forward(), Engine::Normalized(point - RigPosition()));
    };
    camera->FixedUpdate();
    EXPECT_NEAR(lookingAt({0, 0, 40}), 1.0f, 1e-5f);  // on the road: the look target, exactly

    player->state = UnitState::FreeWinImpulseFly;
    camera->FixedUpdate();
    // The look point moves a tenth of the way per step: no snap, then the car.
    EXPECT_LT(lookingAt({0, 0, 0}), 0.99f);
    for (int i = 0; i < 120; ++i) camera->FixedUpdate();
    EXPECT_NEAR(lookingAt({0, 0, 0}), 1.0f, 1e-3f);
    // Landed and standing (Stunned) it keeps watching the car; driving again it looks ahead.
    player->state = UnitState::Stunned;
    for (int i = 0; i < 60; ++i) camera->FixedUpdate();
    EXPECT_NEAR(lookingAt({0, 0, 0}), 1.0f, 1e-3f);
    player->state = UnitState::Default;
    for (int i = 0; i < 120; ++i) camera->FixedUpdate();
    EXPECT_NEAR(lookingAt({0, 0, 40}), 1.0f, 1e-3f);
}

// After a jump the chase anchor turns with the tumbling car: nose down, the anchor ahead of it
// lies deep under the ground. The camera stops the set height above the car, and with the floor
// switched off it follows the anchor down.
TEST_F(GameCameraOptionsTest, ATumblingCarNeverTakesTheCameraBelowItself) {
    Step();
    camera->state = CameraState::FlyFolowTarget;
    camera->startAtTarget = true;
    Car* player = car->GetComponent<Car>();
    Engine::GameObject* anchor = world.CreateGameObject("CameraTarget", &car->transform());
    anchor->transform().SetLocalPosition({12, 0, 25});
    player->cameraTarget = anchor;
    car->transform().SetPosition({0, 0.5f, 300});
    car->transform().SetEulerAngles({70, 0, 0});  // nose down
    ASSERT_LT(anchor->transform().Position().y + camera->shiftPos.y, 0.0f) << "the anchor plus the shift is under the ground";
    for (int i = 0; i < 30; ++i) camera->FixedUpdate();
    EXPECT_NEAR(RigPosition().y, 0.5f + camera->minHeightAboveCar, 1e-4f);
    EXPECT_GT(camera->minHeightAboveCar, 0.0f);
    // Upright again, the anchor's own height counts once it is above the floor.
    car->transform().SetEulerAngles({0, 0, 0});
    for (int i = 0; i < 500; ++i) camera->FixedUpdate();
    EXPECT_NEAR(RigPosition().y, 0.5f + camera->shiftPos.y, 0.05f);

    camera->minHeightAboveCar = -1.0f;
    car->transform().SetEulerAngles({70, 0, 0});
    for (int i = 0; i < 300; ++i) camera->FixedUpdate();
    EXPECT_LT(RigPosition().y, 0.0f);
}

}  // namespace
