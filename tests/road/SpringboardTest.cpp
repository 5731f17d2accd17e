// The springboard on the real first level: the player's car jumps, flies and lands, the flight
// distance only grows; cars that are not driving are not launched; two cars on the ramp are
// tracked apart; the acceleration volume before the ramp speeds the car up.

#include <algorithm>

#include "LevelFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "road/RoadScenery.h"
#include "road/Springboard.h"

namespace RoadTest {
namespace {

// Each test starts with the ramp already standing and the player on its way to it. The tests
// either let the physics run or call the ramp's trigger handlers directly.
class SpringboardFixture : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        LoadLevel(1);
        HoldSpawning();
        // Right before the springboard is placed, on the centre lane.
        player->distanceOnRoad = field->finishPoint - 150.0f;
        Step();
        ASSERT_NE(field->springboard.Get(), nullptr);
        ramp = field->springboard.Get();
    }
    // Returns the collider that the trigger handlers take as their argument. The car must have
    // one, as the result is dereferenced without a check.
    static Engine::Collider& BodyOf(Car& car) { return *car.gameObject()->GetComponent<Engine::Collider>(); }
    Springboard* ramp = nullptr;
};

TEST_F(SpringboardFixture, ThePlayersCarJumpsFliesAndItsFlightDistanceOnlyGrows) {
    bool launched = false;
    bool flew = false;
    float lastDistance = 0.0f;
    float fastest = 0.0f;
    // The limit is 1800 frames, 30 seconds at 60 frames a second. The loop normally ends earlier,
    // once the car has come to rest.
    for (int frame = 0; frame < 60 * 30; ++frame) {
        Step();
        fastest = std::max(fastest, player->speedMove);
        // The two states follow each other: the first is set when the car enters the ramp's
        // volume, the second when it leaves. Both are noted because the car holds just one of them
        // in a given frame.
        if (player->state == UnitState::FreeImpulseFly) launched = true;
        if (player->state == UnitState::FreeWinImpulseFly) flew = true;
        EXPECT_GE(RoadGameField::cacheFlyDist, lastDistance);
        lastDistance = RoadGameField::cacheFlyDist;
        // Rest counts only after the flight has begun, so a body that sleeps earlier cannot end
        // the loop before the jump.
        if (flew && player->rigidbody->IsSleeping()) break;
    }
    EXPECT_TRUE(launched);
    EXPECT_TRUE(flew) << "left the springboard's volume";
    EXPECT_EQ(manager->GameState, ::GameState::WaitForExitUnits);
    EXPECT_GT(fastest, manager->playerStartSpeed * 1.3f) << "sped up before the ramp";
    EXPECT_GT(RoadGameField::cacheFlyDist, 20.0f);
    EXPECT_TRUE(player->rigidbody->IsSleeping()) << "came to rest after landing";
    EXPECT_EQ(player->gameObject()->Layer(), Car::LAYER_OFF_ROAD);
    // The measured distance is the horizontal distance from the ramp at its largest.
    const Engine::Vector3 a = player->transform().Position();
    const Engine::Vector3 b = ramp->transform().Position();
    // Height is left out, and the distance is compared as a lower bound: a car that rolls back
    // after landing rests nearer to the ramp than the largest distance measured.
    EXPECT_GE(RoadGameField::cacheFlyDist + 0.01f, std::hypot(a.x - b.x, a.z - b.z));
}

TEST_F(SpringboardFixture, ACarThatIsNotDrivingIsNotLaunchedAgain) {
    Car* car = PlaceTraffic(0, field->finishPoint - 40.0f, 1);
    Step();
    // This puts the car in the same state as a launch would. Entering the ramp must therefore look
    // at whether the car is still driving, and leave its list alone if not.
    car->SetOutOfRoad(false);  // knocked out, flying off the road
    ASSERT_EQ(car->state, UnitState::FreeImpulseFly);
    ramp->OnTriggerEnter(BodyOf(*car));
    EXPECT_TRUE(ramp->carsOnSpringboard.empty());
    // Neither is an object without a car.
    Engine::GameObject* crate = world.CreateGameObject("Crate");
    auto* box = crate->AddComponent<Engine::BoxCollider>();
    // The crate has a collider but no Car, so the handler has to cope with a failed lookup.
    ramp->OnTriggerEnter(*box);
    EXPECT_TRUE(ramp->carsOnSpringboard.empty());
}

TEST_F(SpringboardFixture, TwoCarsOnTheRampAreTrackedApart) {
    Car* first = PlaceTraffic(0, field->finishPoint - 40.0f, 0);
    Car* second = PlaceTraffic(1, field->finishPoint - 40.0f, 2);
    Step();
    ramp->OnTriggerEnter(BodyOf(*first));
    ramp->OnTriggerEnter(BodyOf(*second));
    ASSERT_EQ(ramp->carsOnSpringboard.size(), 2u);
    EXPECT_EQ(first->state, UnitState::FreeImpulseFly);
    EXPECT_GT(glm::length(ramp->impulseValue), 5.0f) << "launched with its road speed";
    // The car that entered last leaves first. A ramp that simply dropped its oldest entry would
    // release the wrong car here.
    ramp->OnTriggerExit(BodyOf(*second));
    EXPECT_EQ(second->state, UnitState::FreeWinImpulseFly);
    EXPECT_EQ(first->state, UnitState::FreeImpulseFly);
    ASSERT_EQ(ramp->carsOnSpringboard.size(), 1u);
    EXPECT_EQ(ramp->carsOnSpringboard[0].Get(), first);
    ramp->OnTriggerExit(BodyOf(*first));
    EXPECT_EQ(first->state, UnitState::FreeWinImpulseFly);
    EXPECT_TRUE(ramp->carsOnSpringboard.empty());
    EXPECT_NE(manager->GameState, ::GameState::WaitForExitUnits) << "only the player's jump ends the run";
}

