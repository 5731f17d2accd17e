// Whole runs of the real level scenes, headless and without input: traffic appears ahead of the
// player, stays bounded while it is recycled behind, and the run ends with the player's car off
// the road: jumped from the springboard at the finish (its flight measured) or knocked out.

#include <algorithm>
#include <cstdio>

#include "LevelFixture.h"
#include "road/Springboard.h"

namespace RoadTest {
namespace {

class LevelRunTest : public LevelFixture, public ::testing::WithParamInterface<int> {};

TEST_P(LevelRunTest, TrafficAheadStaysBoundedAndTheRunEndsOffTheRoad) {
    LoadLevel(GetParam());
    const float ahead = field->LevelRecord().spawningBotsForwad;
    int mostTraffic = 0;
    bool flew = false;
    std::vector<const Car*> seen;
    for (int frame = 0; frame < 60 * 150; ++frame) {
        Step();
        mostTraffic = std::max(mostTraffic, field->ActiveTrafficCount());
        for (const auto& unit : field->freeUnits) {
            const Car* car = unit.Get();
            if (!car || std::find(seen.begin(), seen.end(), car) != seen.end()) continue;
            seen.push_back(car);
            // First seen in the frame it was placed: ahead by the level's spawning distance.
            EXPECT_GE(car->distanceOnRoad, player->distanceOnRoad + ahead - 2.0f);
        }
        for (const auto& unit : field->freeUnits) {
            EXPECT_GE(unit->distanceOnRoad, player->distanceOnRoad - RoadGameField::RECYCLE_DISTANCE_BEHIND - 1.0f);
        }
        if (player->state == UnitState::FreeWinImpulseFly) flew = true;
        if (player->state != UnitState::Default && player->rigidbody->IsSleeping()) break;
    }
    EXPECT_GT(seen.size(), 15u) << "traffic all along the run";
    EXPECT_LE(mostTraffic, field->maxSpawnCarsOnRoad + 1);
    EXPECT_NE(player->state, UnitState::Default) << "the run ended";
    EXPECT_TRUE(player->rigidbody->IsSleeping());
    if (flew) {
        ASSERT_NE(field->springboard.Get(), nullptr);
        const Engine::Vector3 finish = road->Path().PointAtDistance(field->finishPoint);
        EXPECT_LT(Engine::Distance(field->springboard->transform().Position(), finish), 0.01f);
        EXPECT_GT(RoadGameField::cacheFlyDist, 5.0f);
        EXPECT_EQ(manager->GameState, ::GameState::WaitForExitUnits);
    }
    std::printf("level %d: %zu traffic cars, at most %d at once, %s at %.0f m of %.0f, flight %.1f m\n", GetParam(),
                seen.size(), mostTraffic, flew ? "jumped" : "knocked out", player->distanceOnRoad - field->startPoint,
                field->needPassDist, RoadGameField::cacheFlyDist);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelRunTest, ::testing::Values(1, 2));

}  // namespace
}  // namespace RoadTest
