// Objects that leave play on the real first level come back into it instead of piling up: booster
// pickups the player drove past or collected, and crashed police cars once they are far enough
// behind the player. Taking a pickup from a warm pool, handing it back and a whole booster spawn
// allocate nothing.

#include "LevelFixture.h"
#include "bench/support/CountingAllocator.h"
#include "road/Booster.h"
#include "road/PoliceCar.h"
#include "road/PoliceCarBehavior.h"
#include "road/PoliceCarManager.h"
#include "road/PlayerCar.h"

namespace RoadTest {
namespace {

class RecyclingFixture : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        LoadLevel(1);
        HoldSpawning();
        HoldPlayerAt(1000.0f);
        Record(0).boosterSettings = {{true, BoosterType::Shield, 100, 1}};
        police = world.FindObjectOfType<PoliceCarManager>();
        ASSERT_NE(police, nullptr);
    }

    /// Every Booster and PoliceCar object of the world, active or not (pools included).
    size_t BoosterObjects() { return world.FindObjectsOfType<Booster>(true).size(); }
    size_t PoliceObjects() { return world.FindObjectsOfType<PoliceCar>(true).size(); }
    Booster* LastBooster() { return field->liveBoosters.empty() ? nullptr : field->liveBoosters.back().Get(); }

    /// The pursuing police car hits a traffic car standing right ahead of it.
    void CrashThePolice() {
        PoliceCar* car = police->policeCar.Get();
        ASSERT_NE(car, nullptr);
        Car* other = PlaceTraffic(0, car->distanceOnRoad + 3.0f, car->currentRoadLine);
        Engine::Collision contact;
        car->cacheCarCollision = other;
        ASSERT_TRUE(car->CrashWith(*other, contact));
        car->OnCrashCar(*other, contact);
        ASSERT_FALSE(car->isAlive);
    }

    PoliceCarManager* police = nullptr;
};

TEST_F(RecyclingFixture, ABoosterThePlayerDrovePastGoesBackToThePoolAndIsReusedAtFullSize) {
    ASSERT_TRUE(field->SpawnBooster());
    Booster* first = LastBooster();
    ASSERT_NE(first, nullptr);
    const float at = first->distanceOnRoad;
    const size_t objects = BoosterObjects();

    // Still in sight just behind the player: it stays.
    HoldPlayerAt(at + RoadGameField::RECYCLE_DISTANCE_BEHIND - 1.0f);
    Step();
    EXPECT_TRUE(first->gameObject()->ActiveSelf());
    EXPECT_EQ(field->LiveBoosterCount(), 1);
    HoldPlayerAt(at + RoadGameField::RECYCLE_DISTANCE_BEHIND + 1.0f);
    Step();
    EXPECT_FALSE(first->gameObject()->ActiveSelf()) << "off the road once it is out of sight behind";
    EXPECT_EQ(field->LiveBoosterCount(), 0);

    first->transform().SetLocalScale(Engine::Vector3(0.0f));  // as a collected one ends
    ASSERT_TRUE(field->SpawnBooster());
    EXPECT_EQ(BoosterObjects(), objects) << "the spawn came from the pool";
    Booster* again = LastBooster();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isAlive);
    EXPECT_TRUE(again->gameObject()->ActiveSelf());
    const Engine::Vector3 scale = field->GetBoosterPrefabBy(BoosterType::Shield)->transform().LocalScale();
    EXPECT_EQ(again->transform().LocalScale(), scale) << "back at its template's size";
}

