// The police on a headless road with the real police template: when it is launched, where it
// starts, its speed, the ramming burst and the relaunch after a crash.

#include <gtest/gtest.h>

#include "engine/scene/TemplateLibrary.h"
#include "road/LightBar.h"
#include "road/PoliceCar.h"
#include "road/PoliceCarBehavior.h"
#include "road/PoliceCarManager.h"
#include "road/RoadFixture.h"

namespace {

using RoadTest::RoadFixture;
using Utilities::Constants;

class PoliceTest : public RoadFixture {
protected:
    void SetUp() override {
        RoadFixture::SetUp();
        BuildRoad();
        launcher = world.CreateGameObject("PoliceCarManager")->AddComponent<PoliceCarManager>();
        launcher->policePrefab = world.Templates().Get("templates/road/PoliceCar");
        ASSERT_NE(launcher->policePrefab.Get(), nullptr);
        pursuits = AddListener("pursuits");
        pursuits->Listen(Constants::ON_POLICE_CAR_START_PURSUIT);
        Step();
    }

    int Pursuits() const { return static_cast<int>(pursuits->payloads.size()); }
    void LevelUpTo(int32_t level) { bus->TriggerEvent(Constants::PLAYER_LEVEL_UP, {level}); }

    PoliceCarManager* launcher = nullptr;
    SpineTest::Listener* pursuits = nullptr;
};

TEST_F(PoliceTest, TheFirstPoliceCarComesAtTheLevelUpToLevelMergeMinusOneAndOnlyOnce) {
    ASSERT_EQ(launcher->levelMerge, 3);
    LevelUpTo(1);
    EXPECT_EQ(Pursuits(), 0);
    LevelUpTo(2);
    EXPECT_EQ(Pursuits(), 1);
    LevelUpTo(3);
    EXPECT_EQ(Pursuits(), 1) << "later level-ups launch nothing";
}

TEST_F(PoliceTest, AnAdminLaunchCountsAsTheFirstAppearance) {
    bus->TriggerEvent("OnLaunchPoliceClick");
    EXPECT_TRUE(launcher->firstPoliceAppearence);
    EXPECT_EQ(Pursuits(), 1);
    LevelUpTo(2);
    EXPECT_EQ(Pursuits(), 1);
}

TEST_F(PoliceTest, LaunchedEighteenMetresBehindInItsLaneItMovesOneLaneUpAndFollowsThePlayersSpeed) {
    player->distanceOnRoad = 100.0f;
    launcher->CreateAndLaunchPoliceCar();
    PoliceCar* police = launcher->policeCar.Get();
    ASSERT_NE(police, nullptr);
    EXPECT_EQ(police->type, Car::CarType::Police);
    EXPECT_EQ(police->gameObject()->Layer(), Car::LAYER_POLICE);
    EXPECT_FLOAT_EQ(police->distanceOnRoad, 82.0f);
    const int32_t templateLane = launcher->policePrefab->GetComponent<PoliceCar>()->currentRoadLine;
    EXPECT_EQ(police->currentRoadLine, templateLane + 1) << "one lane up at once";
    EXPECT_TRUE(police->turning);
    Step();  // the speed adaptation writes from the next frame on
    EXPECT_FLOAT_EQ(police->speedMove, player->speedMove * 1.03f);
    // Once the pursuit's first 3 s of speed writes are over, the player speeds up by 2 m/s:
    // 2 s later the police follows with its surplus.
    StepSeconds(3.2f);
    const float before = police->speedMove;
    player->SetSpeedMove(player->speedMove + 2.0f);
    StepSeconds(1.5f);
    EXPECT_FLOAT_EQ(police->speedMove, before);
    StepSeconds(0.7f);
    EXPECT_FLOAT_EQ(police->speedMove, player->speedMove * 1.03f);
}

// A speed tween changes the player's speed every frame: one adaptation follows all the changes
// (not one per change), and 2 s after the last one the police has the speed the player ended on.
TEST_F(PoliceTest, ASpeedChangeEveryFrameKeepsOneAdaptationThatEndsOnTheLastSpeed) {
    player->distanceOnRoad = 100.0f;
    launcher->CreateAndLaunchPoliceCar();
    PoliceCar* police = launcher->policeCar.Get();
    ASSERT_NE(police, nullptr);
    StepSeconds(3.2f);  // past the pursuit's first 3 s of speed writes
    const size_t running = world.Coroutines().RunningCount();
    for (int i = 0; i < 30; ++i) {
        player->SetSpeedMove(player->speedMove + 0.1f);
        Step();
    }
    EXPECT_LE(world.Coroutines().RunningCount(), running + 2) << "one more sequence, not one per change";
    StepSeconds(2.2f);
    EXPECT_FLOAT_EQ(police->speedMove, player->speedMove * 1.03f);
}

TEST_F(PoliceTest, ItsBodyCollidersAreOffForTheFirstThreeSeconds) {
    launcher->CreateAndLaunchPoliceCar();
    PoliceCar* police = launcher->policeCar.Get();
    ASSERT_FALSE(police->phythicalColliders.empty());
    Step();
    EXPECT_FALSE(police->phythicalColliders[0]->Enabled());
    StepSeconds(3.1f);
    EXPECT_TRUE(police->phythicalColliders[0]->Enabled());
}

TEST_F(PoliceTest, RightBehindThePlayerInItsLaneItStartsARammingBurst) {
    struct Case {
        float gap;
        bool rams;
    };
    for (const Case c : {Case{5.5f, true}, Case{5.6f, false}}) {
        SCOPED_TRACE(c.gap);
        launcher->CreateAndLaunchPoliceCar();
        PoliceCar* police = launcher->policeCar.Get();
        PoliceCarBehavior* behavior = police->policeCarBehavior.Get();
        StepSeconds(3.2f);  // the first lane move and the pursuit's first speed writes are over
        // Both stand still so the gap holds for the lane tests that follow.
        police->state = UnitState::Stunned;
        player->state = UnitState::Stunned;
        police->currentRoadLine = player->currentRoadLine;
        // At distance 0 the gaps are exact: 5.6 is not below the 5.6 m threshold.
        player->distanceOnRoad = 0.0f;
        police->distanceOnRoad = -c.gap;
        Step(9);
        EXPECT_EQ(behavior->forsing, c.rams);
        if (c.rams) {
            EXPECT_NEAR(police->speedMove, player->speedMove * 0.9f, 1e-3f) << "first it falls back";
        }
        player->state = UnitState::Default;
        world.Destroy(police->gameObject());
        Step();
    }
}

TEST_F(PoliceTest, AfterACrashTheNextPoliceCarComesAfterTheLevelsDelayUnlessThePlayerIsOut) {
    const float delay = launcher->levelsSetttings->nextPoliceAppearanceTime;
    ASSERT_GT(delay, 0.5f);
    launcher->CreateAndLaunchPoliceCar();
    bus->TriggerEvent(Constants::ON_POLICE_CAR_CRASH, {});
    StepSeconds(delay - 0.3f);
    EXPECT_EQ(Pursuits(), 1);
    StepSeconds(0.5f);
    EXPECT_EQ(Pursuits(), 2);

    bus->TriggerEvent(Constants::ON_POLICE_CAR_CRASH, {});
    player->SetOutOfRoad(false);
    StepSeconds(delay + 0.5f);
    EXPECT_EQ(Pursuits(), 2) << "no police for a player who is out";
}

TEST_F(PoliceTest, APoliceCarThatHitsACarEndsItsPursuitAndReportsTheCrash) {
    auto* crashes = AddListener("crashes");
    crashes->Listen(Constants::ON_POLICE_CAR_CRASH);
    launcher->CreateAndLaunchPoliceCar();
    PoliceCar* police = launcher->policeCar.Get();
    Car* other = Traffic(Car::CarType::Blue, police->distanceOnRoad + 3.0f, police->currentRoadLine);
    Engine::Collision contact;
    police->cacheCarCollision = other;
    ASSERT_TRUE(police->CrashWith(*other, contact));
    police->OnCrashCar(*other, contact);
    EXPECT_FALSE(police->isAlive);
    EXPECT_FALSE(police->policeCarBehavior->Enabled());
    ASSERT_EQ(crashes->payloads.size(), 1u);
    EXPECT_EQ(crashes->payloads[0].at(0).Object<Car>(), other);
}

TEST_F(PoliceTest, APoliceTemplateWithoutPoliceCarIsReportedOnceAndNothingIsLaunched) {
    TestSupport::LogCapture capture;
    launcher->policePrefab = world.Templates().Get("templates/cars/Traffic_Red_Small");
    launcher->CreateAndLaunchPoliceCar();
    launcher->CreateAndLaunchPoliceCar();
    EXPECT_EQ(capture.CountContaining("has no PoliceCar"), 1);
    EXPECT_EQ(Pursuits(), 0);
    EXPECT_EQ(launcher->policeCar.Get(), nullptr);
}

TEST_F(PoliceTest, TheLightBarFlashesRedAndBlueFourTimesASecond) {
    launcher->CreateAndLaunchPoliceCar();
    auto* bar = launcher->policeCar->gameObject()->GetComponent<LightBar>();
    ASSERT_NE(bar, nullptr);
    Step();
    int changes = 0;
    bool last = bar->RedLit();
    for (int i = 0; i < 60; ++i) {
        Step();
        if (bar->RedLit() != last) ++changes;
        last = bar->RedLit();
    }
    EXPECT_GE(changes, 7) << "about eight red-blue switches a second";
    EXPECT_LE(changes, 9);
}

}  // namespace
