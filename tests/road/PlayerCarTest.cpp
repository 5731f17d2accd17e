// The player's car on a headless road: merging and car levels, crashes, boosters, coins and the
// end of the run.

#include <gtest/gtest.h>

#include "engine/storage/PlayerPrefs.h"
#include "road/RoadFixture.h"
#include "ui/LevelResultDataContainer.h"

namespace {

using RoadTest::RoadFixture;
using Utilities::Constants;

// Base for the player's tests on the built road, with two listeners that record the payloads of
// level-ups and of merge count changes in the order they arrive.
class PlayerCarTest : public RoadFixture {
protected:
    // The listeners are added after BuildRoad, so events raised while the road and the player are
    // being set up do not appear in the payloads.
    void SetUp() override {
        RoadFixture::SetUp();
        BuildRoad();
        levelUps = AddListener("levelUps");
        levelUps->Listen(Constants::PLAYER_LEVEL_UP);
        mergeIndex = AddListener("mergeIndex");
        mergeIndex->Listen(Constants::PLAYER_CURRENT_MERGE_INDEX_CHANGE);
    }

    /// Merges `count` traffic cars of the player's own type into it.
    void MergeCars(int count) {
        // Type, distance and lane are read again for each car, because a merge in the middle of
        // the loop can raise the car level and with it the type that merges: Red at level 0,
        // Yellow at level 1.
        for (int i = 0; i < count; ++i) Touch(*Traffic(player->type, player->distanceOnRoad + 3.0f, player->currentRoadLine));
    }