TEST_F(RecyclingFixture, ACollectedBoosterShrinksAwayIntoThePoolInsteadOfBeingDestroyed) {
    ASSERT_TRUE(field->SpawnBooster());
    Booster* pickup = LastBooster();
    ASSERT_NE(pickup, nullptr);
    auto* car = dynamic_cast<PlayerCar*>(player);
    ASSERT_NE(car, nullptr);
    car->CollectBooster(*pickup);
    EXPECT_EQ(car->activeBooster, BoosterType::Shield) << "the booster works";
    StepSeconds(0.7f);
    ASSERT_NE(pickup->gameObject(), nullptr);
    EXPECT_FALSE(pickup->gameObject()->IsDestroyRequested());
    EXPECT_FALSE(pickup->gameObject()->ActiveSelf());
    EXPECT_EQ(field->LiveBoosterCount(), 0);
    const size_t objects = BoosterObjects();
    ASSERT_TRUE(field->SpawnBooster());
    EXPECT_EQ(LastBooster(), pickup) << "the collected pickup comes back";
    EXPECT_EQ(BoosterObjects(), objects);
}

// A long run: every 250 m a booster the player leaves behind and a police car that crashes and
// is relaunched after the level's delay. Neither kind of object grows in number.
TEST_F(RecyclingFixture, OverALongRunWithPoliceCrashesAndPassedBoostersTheirNumberStaysBounded) {
    const float delay = police->levelsSetttings ? police->levelsSetttings->nextPoliceAppearanceTime : 2.0f;
    police->CreateAndLaunchPoliceCar();
    Step();
    size_t boostersAfterFirstRounds = 0;
    size_t policeAfterFirstRounds = 0;
    float distance = 1000.0f;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(field->SpawnBooster());
        CrashThePolice();
        distance += 250.0f;
        HoldPlayerAt(distance);
        StepSeconds(delay + 0.5f);
        ASSERT_NE(police->policeCar.Get(), nullptr) << "the police came back after its delay";
        EXPECT_TRUE(police->policeCar->isAlive);
        EXPECT_TRUE(police->policeCar->policeCarBehavior->Enabled()) << "a reused police car pursues again";
        EXPECT_LE(field->LiveBoosterCount(), 1);
        EXPECT_LE(police->PoliceCarCount(), PoliceCarManager::SPARE_COUNT);
        if (round == 1) {
            boostersAfterFirstRounds = BoosterObjects();
            policeAfterFirstRounds = PoliceObjects();
        } else if (round > 1) {
            EXPECT_EQ(BoosterObjects(), boostersAfterFirstRounds);
            EXPECT_EQ(PoliceObjects(), policeAfterFirstRounds);
        }
    }
    EXPECT_LE(PoliceObjects(), static_cast<size_t>(PoliceCarManager::SPARE_COUNT));
}

TEST_F(RecyclingFixture, ARestartTakesBoostersAndPoliceCarsOffTheRoad) {
    ASSERT_TRUE(field->SpawnBooster());
    police->CreateAndLaunchPoliceCar();
    Step();
    CrashThePolice();
    Step();
    field->RestartGame();
    EXPECT_EQ(field->LiveBoosterCount(), 0);
    EXPECT_EQ(police->policeCar.Get(), nullptr);
    for (PoliceCar* car : world.FindObjectsOfType<PoliceCar>(true)) {
        EXPECT_FALSE(car->gameObject()->ActiveSelf()) << car->gameObject()->Name();
    }
    EXPECT_FALSE(police->firstPoliceAppearence) << "the next run launches its police afresh";
}