// A point one second ahead, minus the present position, is a velocity. A car at 16 m/s aims at the
// point 16 m further along its lane and so gets a launch speed of about 16.
TEST_F(SpringboardFixture, TheLaunchVelocityIsTheRoadPositionOneSecondAhead) {
    Car* car = PlaceTraffic(0, field->finishPoint - 60.0f, 1);
    Step(2);
    const Engine::Vector3 ahead =
        car->RoadPosition(car->distanceOnRoad + car->speedMove, car->rightShift, car->LastRoadRotation());
    const Engine::Vector3 expected = ahead - car->transform().Position();
    const Engine::Vector3 got = ramp->calculateImpulseFor(*car);
    EXPECT_LT(Engine::Distance(got, expected), 1e-3f);
    // The launch runs straight to a point measured along the road, and on a bend that line is a
    // little shorter than the road distance. Hence the wide tolerance.
    EXPECT_NEAR(glm::length(got), car->speedMove, 0.2f);
}

}  // namespace
}  // namespace RoadTest

namespace RoadTest {
namespace {

TEST_F(LevelFixture, TheAccelerationBeforeTheFinishRunsOnceHoweverManyCollidersEnterItsVolume) {
    LoadLevel(1);
    HoldSpawning();
    const float factor = manager->accelerateToFrontSpringboardOn;
    ASSERT_GT(factor, 1.0f);
    const float start = player->speedMove;
    Utilities::GameEvent event("OnAccelerateColliderTriggering");
    // If each of the five events counted, the speed would grow by the fifth power of the factor.
    // The check after 2.1 seconds allows for the factor once.
    for (int i = 0; i < 5; ++i) field->AccelerateBeforeFinish(event);  // body, trigger, three volumes
    StepSeconds(2.1f);
    EXPECT_NEAR(player->speedMove, start * factor, 0.01f);
    manager->accelerateToFrontSpringboardOn = 1.0f;
    // Without the reset, the once-per-run rule alone could explain an unchanged speed, and the
    // factor of 1 would not be tested. The speed is read after it, since that is the run being
    // measured.
    field->ReInit();
    const float again = player->speedMove;
    field->AccelerateBeforeFinish(event);
    StepSeconds(2.1f);
    EXPECT_FLOAT_EQ(player->speedMove, again) << "a factor of 1 or less does nothing";
}

}  // namespace
}  // namespace RoadTest

namespace RoadTest {
namespace {

// The car flies straight on from the ramp and the camera follows it: on both real levels the
// scenery leaves that corridor free, wherever the run's springboard can stand, and only there.
class LandingCorridorTest : public LevelFixture {};

TEST_F(LandingCorridorTest, NoSceneryStandsWhereTheCarFliesFromAnyPossibleSpringboard) {
    for (const int level : {1, 2}) {
        SCOPED_TRACE(level);
        LoadLevel(level);
        const RoadScenery* scenery = world.FindObjectOfType<RoadScenery>();
        ASSERT_NE(scenery, nullptr);
        const std::vector<float> finishes = field->PossibleFinishes();
        ASSERT_FALSE(finishes.empty());
        // The search compares floats exactly, so the run's finish must be one of the listed values
        // and not merely close to one.
        EXPECT_NE(std::find(finishes.begin(), finishes.end(), field->finishPoint), finishes.end())
            << "this run's springboard stands at one of the places kept free";
        const Engine::SplinePath& path = road->Path();
        for (const float at : finishes) {
            const Engine::SplinePath::Frame frame = path.FrameAtDistance(at, Engine::EndOfPathInstruction::Loop);
            // The slope of the road is dropped before normalizing, so the corridor is measured on
            // the ground plane.
            const Engine::Vector3 ahead = Engine::Normalized(Engine::Vector3(frame.direction.x, 0, frame.direction.z));
            int inside = 0, beside = 0;
            for (const RoadScenery::Placement& p : scenery->Placements()) {
                const Engine::Vector3 offset(p.position.x - frame.point.x, 0, p.position.z - frame.point.z);
                const float along = glm::dot(offset, ahead);
                // The flat cross product gives the sideways distance from the flight line. With
                // ahead = (0, 0, 1) and an offset of (5, 0, 20), along is 20 and across is 5.
                const float across = std::fabs(offset.x * ahead.z - offset.z * ahead.x);
                if (along > 0 && along < scenery->landingLength && across < scenery->landingHalfWidth) ++inside;
                // Counts props 50 to 400 m before the ramp and within 60 m of its line. Without
                // this count, a level with no scenery at all would pass the corridor check.
                if (along > -400 && along < -50 && across < 60) ++beside;
            }
            EXPECT_EQ(inside, 0) << "props in the flight corridor of a springboard at " << at << " m";
            EXPECT_GT(beside, 5) << "the road before the finish keeps its scenery";
        }
        world.Scenes().LoadSceneNow(0);
        Step(1);
    }
}

}  // namespace
}  // namespace RoadTest
