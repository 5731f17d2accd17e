// Traffic, booster and springboard spawning on the real first level: free-lane placement, the
// retry car, pool reuse, the template draw, the active-car limit, the booster draw and placement,
// and the springboard that ends spawning.

#include <map>

#include "LevelFixture.h"
#include "road/Booster.h"
#include "road/Springboard.h"
#include "support/LogCapture.h"

namespace RoadTest {
namespace {

// Common start for the spawn tests: level 1 with automatic spawning held and the player held at
// 1000 m. Tests then call the spawner directly or make its schedule due themselves, and read
// expected distances as offsets from 1000.
class SpawnFixture : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        LoadLevel(1);
        HoldSpawning();
        HoldPlayerAt(1000.0f);
    }
    // Clones a traffic template into an inactive car that is tied to the road but has no place on
    // it yet. TrySetOnDistanceAndLine gives it one, so a test can choose the distance and lane
    // instead of leaving them to CreateNewCar.
    Car* Spare(int index = 0) {
        Car* car = Car::CreateCar(*field->botsCar.at(static_cast<size_t>(index)));
        car->gameObject()->SetActive(false);
        car->ReInit();
        car->myRoad = road;
        return car;
    }
};

// The gap is the signed distance of the blocking car from the 1300 m spot, and lane is where the
// new car must end up after asking for lane 1.
struct GapCase {
    float gap;
    int lane;
};

class LanePlacementTest : public SpawnFixture, public ::testing::WithParamInterface<GapCase> {};

TEST_P(LanePlacementTest, ACarWithin1MetreInTheDrawnLaneMovesTheNewOneToTheNextLane) {
    const GapCase& c = GetParam();
    // The blocker stands in the very lane that is asked for, so the result is lane 1 if the gap is
    // wide enough and lane 2 if it is not.
    PlaceTraffic(0, 1300.0f + c.gap, 1);
    Car* car = Spare();
    ASSERT_TRUE(field->TrySetOnDistanceAndLine(1300.0f, 1, *car, 0));
    EXPECT_EQ(car->currentRoadLine, c.lane);
    EXPECT_FLOAT_EQ(car->distanceOnRoad, 1300.0f);
    EXPECT_FLOAT_EQ(car->rightShift, road->LinePos(c.lane)) << "stands on its lane at once";
    EXPECT_EQ(car->state, UnitState::Default);
}

// The limit is inclusive: a gap of exactly 1 m still blocks, while 1.1 m is free, ahead and behind
// alike. Both 1300 and 1301 are exact as floats, so the boundary case does not hang on rounding.
INSTANTIATE_TEST_SUITE_P(Gaps, LanePlacementTest,
                         ::testing::Values(GapCase{0.9f, 2}, GapCase{-0.9f, 2}, GapCase{1.0f, 2}, GapCase{1.1f, 1},
                                           GapCase{-1.1f, 1}, GapCase{5.0f, 1}));

TEST_F(SpawnFixture, TheNextLaneWrapsToLaneZeroAndAFullRowFails) {
    PlaceTraffic(0, 1300.0f, 2);
    Car* car = Spare();
    // Lane 2 is taken and is the last of three, so the search goes on at lane 0.
    ASSERT_TRUE(field->TrySetOnDistanceAndLine(1300.0f, 2, *car, 0));
    EXPECT_EQ(car->currentRoadLine, 0);
    PlaceTraffic(0, 1400.0f, 0);
    PlaceTraffic(0, 1400.0f, 1);
    PlaceTraffic(0, 1400.0f, 2);
    Car* blocked = Spare();
    // At 1400.5 m the new car is half a metre from a car in each lane, so no lane is left and the
    // call reports failure. The cars near 1300 m are too far away to matter.
    EXPECT_FALSE(field->TrySetOnDistanceAndLine(1400.5f, 1, *blocked, 0));
}