// The bot finds the boosters through their registry, not by searching the scene: the registry
// must name the boosters a search finds, in the search's order, through spawns, pooling, a
// destroyed pickup and a reload of the level, and none of another world.
TEST_F(RecyclingFixture, TheBoostersInPlayAreWhatASceneSearchFindsInItsOrder) {
    Engine::World other;
    other.CreateGameObject("Elsewhere")->AddComponent<Booster>();
    world.MakeCurrent();
    const auto sameAsSearch = [this](const char* when) {
        std::vector<Engine::Ref<Booster>> listed;
        Booster::InPlay(world, listed);
        const std::vector<Booster*> searched = world.FindObjectsOfType<Booster>(true);
        EXPECT_EQ(listed.size(), searched.size()) << when;
        for (size_t i = 0; i < std::min(listed.size(), searched.size()); ++i) {
            EXPECT_EQ(listed[i].Get(), searched[i]) << when << ", booster " << i;
        }
        return searched.size();
    };
    Record(0).boosterSettings = {{true, BoosterType::Shield, 100, 100}, {true, BoosterType::GoldCar, 100, 100}};
    const size_t loaded = sameAsSearch("after the load");
    EXPECT_GT(loaded, 0u) << "the pools are warm";
    for (int i = 0; i < 6; ++i) {
        HoldPlayerAt(1000.0f + 30.0f * static_cast<float>(i));
        ASSERT_TRUE(field->SpawnBooster());
    }
    Step();
    sameAsSearch("after six spawns");
    HoldPlayerAt(1200.0f);
    Step();
    EXPECT_EQ(sameAsSearch("with the passed ones pooled"), BoosterObjects());
    ASSERT_TRUE(field->SpawnBooster());
    Booster* doomed = LastBooster();
    ASSERT_NE(doomed, nullptr);
    world.Destroy(doomed->gameObject());
    Step();
    const size_t left = sameAsSearch("after one was destroyed");
    LoadLevel(1);
    sameAsSearch("after the level loaded again");
    EXPECT_GT(left, 0u);
}

TEST_F(RecyclingFixture, TakingAPickupFromAWarmPoolAndHandingItBackAllocatesNothing) {
    const Booster* prefab = field->GetBoosterPrefabBy(BoosterType::Shield);
    ASSERT_NE(prefab, nullptr);
    Booster* booster = nullptr;
    const auto take = [&](float z) {
        booster = field->TakeBooster(*prefab, Engine::Vector3(0.0f, 0.0f, z), Engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    };
    const auto put = [&] { field->PutBoosterInPool(*booster); };
    take(10.0f);  // the lists have grown, the pickup has been in play once
    ASSERT_NE(booster, nullptr);
    Step();
    put();
    Step();
    EXPECT_EQ(BenchSupport::CountAllocations([&] { take(20.0f); }), 0);
    EXPECT_EQ(booster->transform().Position().z, 20.0f);
    EXPECT_EQ(BenchSupport::CountAllocations(put), 0);
    EXPECT_FALSE(booster->gameObject()->ActiveSelf());

    // The whole spawn, the draw among the offers included.
    Record(0).boosterSettings = {{true, BoosterType::Shield, 40, 1}, {true, BoosterType::GoldCar, 60, 1}};
    ASSERT_TRUE(field->SpawnBooster());
    field->ClearAllUnits();
    bool spawned = false;
    EXPECT_EQ(BenchSupport::CountAllocations([&] { spawned = field->SpawnBooster(); }), 0);
    EXPECT_TRUE(spawned);
    EXPECT_EQ(field->LiveBoosterCount(), 1);
}

// The spawn's own draw picks what the general draw of one item picks, from the same random state.
TEST_F(RecyclingFixture, TheSpawnsDrawPicksWhatTheDrawOfOneItemPicks) {
    using Offers = std::vector<BoosterParams>;
    const Offers cases[] = {
        {},
        {{false, BoosterType::Shield, 100, 1}},
        {{true, BoosterType::Shield, 30, 1}, {true, BoosterType::GoldCar, 50, 1}, {true, BoosterType::CarLevelUp, 20, 0}},
        {{true, BoosterType::Shield, 100, 1}, {true, BoosterType::DoubleCollect, 100, 1}, {true, BoosterType::GoldCar, 50, 1}},
        {{true, BoosterType::Immortality, 10, 1}, {true, BoosterType::Shield, 0, 1}, {true, BoosterType::GoldCar, 90, 1}},
    };
    int index = 0;
    for (const Offers& offers : cases) {
        SCOPED_TRACE(index++);
        Record(0).boosterSettings = offers;
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            Engine::Random::InitState(seed);
            const std::vector<BoosterParams> general = field->SelectItemsByConstCount(1);
            Engine::Random::InitState(seed);
            const BoosterType own = field->DrawOneBooster();
            EXPECT_EQ(own, general.empty() ? BoosterType::None : general.front().boosterType) << "seed " << seed;
        }
    }
}

}  // namespace
}  // namespace RoadTest