    SpineTest::Listener* levelUps = nullptr;
    SpineTest::Listener* mergeIndex = nullptr;
};

TEST_F(PlayerCarTest, StartsAtCarLevelZeroWithTheFirstLevelsSpeedTypeAndParts) {
    // The tests go up to car level 2, so the table needs at least three entries. An assertion
    // stops here rather than let the indexing below run past the end.
    ASSERT_GE(Merges().size(), 3u);
    EXPECT_EQ(player->CarIndex, 0);
    EXPECT_EQ(player->currentMergeIndex, 0);
    EXPECT_EQ(player->type, Car::CarType::Red);
    EXPECT_FLOAT_EQ(player->nativeSpeed, 16.0f);
    // The table holds a factor, not a speed: it is multiplied by the native speed of 16.
    EXPECT_FLOAT_EQ(player->speedMove, Merges()[0].increaseSpeed * 16.0f);
    EXPECT_EQ(player->coinsValue, Merges()[0].coinsPerSec);
    EXPECT_TRUE(player->mergeParts[0].parts[0]->ActiveSelf());
    EXPECT_FALSE(player->mergeParts[1].parts[0]->ActiveSelf());
    EXPECT_EQ(player->gameObject()->Layer(), Car::LAYER_PLAYER);
    EXPECT_EQ(player->currentRoadLine, 1) << "the car starts by moving one lane up";
    // The condition keeps a missing current level from being dereferenced.
    EXPECT_EQ(InternalMember::CurrentLevel() ? InternalMember::CurrentLevel()->LevelName : "", Record().LevelName)
        << "the run's level record is the current one";
}

// Runs the climb from car level 0 to 1 twice. Plain merges go 1, 2, 3 and level up on the third
// car. With DoubleCollect the first car gives 2 and the second would give 4, which passes the
// threshold of 3; the surplus is not carried over and the count restarts at 0.
TEST_F(PlayerCarTest, MergesCountOneOrTwoWithDoubleCollectAndLevelUpAtTheThreshold) {
    struct Case {
        bool doubleCollect;
        int mergesToLevelUp;
    };
    const int needed = Merges()[0].mergeForNextLevel;
    ASSERT_EQ(needed, 3) << "level 1 needs three merges at car level 0";
    for (const Case c : {Case{false, 3}, Case{true, 2}}) {
        SCOPED_TRACE(c.doubleCollect ? "DoubleCollect" : "plain");
        // The first pass leaves the player at level 1, so the level, the merges and the speed are
        // put back before the second one.
        player->CarIndex = 0;
        player->SetCurrentMergeIndex(0);
        player->UpdateVisualModelAndSpeed();
        // Cleared after the reset, so that the exact comparison below sees only this pass's
        // level-up.
        levelUps->payloads.clear();
        if (c.doubleCollect) player->activeBooster = BoosterType::DoubleCollect;
        MergeCars(c.mergesToLevelUp - 1);
        EXPECT_EQ(player->CarIndex, 0);
        // One car short of the level-up: 2 x 1 = 2 merges in the plain pass and 1 x 2 = 2 with
        // DoubleCollect.
        EXPECT_EQ(player->currentMergeIndex, (c.mergesToLevelUp - 1) * (c.doubleCollect ? 2 : 1));
        EXPECT_TRUE(levelUps->payloads.empty());
        MergeCars(1);
        EXPECT_EQ(player->CarIndex, 1);
        EXPECT_EQ(player->currentMergeIndex, 0) << "merges beyond the threshold are dropped";
        EXPECT_EQ(IntPayloads(*levelUps), std::vector<int32_t>{1});
        EXPECT_FLOAT_EQ(player->speedMove, Merges()[1].increaseSpeed * 16.0f) << "faster per the merge table";
        EXPECT_EQ(player->coinsValue, Merges()[1].coinsPerSec);
        EXPECT_EQ(player->type, Car::CarType::Yellow);
        EXPECT_TRUE(player->mergeParts[1].parts[0]->ActiveSelf());
        EXPECT_FALSE(player->mergeParts[0].parts[0]->ActiveSelf());
        // The booster was set directly, without CollectBooster and its timer, so the test has to
        // remove it itself.
        player->activeBooster = BoosterType::None;
    }
    EXPECT_EQ(speedometer->carLevel->Text(), "1");
    // The count shown starts again at 0 and is measured against the new level's threshold, not the
    // old one.
    EXPECT_EQ(speedometer->mergeLevel->Text(), "0/" + std::to_string(Merges()[1].mergeForNextLevel));
}

// A merge has two stages. On contact the car is no longer alive and becomes a child of the player,
// while its object stays active for the shrinking tween; only when the tween is over does it
// return to the pool.
TEST_F(PlayerCarTest, AMergedCarShrinksIntoThePlayerAndGoesBackToThePool) {
    Car* red = Traffic(Car::CarType::Red, 5.0f, player->currentRoadLine);
    Touch(*red);
    EXPECT_FALSE(red->isAlive);
    EXPECT_EQ(red->transform().Parent(), &player->transform());
    EXPECT_EQ(IntPayloads(*mergeIndex), std::vector<int32_t>{1});
    // Long enough for the merge tween to finish.
    StepSeconds(0.4f);
    EXPECT_FALSE(red->gameObject()->ActiveSelf()) << "pooled once the merge tween is done";
    EXPECT_EQ(roadField->ActiveTrafficCount(), 0);
    EXPECT_EQ(speedometer->mergeLevel->Text(), "1/3");
    EXPECT_GE(HapticCount("ImpactLight"), 1) << "a merge is felt";
}

// At the last table entry there is no next threshold, so a matching car still disappears into the
// player, but merge count, speed and level stay as they are.
TEST_F(PlayerCarTest, AtTheTopLevelACarIsAbsorbedAndNothingElseChanges) {
    const int32_t top = static_cast<int32_t>(Merges().size()) - 1;
    player->CarIndex = top;
    // CarIndex was written directly, so this call applies the top level to the car before its
    // speed is noted for comparison.
    player->UpdateVisualModelAndSpeed();
    const float speed = player->speedMove;
    // True is the answer when there is nothing to climb to. No level-up event follows either, as
    // the empty payloads below confirm.
    EXPECT_TRUE(player->LevelUp()) << "nothing above the top level";
    Car* same = Traffic(player->type, 5.0f, player->currentRoadLine);
    Touch(*same);
    EXPECT_EQ(player->CarIndex, top);
    EXPECT_EQ(player->currentMergeIndex, 0);
    EXPECT_FLOAT_EQ(player->speedMove, speed);
    EXPECT_TRUE(levelUps->payloads.empty());
    StepSeconds(0.4f);
    EXPECT_FALSE(same->gameObject()->ActiveSelf());
}

// Checks the order of losses through a real contact, together with what goes with each: the haptic
// strength, the mocking time and the new speed. The knock-out comes last in the table.
TEST_F(PlayerCarTest, CrashesCostAMergeThenALevelThenTheRun) {
    struct Case {
        int32_t carIndex;
        int32_t merge;
        int32_t wantIndex;
        int32_t wantMerge;
        bool knockedOut;
    };
    // A lost level is refilled to one merge below its threshold, so a single merge wins it back.
    const int32_t belowTop = Merges()[1].mergeForNextLevel - 1;
    const Case cases[] = {
        {0, 2, 0, 1, false},         // a merge is lost
        {2, 0, 1, belowTop, false},  // a level is lost; the lower level is nearly full
        {0, 0, 0, 0, true},          // nothing left to lose: "Wasted"
    };
    for (const Case& c : cases) {
        // Gives each case its own number in a failure message: 2, 20 and 0.
        SCOPED_TRACE(c.carIndex * 10 + c.merge);
        // The player is shared by all cases, so each one begins with a fresh car and then gets its
        // own level and merges.
        player->ReInit();
        player->state = UnitState::Default;
        player->CarIndex = c.carIndex;
        player->SetCurrentMergeIndex(c.merge);
        player->UpdateVisualModelAndSpeed();
        // Emptied for each case, since the checks below expect exactly one impact.
        Engine::Haptics::ClearRecorded();
        // Noted for each case, because a crash adds 15 to the value already there.
        const float shame = player->shameTimeOut;
        Car* other = Traffic(Car::CarType::Black, player->distanceOnRoad + 3.0f, player->currentRoadLine);
        Touch(*other);
        EXPECT_EQ(player->CarIndex, c.wantIndex);
        EXPECT_EQ(player->currentMergeIndex, c.wantMerge);
        if (c.knockedOut) {
            EXPECT_FALSE(player->isAlive);
            EXPECT_EQ(player->state, UnitState::FreeImpulseFly);
            EXPECT_FALSE(player->isWinFly);
            EXPECT_TRUE(body->UseGravity()) << "a free physics body now";
            EXPECT_EQ(HapticCount("ImpactHeavy"), 1);
        } else {
            EXPECT_TRUE(player->isAlive);
            EXPECT_FLOAT_EQ(player->shameTimeOut, shame + 15.0f) << "nearby traffic mocks the player";
            EXPECT_EQ(HapticCount("ImpactMedium"), 1);
            // The speed follows the level after the crash: dropping from level 2 to 1 also slows
            // the car to level 1's factor times 16.
            EXPECT_FLOAT_EQ(player->speedMove, Merges()[static_cast<size_t>(c.wantIndex)].increaseSpeed * 16.0f);
        }
    }
}

// The same rule as in the car tests, here through real contacts. The second car's mass of 20000 is
// twice the weight that knocks out a player without a booster.
TEST_F(PlayerCarTest, ImmortalityAndShieldIgnoreEveryCrashThePoliceIncluded) {
    for (BoosterType type : {BoosterType::Immortality, BoosterType::Shield}) {
        SCOPED_TRACE(static_cast<int>(type));
        player->activeBooster = type;
        Touch(*Traffic(Car::CarType::Police, player->distanceOnRoad + 3.0f, player->currentRoadLine));
        Touch(*Traffic(Car::CarType::Black, player->distanceOnRoad + 3.0f, player->currentRoadLine, 20000.0f));
        EXPECT_TRUE(player->isAlive);
        EXPECT_EQ(player->state, UnitState::Default);
    }
}

// Takes the four timed boosters one after the other on the same player. Each effect is a condition
// that is read three times: right after the pickup, halfway through the 2 s, and after the end,
// when it must have turned false.
TEST_F(PlayerCarTest, EachBoosterHasItsEffectAndItsUndoWhenTheTimerEnds) {
    // Lane 2 and 40 m keep this car away from the player in lane 1; it is only there for the
    // GoldCar booster to change.
    Car* traffic = Traffic(Car::CarType::Green, 40.0f, 2);
    Engine::GameObject* gold = world.CreateGameObject("Gold", &traffic->transform());
    // Starts hidden, so that IsGold can turn true only through the booster.
    gold->SetActive(false);
    traffic->goldCar = gold;
    traffic->modelContainer = world.CreateGameObject("TrafficModel", &traffic->transform());

    struct Case {
        BoosterType type;
        std::function<bool()> effect;
        bool timed;
    };
    const Case cases[] = {
        {BoosterType::Immortality, [&] { return immortalModel->ActiveSelf() && !model->ActiveSelf(); }, true},
        {BoosterType::DoubleCollect, [&] { return player->activeBooster == BoosterType::DoubleCollect; }, true},
        {BoosterType::GoldCar, [&] { return traffic->IsGold(); }, true},
        {BoosterType::Shield, [&] { return shieldObject->ActiveSelf(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Booster* booster = MakeBooster(c.type, 2.0f);
        // The pickup is destroyed during the steps below. The Ref then reads as false, whereas a
        // plain pointer could no longer be tested.
        Engine::Ref<Engine::GameObject> pickup(booster->gameObject());
        player->CollectBooster(*booster);
        EXPECT_EQ(player->activeBooster, c.type);
        EXPECT_TRUE(c.effect());
        EXPECT_FALSE(booster->isAlive);
        // Called before any step, while the pickup still exists. It is already marked as not
        // alive, and that state must stop a second collection.
        player->CollectBooster(*booster);  // a second contact with the same pickup does nothing more
        StepSeconds(1.0f);
        EXPECT_TRUE(c.effect()) << "still in effect";
        EXPECT_FALSE(pickup) << "the pickup shrank away";
        // 1.0 + 1.1 = 2.1 s in total, just past the booster's 2 s.
        StepSeconds(1.1f);
        EXPECT_EQ(player->activeBooster, BoosterType::None);
        EXPECT_FALSE(c.effect()) << "undone when the timer ends";
    }
    EXPECT_TRUE(model->ActiveSelf());
    EXPECT_FALSE(immortalModel->ActiveSelf());
    EXPECT_FALSE(gold->ActiveSelf());
}

// This booster acts once and leaves nothing to undo, so it sets no timer. At the top level it is
// used up without effect, and the event count stays at 1.
TEST_F(PlayerCarTest, CarLevelUpLevelsUpAtOnceAndDoesNothingAtTheTop) {
    player->CollectBooster(*MakeBooster(BoosterType::CarLevelUp));
    EXPECT_EQ(player->CarIndex, 1);
    EXPECT_EQ(IntPayloads(*levelUps), std::vector<int32_t>{1});
    EXPECT_FALSE(player->boosterTimeOut) << "no timer";
    const int32_t top = static_cast<int32_t>(Merges().size()) - 1;
    player->CarIndex = top;
    player->CollectBooster(*MakeBooster(BoosterType::CarLevelUp));
    EXPECT_EQ(player->CarIndex, top);
    EXPECT_EQ(levelUps->payloads.size(), 1u);
}

// Only one booster runs at a time, and taking another drops the first one's timer along with its
// undo. The gold booster would end at 3 s; the shield, taken at 1 s, ends at 4 s.
TEST_F(PlayerCarTest, ASecondBoosterReplacesTheFirstWithoutItsUndo) {
    Car* traffic = Traffic(Car::CarType::Green, 40.0f, 2);
    Engine::GameObject* gold = world.CreateGameObject("Gold", &traffic->transform());
    gold->SetActive(false);
    traffic->goldCar = gold;
    player->CollectBooster(*MakeBooster(BoosterType::GoldCar, 3.0f));
    StepSeconds(1.0f);
    player->CollectBooster(*MakeBooster(BoosterType::Shield, 3.0f));
    EXPECT_EQ(player->activeBooster, BoosterType::Shield);
    // Now at 3.5 s: past the gold booster's end but before the shield's.
    StepSeconds(2.5f);
    EXPECT_EQ(player->activeBooster, BoosterType::Shield) << "the gold timer no longer runs";
    EXPECT_TRUE(traffic->IsGold());
    // Now at 4.5 s, after the shield's end.
    StepSeconds(1.0f);
    EXPECT_EQ(player->activeBooster, BoosterType::None);
    EXPECT_FALSE(shieldObject->ActiveSelf());
    EXPECT_TRUE(traffic->IsGold()) << "the replaced gold booster's undo never runs";
    // A gold car merges whatever its type.
    traffic->currentRoadLine = player->currentRoadLine;
    // The car is Green and the player is Red, so without the gold this contact would be a crash
    // and not a merge.
    Touch(*traffic);
    EXPECT_EQ(player->currentMergeIndex, 1);
}

// Coins arrive in ticks, the first one on the first frame and then one each second, each worth the
// current level's coinsPerSec. The run's own count and the player's total grow together.
TEST_F(PlayerCarTest, CoinsArePaidPerTickAtTheLevelsRateAndFiveTimesASecondInFlight) {
    const int32_t startCoins = manager->CoinsCount();
    const int32_t rate0 = Merges()[0].coinsPerSec;
    EXPECT_EQ(player->coinsCache, rate0) << "paid on the first frame on the road";
    StepSeconds(2.0f);
    // Three ticks in all: the one on the first frame and two in the 2 s since.
    EXPECT_EQ(player->coinsCache, 3 * rate0);
    // Only two are added here, because the starting total was read after the first tick had been
    // paid.
    EXPECT_EQ(manager->CoinsCount(), startCoins + 2 * rate0);
    EXPECT_EQ(InternalMember::playerInfo->coinsCount, manager->CoinsCount());
    player->LevelUp();
    const int32_t before = player->coinsCache;
    StepSeconds(1.0f);
    // The new level's rate applies from the next tick on.
    EXPECT_EQ(player->coinsCache, before + Merges()[1].coinsPerSec);

    player->SetOutOfRoad(true);
    player->OnWinStartFly();
    // The push keeps the car in the air during both seconds that follow, so that it does not land
    // before the measurement is done.
    body->SetVelocity(Engine::Vector3(0.0f, 14.0f, 16.0f));  // in the air for almost 3 s
    StepSeconds(1.0f);  // the tick due under the old period comes first
    const int32_t flightStart = player->coinsCache;
    StepSeconds(1.0f);
    // In flight a tick comes every 0.2 s, so one second brings about five. One tick either way is
    // allowed, as the measured second need not start exactly on a tick.
    EXPECT_NEAR(player->coinsCache - flightStart, 5 * Merges()[1].coinsPerSec, Merges()[1].coinsPerSec);
    player->OnWinEndFly();
    EXPECT_EQ(player->state, UnitState::Stunned);
    const int32_t landed = player->coinsCache;
    StepSeconds(1.0f);
    EXPECT_EQ(player->coinsCache, landed) << "no coins once landed";
}

// Follows a lost run to its end: the coins stop at the crash, the profile is saved once the car
// has come to rest, and the result event follows a little later.
TEST_F(PlayerCarTest, AKnockedOutCarEarnsNothingAndAtRestAdvancesTheProfileAndLoses) {
    auto* results = AddListener("results");
    results->Listen(Constants::LOSE_LEVEL);
    // The win event is heard too, so a wrong result would show up in the payloads instead of going
    // unnoticed.
    results->Listen(Constants::WIN_LEVEL);
    const int32_t level = InternalMember::playerInfo->currentLevel;
    StepSeconds(1.5f);
    const int32_t earned = player->coinsCache;
    Touch(*Traffic(Car::CarType::Black, player->distanceOnRoad + 3.0f, player->currentRoadLine));
    ASSERT_EQ(player->state, UnitState::FreeImpulseFly);
    // Waits for the wreck to settle, but for 600 frames at most, so a car that never stops fails
    // the assertion below instead of hanging the test.
    for (int i = 0; i < 600 && player->state != UnitState::Dying; ++i) Step();
    ASSERT_EQ(player->state, UnitState::Dying) << "the car came to rest";
    EXPECT_EQ(player->coinsCache, earned);
    // Reads the stored text rather than the profile in memory, which shows that the new level and
    // coins were really saved.
    const auto storedProfile = StorageData::PlayerInfo::FromJson(Engine::PlayerPrefs::GetString("PlayerInfo"));
    ASSERT_TRUE(storedProfile);
    const StorageData::PlayerInfo& stored = *storedProfile;
    EXPECT_EQ(stored.currentLevel, level + 1) << "a loss also advances the level, saved";
    // The profile begins with 100 coins, and the run adds what was earned before the crash.
    EXPECT_EQ(stored.coinsCount, 100 + earned);
    EXPECT_TRUE(results->payloads.empty()) << "the result comes 0.1 s later";
    StepSeconds(0.15f);
    ASSERT_EQ(results->payloads.size(), 1u);
    EXPECT_EQ(log.back(), "results:LoseLevel");
    const auto* container = results->payloads[0].at(0).Value<LevelResultDataContainer>();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->collectedCoins, earned);
    EXPECT_FALSE(container->isWin);
    // The car goes on lying still, so the end condition stays true; a second event here would
    // count the same run twice.
    StepSeconds(2.0f);
    EXPECT_EQ(results->payloads.size(), 1u) << "the end is not detected again";
}

// Plays the finish by hand: off the road as a win, then the flight's start and end. After that the
// run closes by itself once the car has settled, advancing the level and clearing the attempt
// count.
TEST_F(PlayerCarTest, AWonRunRaisesWinLevelWithItsCoinsOnceAndResetsTheAttempts) {
    auto* results = AddListener("results");
    results->Listen(Constants::WIN_LEVEL);
    const int32_t level = InternalMember::playerInfo->currentLevel;
    StepSeconds(1.0f);
    // True marks the departure as a jump at the finish, which sets isWinFly and so decides between
    // a win and a loss at the end.
    player->SetOutOfRoad(true);
    EXPECT_TRUE(player->isWinFly);
    player->OnWinStartFly();
    StepSeconds(0.5f);
    player->OnWinEndFly();
    for (int i = 0; i < 900 && results->payloads.empty(); ++i) Step();
    ASSERT_EQ(results->payloads.size(), 1u);
    const auto* container = results->payloads[0].at(0).Value<LevelResultDataContainer>();
    ASSERT_NE(container, nullptr);
    EXPECT_TRUE(container->isWin) << "the win panel shows the run's coins only for a won container";
    EXPECT_EQ(container->collectedCoins, player->coinsCache);
    EXPECT_EQ(InternalMember::playerInfo->currentLevel, level + 1);
    EXPECT_EQ(InternalMember::playerInfo->AttemptNumPassLevel, 0);
    const int32_t total = InternalMember::playerInfo->coinsCount;
    EXPECT_EQ(total, 100 + player->coinsCache);
    // The level's end hands nothing more to the total: the run's coins count once.
    world.Destroy(roadField->gameObject());
    // Gives the field's removal a frame to take effect before the total is read again.
    Step();
    EXPECT_EQ(manager->CoinsCount(), total);
    // The level just played is reported, with the attempt number of its start.
    std::string complete;
    // Each match overwrites the one before, so the last LevelComplete line is the one checked.
    for (const std::string& line : AnalyticsLines()) {
        if (line.find("LevelComplete") != std::string::npos) complete = line;
    }
    // The profile already stands at level + 1, so the report must use the number from before the
    // advance. The same goes for the attempt, reported as 1 although the stored count is back to
    // 0.
    EXPECT_NE(complete.find("\"level\":" + std::to_string(level)), std::string::npos) << complete;
    EXPECT_NE(complete.find("\"attempt\":1"), std::string::npos) << complete;
}

// Two kinds of bad input: an object that has the Booster tag but no Booster component, and a
// booster whose type is outside the known values. Both are logged, and neither may stop the run or
// leave a booster active.
TEST_F(PlayerCarTest, BadBoosterInputIsReportedAndTheRunGoesOn) {
    TestSupport::LogCapture capture;
    Engine::GameObject* tagged = world.CreateGameObject("NotABooster");
    tagged->SetTag("Booster");
    auto* collider = tagged->AddComponent<Engine::BoxCollider>();
    collider->SetIsTrigger(true);
    player->OnTriggerEnter(*collider);
    EXPECT_EQ(capture.CountContaining("Booster == null"), 1);
    Booster* odd = MakeBooster(static_cast<BoosterType>(42));
    // The number from the cast appears in the message, and activeBooster stays at None, so an
    // unknown type does not take the place of a real one.
    player->CollectBooster(*odd);
    EXPECT_EQ(capture.CountContaining("unknown type 42"), 1);
    EXPECT_EQ(player->activeBooster, BoosterType::None);
    EXPECT_TRUE(player->isAlive);
}

// Shrinks the merge table under a running level, first to one entry with the car at level 2, then
// to none. Speed, crash, merge and coins each have to manage without an entry.
TEST_F(PlayerCarTest, AMergeTableShorterThanTheCarLevelIsReportedOnceAndNothingBreaks) {
    TestSupport::LogCapture capture;
    // A copy, since the record itself is changed below and has to be put back at the end.
    const std::vector<CarMergeParams> saved = Record().mergeSettings;
    Record().mergeSettings.resize(1);
    player->CarIndex = 2;
    player->UpdateVisualModelAndSpeed();
    // The repeated call checks that the message is not logged on every update.
    player->UpdateVisualModelAndSpeed();
    EXPECT_EQ(capture.CountContaining("none for car level 2"), 1);
    Touch(*Traffic(Car::CarType::Black, player->distanceOnRoad + 3.0f, player->currentRoadLine));
    EXPECT_EQ(capture.CountContaining("merge settings not init!"), 1) << "the crash is ignored";
    EXPECT_TRUE(player->isAlive);
    Record().mergeSettings.clear();
    player->CarIndex = 0;
    // With an empty table there is no threshold to count towards, so the merge is refused.
    EXPECT_FALSE(player->MergeWithCar(*Traffic(player->type, player->distanceOnRoad + 3.0f, player->currentRoadLine)));
    const int32_t coins = manager->CoinsCount();
    StepSeconds(1.0f);
    EXPECT_GT(manager->CoinsCount(), coins) << "coins still flow";
    // Every check above is an EXPECT, so the table is put back even if one of them fails.
    Record().mergeSettings = saved;
}

TEST_F(PlayerCarTest, SpeedometerShowsKilometresPerHourAndTheNeedleAtCruiseSpeed) {
    speedometer->SetSpeed(16.0f);
    // 16 m/s x 3.6 = 57.6 km/h, and the label drops the fraction instead of rounding to 58.
    EXPECT_EQ(speedometer->speedLabel->Text(), "57");
    player->SetSpeedMove(player->nominalSpeed);
    // The dial is scaled to the cruise speed: standing still is -45 degrees and cruise is 225, a
    // sweep of 270.
    EXPECT_NEAR(speedometer->NeedleAngle(), 225.0f, 1e-3f);
    player->SetSpeedMove(0.0f);
    EXPECT_NEAR(speedometer->NeedleAngle(), -45.0f, 1e-3f);
    player->SetCurrentMergeIndex(2);
    speedometer->SetLife(0.0f);
    // The argument was 0 and the label still reads 2, so the number comes from the player's
    // merges: one crash takes it to 1, the next to 0, and a third would end the run.
    EXPECT_EQ(speedometer->lifeLabel->Text(), "2") << "two more crashes survived at merge 2 of level 0";
}

// The handle stays the same after a second pursuit event, so a running radio is neither restarted
// nor doubled. The crash event clears both the flag and the handle.
TEST_F(PlayerCarTest, PoliceRadioStartsOncePerPursuitAndTheCrashSilencesIt) {
    bus->TriggerEvent(Constants::ON_POLICE_CAR_START_PURSUIT, {});
    EXPECT_TRUE(player->policeRadio);
    const Engine::CoroutineHandle first = player->policeRadioCoroutine;
    bus->TriggerEvent(Constants::ON_POLICE_CAR_START_PURSUIT, {});
    EXPECT_EQ(player->policeRadioCoroutine, first);
    bus->TriggerEvent(Constants::ON_POLICE_CAR_CRASH, {});
    EXPECT_FALSE(player->policeRadio);
    EXPECT_FALSE(player->policeRadioCoroutine);
}

}  // namespace