TEST_F(SpawnFixture, ACarThatFindsNoPlaceWaitsAndIsPlacedFirstNextTime) {
    const float ahead = field->LevelRecord().spawningBotsForwad;
    // Every lane blocked at every offset the spawner tries (0, 4, ... 40 m past the spawn point).
    for (int offset = 0; offset <= 40; offset += 4) {
        // Eleven offsets times three lanes make 33 cars, each exactly on a spot the spawner tries.
        // One free spot would be enough for the new car to be placed.
        for (int lane = 0; lane < 3; ++lane) PlaceTraffic(0, 1000.0f + ahead + static_cast<float>(offset), lane);
    }
    const int active = field->ActiveTrafficCount();
    Car* waiting = field->CreateNewCar();
    // CreateNewCar returns the car even when it could not be placed, so a non-null result does not
    // mean that a car is on the road. Whether it waits shows in carForNextTry and in its inactive
    // object.
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(field->carForNextTry.Get(), waiting);
    EXPECT_FALSE(waiting->gameObject()->ActiveSelf());
    EXPECT_EQ(field->ActiveTrafficCount(), active) << "a waiting car is not counted as active";
    // Once the road ahead is clear, the waiting car is the one placed.
    HoldPlayerAt(1100.0f);
    // The blockers end 40 m past the old spawn point and the new one lies 100 m past it, so the
    // first try succeeds. Getting the same car back shows that the waiting one goes before a fresh
    // draw.
    EXPECT_EQ(field->CreateNewCar(), waiting);
    EXPECT_EQ(field->carForNextTry.Get(), nullptr);
    EXPECT_TRUE(waiting->gameObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(waiting->distanceOnRoad, 1100.0f + ahead);
}

TEST_F(SpawnFixture, TheRunStartsWithAFilledPoolAndSpawnsFromItWithoutMakingCars) {
    // A share of 100 makes each draw pick the needed template, so the spawns below all drain the
    // same pool.
    Record(0).probabilitySpawningNeededCar = 100.0f;
    const Car::CarType needed = field->botsCar[0]->type;
    ASSERT_GE(field->botsCarPool[needed].size(), static_cast<size_t>(field->botsCarPoolPrewarm) - 2)
        << "the start used at most a couple of them";
    for (const auto& pooled : field->botsCarPool[needed]) EXPECT_FALSE(pooled->gameObject()->ActiveSelf());
    // Passing true counts inactive cars too. Otherwise a pooled car that becomes active would look
    // like a newly made one.
    const size_t cars = world.FindObjectsOfType<Car>(true).size();
    // The size is read once before the loop, because each spawn takes a car out of the pool.
    const size_t available = field->botsCarPool[needed].size();
    for (size_t i = 0; i < available; ++i) {
        // Moving the player on by 20 m per spawn keeps each new spot well clear of the car placed
        // before it, so no spawn ends up waiting.
        HoldPlayerAt(1000.0f + 20.0f * static_cast<float>(i));
        ASSERT_NE(field->CreateNewCar(), nullptr);
    }
    EXPECT_EQ(world.FindObjectsOfType<Car>(true).size(), cars) << "every spawn came from the pool";
    EXPECT_TRUE(field->botsCarPool[needed].empty());
}

struct PoolTargetCase {
    const char* name;
    float ahead;      // the record's spawningBotsForwad
    float every;      // spawnBotsCarsEvery
    int32_t maxCars;  // maxSpawnCarsOnRoad
    int32_t least;    // botsCarPoolPrewarm
    int32_t expected;
};

// The pool holds per template the most traffic the spawn settings keep on the road at once,
// within the active-car limit and never below the authored least; topping up never overfills.
TEST_F(SpawnFixture, ThePoolHoldsWhatTheSpawnSettingsPutOnTheRoadPerTemplate) {
    // Three windows of 205 m are 615 m of road. At one car per 30 m that is 20.5, rounded up to
    // 21, and at one per 15 m it is 41. A limit of 20 gives 21, since spawning still adds a car
    // when the count equals the limit. At 300 m about three cars would do, so the least of 6
    // applies.
    const PoolTargetCase cases[] = {
        {"level 1's settings: three windows of 205 m at one car per 30 m", 130.0f, 30.0f, 60, 6, 21},
        {"denser traffic needs more", 130.0f, 15.0f, 60, 6, 41},
        {"the active-car limit caps it", 130.0f, 15.0f, 20, 6, 21},
        {"sparse traffic keeps the authored least", 130.0f, 300.0f, 60, 6, 6},
    };
    for (const PoolTargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The target mixes two sources: the distance ahead comes from the level record, the other
        // three settings from the field itself.
        Record(0).spawningBotsForwad = c.ahead;
        field->spawnBotsCarsEvery = c.every;
        field->maxSpawnCarsOnRoad = c.maxCars;
        field->botsCarPoolPrewarm = c.least;
        EXPECT_EQ(field->TrafficPoolTarget(), c.expected);
    }
    // The loaded level's pools were filled to its own target when the run was set up.
    Record(0).spawningBotsForwad = 130.0f;
    field->spawnBotsCarsEvery = 30.0f;
    field->maxSpawnCarsOnRoad = 60;
    field->botsCarPoolPrewarm = 6;
    const Car::CarType last = field->botsCar.back()->type;
    EXPECT_EQ(static_cast<int32_t>(field->botsCarPool[last].size()), field->TrafficPoolTarget());
    const size_t cars = world.FindObjectsOfType<Car>(true).size();
    // Filling tops a pool up to its target and does not add a fixed number, so it can be called
    // again without making more cars.
    field->PrewarmPool();
    EXPECT_EQ(world.FindObjectsOfType<Car>(true).size(), cars) << "a full pool is not topped up again";
}

TEST_F(SpawnFixture, APooledCarOfTheDrawnTypeIsReusedBeforeANewOneIsMade) {
    Record(0).probabilitySpawningNeededCar = 100.0f;
    // With the prewarmed cars still in the pool, the first spawn would take one of them and the
    // size of 1 checked below would not hold.
    field->botsCarPool.clear();  // start without the cars made at the run's start
    Car* first = field->CreateNewCar();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->type, field->botsCar[0]->type) << "the car the player merges with now";
    Step();
    field->PutCarsInPool(*first);
    EXPECT_FALSE(first->gameObject()->ActiveSelf());
    EXPECT_EQ(field->botsCarPool[first->type].size(), 1u);
    // The player moves on so that the reused car needs a new distance. A car that kept its old one
    // would still stand 200 m further back.
    HoldPlayerAt(1200.0f);
    Car* second = field->CreateNewCar();
    EXPECT_EQ(second, first) << "the pooled car comes back";
    EXPECT_TRUE(second->gameObject()->ActiveSelf());
    EXPECT_TRUE(field->botsCarPool[first->type].empty());
    EXPECT_FLOAT_EQ(second->distanceOnRoad, 1200.0f + field->LevelRecord().spawningBotsForwad);
    // The player's car is never pooled.
    field->PutCarsInPool(*player);
    EXPECT_TRUE(player->gameObject()->ActiveSelf());
}

