// The authored camera rig on the real level scenes: where it puts the player's car on screen
// while driving, and how it widens the view when the car takes off.

#include <gtest/gtest.h>

#include <cmath>

#include "camera/GameCamera.h"
#include "core/Member.h"
#include "core/SpineFixture.h"
#include "engine/render/Camera.h"
#include "events/Constants.h"
#include "road/Car.h"
#include "road/PlayerCar.h"
#include "road/RoadGameField.h"
#include "road/Roadway.h"

namespace {

class LevelRigTest : public SpineTest::SpineFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        SpineFixture::SetUp();
        GameCamera::Delete();
        // A player who has seen the start tutorial, later in the process than the first start:
        // no window freezes the game.
        InternalMember::LoadData();
        InternalMember::playerInfo->tutorialStartTipWasShow = true;
        InternalMember::SavePlayerInfo();
        Member::firstSessionStart = false;
        ASSERT_TRUE(world.Scenes().LoadSceneNow(GetParam()));
        Step(10);
        rig = GameCamera::Instance();
        ASSERT_NE(rig, nullptr);
        ASSERT_NE(GameManager::Instance(), nullptr);
        car = GameManager::Instance()->Player();
        ASSERT_NE(car, nullptr);
        view = rig->camera.Get();
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        SpineFixture::TearDown();
        GameCamera::Delete();
    }

    /// The middle of the car's body (its origin is on the road).
    Engine::Vector3 CarBody() const { return car->transform().Position() + car->transform().Up() * 0.8f; }

    GameCamera* rig = nullptr;
    Car* car = nullptr;
    Engine::Camera* view = nullptr;
};

TEST_P(LevelRigTest, StandingTheCarIsInTheLowerThirdToo) {
    // The run waits (a frozen game, the car stopped): the camera sits at its shift, no lag.
    car->state = UnitState::Stunned;
    Step(60);
    const Engine::Vector3 seen = view->WorldToViewportPoint(CarBody());
    EXPECT_GT(seen.y, 0.08f);
    EXPECT_LT(seen.y, 1.0f / 3.0f);
    EXPECT_GT(seen.z, 5.0f);
}

TEST_P(LevelRigTest, DrivingTheCarIsSeenFromBehindAndAboveInTheLowerThirdWithTheRoadAhead) {
    auto* field = dynamic_cast<RoadGameField*>(GameManager::Instance()->CurrentGameField.Get());
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->road.Get(), nullptr);
    Engine::Vector3 lastCar = car->transform().Position();
    Engine::Vector3 lastRig = rig->transform().Position();
    for (int frame = 0; frame < 180; ++frame) {
        if (frame == 60) car->Turn(true);  // a lane change in the middle
        Step();
        const Engine::Vector3 at = car->transform().Position();
        const Engine::Vector3 eye = rig->transform().Position();
        // Smooth: the camera never jumps against the car's own motion.
        EXPECT_LT(Engine::Distance(eye - lastRig, at - lastCar), 0.5f) << "frame " << frame;
        lastCar = at;
        lastRig = eye;
        if (frame < 30) continue;  // settled
        const Engine::Vector3 behind = glm::inverse(car->transform().Rotation()) * (eye - at);
        EXPECT_GT(behind.z, -11.0f);
        EXPECT_LT(behind.z, -6.0f);
        EXPECT_GT(behind.y, 4.0f);
        EXPECT_LT(behind.y, 6.0f);
        const Engine::Vector3 seen = view->WorldToViewportPoint(CarBody());
        EXPECT_GT(seen.y, 0.08f) << "frame " << frame;
        EXPECT_LT(seen.y, 1.0f / 3.0f) << "frame " << frame;
        // On the outer lanes of a bend the car sits off centre, never at the edge.
        EXPECT_GT(seen.x, 0.15f) << "frame " << frame;
        EXPECT_LT(seen.x, 0.85f) << "frame " << frame;
        // The road 150 m ahead is in the picture, above the car.
        const Engine::Vector3 ahead = view->WorldToViewportPoint(field->road->GetPos(car->distanceOnRoad + 150.0f));
        EXPECT_GT(ahead.z, 100.0f);
        EXPECT_GT(ahead.y, seen.y);
        EXPECT_LT(ahead.y, 1.0f);
        EXPECT_GT(ahead.x, 0.0f);
        EXPECT_LT(ahead.x, 1.0f);
    }
    EXPECT_NEAR(view->fieldOfView, 60.0f, 5.0f);
}

TEST_P(LevelRigTest, TakingOffWidensTheViewAndKeepsTheCarInThePicture) {
    Step(60);
    const float drivingDistance = Engine::Distance(rig->transform().Position(), car->transform().Position());
    // What the car does when it leaves the springboard: its camera anchor moves ahead and to the
    // side, it flies free, and "OnPlayerJump" is raised.
    car->cameraTarget->transform().SetLocalPosition({12, 0, 25});
    car->state = UnitState::FreeWinImpulseFly;
    Utilities::EventManager::Instance()->TriggerEvent(Utilities::Constants::ON_PLAYER_JUMP);
    for (int frame = 0; frame < 150; ++frame) {
        Step();
        const Engine::Vector3 seen = view->WorldToViewportPoint(CarBody());
        EXPECT_GT(seen.z, 0.0f) << "frame " << frame;
        if (frame < 30) continue;  // turning toward the car
        EXPECT_GT(seen.x, 0.2f) << "frame " << frame;
        EXPECT_LT(seen.x, 0.8f) << "frame " << frame;
        EXPECT_GT(seen.y, 0.2f) << "frame " << frame;
        EXPECT_LT(seen.y, 0.8f) << "frame " << frame;
    }
    EXPECT_EQ(rig->cheatZoom, 0.8f);
    // The zoom alone pulls the rig back by about half again; a car still climbing adds to it.
    EXPECT_GT(Engine::Distance(rig->transform().Position(), car->transform().Position()), 1.4f * drivingDistance);
}

TEST_P(LevelRigTest, AFasterCarPullsTheSmoothedChaseAlongFaster) {
    auto* player = dynamic_cast<PlayerCar*>(car);
    ASSERT_NE(player, nullptr);
    ASSERT_GT(player->nativeSpeed, 0.0f);
    const float native = rig->nativeflyFollowCoef;
    for (const int32_t level : {2, 0}) {
        SCOPED_TRACE(level);
        player->CarIndex = level;
        player->UpdateVisualModelAndSpeed();
        const float ratio = player->speedMove / player->nativeSpeed;
        if (level > 0) {
            EXPECT_GT(ratio, 1.0f) << "a higher car level drives faster";
        }
        EXPECT_FLOAT_EQ(rig->flyFollowCoef, ratio * native);
    }
    EXPECT_FLOAT_EQ(rig->nativeflyFollowCoef, native) << "the base factor stays";

    // Without a rig (none stored) nothing is pulled and nothing fails.
    const float before = rig->flyFollowCoef;
    GameCamera::Delete();
    player->CarIndex = 1;
    player->UpdateVisualModelAndSpeed();
    EXPECT_NE(player->speedMove / player->nativeSpeed * native, before) << "level 1 would pull otherwise";
    EXPECT_FLOAT_EQ(rig->flyFollowCoef, before);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelRigTest, ::testing::Values(1, 2));

}  // namespace
