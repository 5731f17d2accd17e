// The road field on the real first level: the run's start offset, swipes on the road and in the
// air, speed changes, and traffic recycled once it falls 75 m behind.

#include <set>

#include "LevelFixture.h"
#include "engine/time/Time.h"

namespace RoadTest {
namespace {

using Side = Swiper::Side;

// One set of finish points and the start offsets they allow. `starts` is compared as the exact set
// of offsets seen, so a case must list every candidate, including 0 where no finish point is far
// enough.
struct StartCase {
    std::vector<float> finishPoints;
    float maxDistance;
    std::set<float> starts;
};

class StartOffsetTest : public LevelFixture, public ::testing::WithParamInterface<StartCase> {};

// Draws the start forty times by running ReInit again and again and collects the offsets in a set.
// With two candidates drawn evenly, missing one of them in forty draws has a chance of about 2 in
// 2^40, so the comparison is stable without a fixed seed.
TEST_P(StartOffsetTest, StartIsARandomCandidateAtLeastTheRunLongAndTheFinishFollowsIt) {
    const StartCase& c = GetParam();
    LoadLevel(1);
    // Changed after the load, so it is ReInit in the loop below that has to pick up both values.
    Record(0).maxDistance = c.maxDistance;
    field->finishPoints = c.finishPoints;
    std::set<float> seen;
    for (int i = 0; i < 40; ++i) {
        field->ReInit();
        EXPECT_FLOAT_EQ(field->needPassDist, c.maxDistance);
        EXPECT_FLOAT_EQ(field->finishPoint, field->startPoint + c.maxDistance);
        EXPECT_FLOAT_EQ(player->distanceOnRoad, field->startPoint) << "the run starts at its start offset";
        seen.insert(field->startPoint);
    }
    EXPECT_EQ(seen, c.starts);
}

// A finish point serves as a start when it is at least `maxDistance`: with 2500, 1000 drops out
// and 3000 and 4000 remain, while 2500 itself still counts. With no candidate left, or an empty
// list, the run starts at 0.
INSTANTIATE_TEST_SUITE_P(FinishPoints, StartOffsetTest,
                         ::testing::Values(StartCase{{1000, 3000, 4000}, 2500, {3000, 4000}},
                                           StartCase{{1000}, 2500, {0}}, StartCase{{}, 2500, {0}},
                                           StartCase{{2500, 100}, 2500, {2500}}));

// Lanes are numbered 0 to 2 and lie 3 m apart, so lane 1 has a shift of 0, lane 2 of +3 and lane 0
// of -3. The lane number changes as soon as the swipe arrives, while the shift follows over the
// turn.
TEST_F(LevelFixture, SwipesChangeLaneOnTheRoadAndStopAtTheOuterLanes) {
    LoadLevel(1);
    HoldSpawning();
    SettleInMiddleLane();
    ASSERT_EQ(player->currentRoadLine, 1);
    field->OnSwipe(Side::Left, nullptr);  // finger to the right: one lane up
    EXPECT_EQ(player->currentRoadLine, 2);
    StepSeconds(0.3f);
    EXPECT_TRUE(player->turning) << "a lane change lasts 0.5 s";
    EXPECT_GT(player->rightShift, 0.0f);
    EXPECT_LT(player->rightShift, 3.0f);
    StepSeconds(0.3f);
    EXPECT_FALSE(player->turning);
    EXPECT_FLOAT_EQ(player->rightShift, 3.0f);
    EXPECT_FLOAT_EQ(player->turnAngle, 0.0f);
    // The body stands on the new lane: the spline point plus the car's right times the offset.
    const Engine::Vector3 centre = road->Path().PointAtDistance(player->distanceOnRoad);
    // This distance has no sign, so it holds on either side of the road; the `rightShift` check
    // above is what tells right from left.
    EXPECT_NEAR(Engine::Distance(player->transform().Position(), centre), 3.0f, 0.1f);

    field->OnSwipe(Side::Left, nullptr);
    EXPECT_EQ(player->currentRoadLine, 2) << "no lane beyond the highest";
    EXPECT_FALSE(player->turning);

    // Three swipes without a step between them: 2 to 1, 1 to 0, and the third is refused. A swipe
    // during a running turn is therefore accepted, and the shift still ends on the last lane's
    // offset.
    field->OnSwipe(Side::Right, nullptr);
    field->OnSwipe(Side::Right, nullptr);
    field->OnSwipe(Side::Right, nullptr);
    EXPECT_EQ(player->currentRoadLine, 0);
    StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(player->rightShift, -3.0f);
}

TEST_F(LevelFixture, DevelopmentKeysSteerLikeSwipes) {
    LoadLevel(1);
    HoldSpawning();
    SettleInMiddleLane();
    // A: a lower lane (like a finger stroke to the left), D: a higher one.
    PlayInput("at 1 key tap A\nat 5 key tap D\nat 9 key tap D\n");
    // The checks fall after 3, 7 and 11 steps, each between one tap (1, 5, 9) and the next, so
    // every tap is seen on its own.
    Step(3);
    EXPECT_EQ(player->currentRoadLine, 0);
    Step(4);
    EXPECT_EQ(player->currentRoadLine, 1);
    Step(4);
    EXPECT_EQ(player->currentRoadLine, 2);
}

TEST_F(LevelFixture, AFingerStrokeOnTheScreenMovesTheCarOneLane) {
    LoadLevel(1);
    HoldSpawning();
    // Finger to the right: the swiper asks for the panel on the left, the car goes one lane up.
    StepSeconds(0.3f);  // a swipe is accepted from 0.25 s of game time on
    // Each stroke covers 400 pixels over 8 frames, and the strokes start far enough apart for the
    // checks after 30, 70 and 110 steps to see one finished stroke more each time.
    PlayInput("at 1 screen 1080 1920\nat 2 press 540 900\nafter 1 move 940 900 over 8\nafter 8 release\n"
              "at 40 press 540 900\nafter 1 move 140 900 over 8\nafter 8 release\n"
              "at 80 press 540 900\nafter 1 move 140 900 over 8\nafter 8 release\n");
    Step(30);
    EXPECT_EQ(player->currentRoadLine, 2);
    Step(40);
    EXPECT_EQ(player->currentRoadLine, 1);
    Step(40);
    EXPECT_EQ(player->currentRoadLine, 0);
}

// One swipe and the change of target speed it should cause; a `targetDelta` of 0 means that the
// swipe is refused.
struct SpeedCase {
    bool canChangeSpeed;
    float speed;
    Side side;
    float targetDelta;
};

class SpeedSwipeTest : public LevelFixture, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedSwipeTest, UpAndDownMoveTheTargetSpeedOnlyWhereAllowed) {
    const SpeedCase& c = GetParam();
    LoadLevel(1);
    HoldSpawning();
    manager->canChangeSpeed = c.canChangeSpeed;
    // The car's speed and the field's target start equal, so a refused swipe must leave the car at
    // exactly this speed, and an accepted one moves it by the delta alone.
    player->SetSpeedMove(c.speed);
    field->targetSpeedMove = c.speed;
    field->OnSwipe(c.side, nullptr);
    EXPECT_FLOAT_EQ(field->targetSpeedMove, c.speed + c.targetDelta);
    StepSeconds(0.6f);
    EXPECT_NEAR(player->speedMove, c.speed + c.targetDelta, 1e-3f) << "the car is tweened to the target in 0.5 s";
}

// A swipe is worth 2. Down from 1.9 would end at -0.1 and is refused, while 2.0 may go down to
// exactly 0.
INSTANTIATE_TEST_SUITE_P(Speed, SpeedSwipeTest,
                         ::testing::Values(SpeedCase{true, 1.9f, Side::Down, 0.0f},
                                           SpeedCase{true, 2.0f, Side::Down, -2.0f},
                                           SpeedCase{true, 10.0f, Side::Up, 2.0f},   // below cruise speed 16
                                           SpeedCase{true, 16.0f, Side::Up, 0.0f},   // at cruise speed
                                           SpeedCase{false, 10.0f, Side::Down, 0.0f},
                                           SpeedCase{false, 10.0f, Side::Up, 0.0f}));

TEST_F(LevelFixture, ASwipeInTheAirSpinsTheCarAndLeavesLaneAndSpeedAlone) {
    LoadLevel(1);
    HoldSpawning();
    SettleInMiddleLane();
    manager->canChangeSpeed = true;
    player->SetOutOfRoad(true);
    Engine::Rigidbody* body = player->rigidbody.Get();
    ASSERT_TRUE(body->UseGravity());
    // Gives the body real motion, so that it is awake and simulated when the spins are applied;
    // the assertion after the step makes sure of it.
    body->SetVelocity({0, 6, 15});
    Step();
    ASSERT_FALSE(body->IsSleeping());
    const int lane = player->currentRoadLine;
    const float speed = player->speedMove;
    const float target = field->targetSpeedMove;
    struct Spin {
        Side side;
        Engine::Vector3 change;
    };
    // The spins add up on the same body, so each is measured as a difference from the value just
    // before it. No step runs in between, which keeps damping and contacts out of the numbers.
    for (const Spin& spin : {Spin{Side::Left, {0, -0.5f, 0}}, Spin{Side::Right, {0, 0.5f, 0}},
                             Spin{Side::Down, {-0.5f, 0, 0}}, Spin{Side::Up, {0.5f, 0, 0}}}) {
        const Engine::Vector3 before = body->AngularVelocity();
        field->OnSwipe(spin.side, nullptr);
        const Engine::Vector3 after = body->AngularVelocity();
        EXPECT_NEAR(after.x - before.x, spin.change.x, 1e-4f);
        EXPECT_NEAR(after.y - before.y, spin.change.y, 1e-4f);
        EXPECT_NEAR(after.z - before.z, 0.0f, 1e-4f);
    }
    EXPECT_EQ(player->currentRoadLine, lane);
    EXPECT_FALSE(player->turning);
    EXPECT_FLOAT_EQ(player->speedMove, speed);
    EXPECT_FLOAT_EQ(field->targetSpeedMove, target);
}

struct RecycleCase {
    float behind;
    bool recycled;
};

class RecycleTest : public LevelFixture, public ::testing::WithParamInterface<RecycleCase> {};

TEST_P(RecycleTest, TrafficMoreThan75MetresBehindGoesBackToItsPool) {
    const RecycleCase& c = GetParam();
    LoadLevel(1);
    HoldSpawning();
    HoldPlayerAt(1200.0f);
    Car* car = PlaceTraffic(0, 1190.0f, 0);
    Step();  // its first frame: it starts driving
    // Counted after the first frame and per car type, so the check below sees only what the second
    // step adds.
    const size_t pooledBefore = field->botsCarPool[car->type].size();
    car->state = UnitState::Stunned;  // stays where it is put
    // The player is held at 1200, so 75.01 m behind puts the car at 1124.99. A float still
    // resolves about 0.0001 there, enough to tell it from 1125.
    car->distanceOnRoad = 1200.0f - c.behind;
    Step();
    EXPECT_EQ(car->gameObject()->ActiveSelf(), !c.recycled);
    EXPECT_EQ(field->ActiveTrafficCount(), c.recycled ? 0 : 1);
    // Exactly one more entry: a car pooled twice could later be handed out twice.
    EXPECT_EQ(field->botsCarPool[car->type].size(), pooledBefore + (c.recycled ? 1u : 0u));
}

// The limit is strict: at 75 m the car stays, and just beyond it the car goes.
INSTANTIATE_TEST_SUITE_P(Boundary, RecycleTest,
                         ::testing::Values(RecycleCase{74.0f, false}, RecycleCase{75.0f, false},
                                           RecycleCase{75.01f, true}, RecycleCase{300.0f, true}));

TEST_F(LevelFixture, RestartPoolsAllTrafficAndPutsThePlayerBackAtTheStart) {
    LoadLevel(1);
    // Spawning is not held here, so these seconds bring real traffic and distance; the two
    // assertions make sure the restart has something to undo.
    StepSeconds(4.0f);
    ASSERT_GT(field->ActiveTrafficCount(), 0);
    ASSERT_GT(player->distanceOnRoad, field->startPoint + 30.0f);
    field->RestartGame();
    EXPECT_EQ(field->ActiveTrafficCount(), 0);
    EXPECT_FLOAT_EQ(player->distanceOnRoad, field->startPoint);
    EXPECT_EQ(player->state, UnitState::Default);
    size_t pooled = 0;
    for (const auto& [type, cars] : field->botsCarPool) pooled += cars.size();
    EXPECT_GT(pooled, 0u);
}

}  // namespace
}  // namespace RoadTest