// The player level is the index of the needed template, and probability is its share in percent.
// The other four split the rest evenly: 40 leaves 0.15 for each, 0 leaves 0.25 and 100 leaves
// nothing.
struct DrawCase {
    float probability;
    int playerLevel;
};

class TemplateDrawTest : public SpawnFixture, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(TemplateDrawTest, TheNeededCarComesUpWithItsShareAndTheOthersShareTheRest) {
    const DrawCase& c = GetParam();
    Record(0).probabilitySpawningNeededCar = c.probability;
    // The needed template is looked up by the player's CarIndex, so setting it is enough to change
    // which car is favoured.
    player->CarIndex = c.playerLevel;
    std::map<Car::CarType, int> counts;
    const int draws = 2000;
    for (int i = 0; i < draws; ++i) {
        HoldPlayerAt(1000.0f + 50.0f * static_cast<float>(i % 2));
        Car* car = field->CreateNewCar();
        ASSERT_NE(car, nullptr);
        ++counts[car->type];
        // Each car goes back at once, so the road stays empty however many draws are made and a
        // blocked spot cannot turn a draw into a waiting car.
        field->PutCarsInPool(*car);
    }
    const size_t templates = field->botsCar.size();
    ASSERT_EQ(templates, 5u);
    const float needed = c.probability / 100.0f;
    const float other = (1.0f - needed) / static_cast<float>(templates - 1);
    for (size_t i = 0; i < templates; ++i) {
        const float share = static_cast<float>(counts[field->botsCar[i]->type]) / draws;
        const float expected = static_cast<int>(i) == c.playerLevel ? needed : other;
        // With 2000 draws a share of 0.4 has a standard deviation of about 0.011, so the tolerance
        // is a little over three of them. Fewer draws would need a wider one.
        EXPECT_NEAR(share, expected, 0.035f) << "template " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Shares, TemplateDrawTest,
                         ::testing::Values(DrawCase{40.0f, 0}, DrawCase{40.0f, 4}, DrawCase{100.0f, 2},
                                           DrawCase{0.0f, 1}));

TEST_F(SpawnFixture, AtMostMaxSpawnCarsOnRoadPlusOneCarsAreActive) {
    field->maxSpawnCarsOnRoad = 4;
    for (int i = 0; i < 4; ++i) PlaceTraffic(0, 1100.0f + 10.0f * static_cast<float>(i), 0);
    // The routine runs only during a run with the schedule due: let it spawn again.
    HoldPlayerAt(1000.0f);
    // A next spawn distance of 0 lies behind the player at 1000 m, so a car is due at once. The
    // tiny spacing set next keeps the schedule due, which leaves the active-car limit as the thing
    // that stops spawning.
    field->nextCarDistGenerate = 0.0f;
    field->spawnBotsCarsEvery = 0.001f;
    Step();
    EXPECT_EQ(field->ActiveTrafficCount(), 5) << "4 active cars still allow one more";
    Step(5);
    EXPECT_EQ(field->ActiveTrafficCount(), 5) << "5 active cars stop spawning";
    // Pooling takes the car out of the active count, which drops from 5 to 4, and the following
    // step fills the gap.
    field->PutCarsInPool(*field->freeUnits.front().Get());
    Step();
    EXPECT_EQ(field->ActiveTrafficCount(), 5) << "a pooled car makes room for one more";
}

TEST_F(SpawnFixture, TrafficIsSpawnedAheadEverySpawnDistanceOfPlayerProgress) {
    HoldPlayerAt(1000.0f);
    player->state = UnitState::Default;
    // The first car is due right at the starting distance, which is the + 1 in the expected count.
    // For 160 m at one car per 30 m that is 5 + 1 = 6.
    field->nextCarDistGenerate = 1000.0f;
    const float every = field->spawnBotsCarsEvery;
    const float ahead = field->LevelRecord().spawningBotsForwad;
    ASSERT_FLOAT_EQ(every, field->LevelRecord().spawnCarByEveryMeters);
    StepSeconds(10.0f);  // 160 m at 16 m/s
    const int expected = static_cast<int>((player->distanceOnRoad - 1000.0f) / every) + 1;
    // One car of slack covers a spawn that falls due right at the end of the measured stretch.
    EXPECT_NEAR(field->ActiveTrafficCount(), expected, 1);
    for (const auto& unit : field->freeUnits) {
        EXPECT_GT(unit->distanceOnRoad, 1000.0f + ahead - 1.0f) << "placed ahead of the player";
    }
}

TEST_F(SpawnFixture, TheSpringboardStandsAtTheFinishOnceThePlayerIsNearAndSpawningStops) {
    const float ahead = field->LevelRecord().spawningBotsForwad;
    player->state = UnitState::Default;
    field->nextCarDistGenerate = 0.0f;
    // The springboard is due from spawn distance plus 50 m before the finish. Half a metre short
    // of that nothing may appear, and exactly on it the ramp must stand after one step.
    HoldPlayerAt(field->finishPoint - (ahead + 50.0f) - 0.5f);
    Step();
    EXPECT_EQ(field->springboard.Get(), nullptr);
    HoldPlayerAt(field->finishPoint - (ahead + 50.0f));
    Step();
    Springboard* ramp = field->springboard.Get();
    ASSERT_NE(ramp, nullptr);
    const Engine::Vector3 finish = road->Path().PointAtDistance(field->finishPoint);
    EXPECT_LT(Engine::Distance(ramp->transform().Position(), finish), 1e-3f);
    // The dot product of two unit vectors above 0.999 means that they differ by less than about
    // 2.6 degrees.
    EXPECT_GT(glm::dot(ramp->transform().Forward(), road->Path().DirectionAtDistance(field->finishPoint)), 0.999f)
        << "the ramp rises along the road";
    const int active = field->ActiveTrafficCount();
    player->state = UnitState::Default;
    StepSeconds(3.0f);
    // The count may fall while the player drives on, so this asks for no increase and not for an
    // equal number.
    EXPECT_LE(field->ActiveTrafficCount(), active) << "nothing is spawned once the springboard stands";
    EXPECT_EQ(field->springboard.Get(), ramp) << "placed once";
}

// --- Boosters ---

struct BoosterDrawCase {
    // Used as the name of the generated test, so it may hold only letters, digits and underscores.
    const char* name;
    std::vector<BoosterParams> offer;
    std::map<BoosterType, float> shares;
};

class BoosterDrawTest : public SpawnFixture, public ::testing::WithParamInterface<BoosterDrawCase> {};

TEST_P(BoosterDrawTest, SureEntriesComeFirstAndWeightedOnesByTheirChance) {
    const BoosterDrawCase& c = GetParam();
    Record(0).boosterSettings = c.offer;
    std::map<BoosterType, int> counts;
    const int draws = 4000;
    int empty = 0;
    for (int i = 0; i < draws; ++i) {
        const std::vector<BoosterParams> pick = field->SelectItemsByConstCount(1);
        if (pick.empty()) {
            ++empty;
            continue;
        }
        ASSERT_EQ(pick.size(), 1u);
        ++counts[pick[0].boosterType];
    }
    float total = 0.0f;
    for (const auto& [type, share] : c.shares) {
        EXPECT_NEAR(static_cast<float>(counts[type]) / draws, share, 0.03f) << Engine::EnumToString(type);
        total += share;
    }
    // Empty picks are not a matter of luck: an offer yields an item on each draw or on none. That
    // is why the tolerance is so much tighter than the one for the shares.
    EXPECT_NEAR(static_cast<float>(empty) / draws, 1.0f - total, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Offers, BoosterDrawTest,
    ::testing::Values(
        BoosterDrawCase{"shield_is_sure",
                        {{true, BoosterType::Shield, 100, 1}, {true, BoosterType::Immortality, 30, 1},
                         {true, BoosterType::GoldCar, 10, 1}},
                        {{BoosterType::Shield, 1.0f}}},
        BoosterDrawCase{"without_shield_by_chance",
                        {{false, BoosterType::Shield, 100, 1}, {true, BoosterType::Immortality, 30, 1},
                         {true, BoosterType::GoldCar, 10, 1}},
                        {{BoosterType::Immortality, 0.75f}, {BoosterType::GoldCar, 0.25f}}},
        BoosterDrawCase{"limit_or_chance_zero_never",
                        {{true, BoosterType::Shield, 100, 0}, {true, BoosterType::Immortality, 0, 3},
                         {true, BoosterType::DoubleCollect, 20, 1}},
                        {{BoosterType::DoubleCollect, 1.0f}}},
        BoosterDrawCase{"nothing_offered", {{false, BoosterType::Shield, 50, 1}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpawnFixture, TwoItemsComeSureFirstThenWeightedWithoutRepeats) {
    // Shield stands second in the list, so finding it first in the pick shows that sure entries
    // are moved ahead whatever their position.
    Record(0).boosterSettings = {{true, BoosterType::GoldCar, 10, 1},
                                 {true, BoosterType::Shield, 100, 1},
                                 {true, BoosterType::Immortality, 30, 1}};
    for (int i = 0; i < 200; ++i) {
        const std::vector<BoosterParams> pick = field->SelectItemsByConstCount(2);
        ASSERT_EQ(pick.size(), 2u);
        EXPECT_EQ(pick[0].boosterType, BoosterType::Shield);
        EXPECT_NE(pick[1].boosterType, BoosterType::Shield);
    }
    std::vector<BoosterParams> list = {{true, BoosterType::GoldCar, 10, 1}, {true, BoosterType::Immortality, 30, 1}};
    // The total has to equal the sum of the chances in the list, here 10 + 30. The call changes
    // both arguments together: taking GoldCar leaves one entry and a total of 30, ready for the
    // next draw.
    float total = 40.0f;
    const BoosterParams picked = RoadGameField::SelectAndRemoveItem(list, total);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_FLOAT_EQ(total, 40.0f - picked.chance);
}

TEST_F(SpawnFixture, ABoosterLiesAheadInThePlayersLaneAndTheNextOneIsScheduled) {
    Record(0).boosterSettings = {{true, BoosterType::Shield, 100, 1}};
    // Lane 2 lies off the centre line, so a booster that ignored the player's lane would miss the
    // expected point.
    player->currentRoadLine = 2;
    const float ahead = field->LevelRecord().spawningBotsForwad;
    ASSERT_TRUE(field->SpawnBooster());
    const Engine::Vector2 range = field->LevelRecord().spawnBoostersEveryMeters;
    // The next distance is counted from the player at 1000 m and not from the booster, which lies
    // further ahead.
    EXPECT_GE(field->nextBoosterDistGenerate, 1000.0f + range.x);
    EXPECT_LE(field->nextBoosterDistGenerate, 1000.0f + range.y);
    Booster* pickup = nullptr;
    for (Booster* b : world.FindObjectsOfType<Booster>()) {
        if (b->gameObject()->ActiveInHierarchy()) pickup = b;
    }
    ASSERT_NE(pickup, nullptr);
    EXPECT_EQ(pickup->type, BoosterType::Shield);
    const float d = 1000.0f + ahead;
    // The lane offset is applied along the road's normal at the booster's own distance, so the
    // point is also right where the road bends.
    const Engine::Vector3 expected = road->GetPos(d) + road->Path().NormalAtDistance(d) * road->LinePos(2);
    EXPECT_LT(Engine::Distance(pickup->transform().Position(), expected), 1e-3f) << "on the lane, across the road";
}

TEST_F(SpawnFixture, AMissingBoosterTemplateIsReportedAndTheNextOneStillScheduled) {
    Record(0).boosterSettings = {{true, BoosterType::Shield, 100, 1}};
    field->boostersPrefabs.clear();
    TestSupport::LogCapture log;
    // Starting from 0 means that a value above 1000 afterwards must have been set by this failed
    // call. If a failure left the schedule alone, the booster would stay due.
    field->nextBoosterDistGenerate = 0.0f;
    EXPECT_FALSE(field->SpawnBooster());
    EXPECT_EQ(log.CountContaining("[SpawnBooster]: \"Shield\", prefab == null"), 1);
    EXPECT_GT(field->nextBoosterDistGenerate, 1000.0f);
    Record(0).boosterSettings.clear();
    EXPECT_FALSE(field->SpawnBooster()) << "an empty offer places nothing";
}

}  // namespace
}  // namespace RoadTest
