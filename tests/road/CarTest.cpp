// The car actor on the real first level: lane changes, crashes (downgrade, heal loss by mass,
// knock-out, boosters that ignore crashes, repeated contacts), following a slower car and
// overtaking, and the reaction of other cars to a knock-out.

#include "LevelFixture.h"
#include "engine/physics/Collider.h"
#include "engine/time/Time.h"
#include "road/ObserverTrigger.h"
#include "support/LogCapture.h"

namespace RoadTest {
namespace {

// A contact whose other side is `other`'s body collider.
Engine::Collision ContactWith(Car& other) {
    // Collider and body are taken from the same car, so the contact agrees with the car passed
    // beside it to CrashWith. The contact's other fields keep their defaults.
    Engine::Collision contact;
    contact.collider = other.gameObject()->GetComponent<Engine::Collider>();
    contact.rigidbody = other.rigidbody.Get();
    return contact;
}

// Base for the crash, turning and following tests: a loaded level with no spawning and the player
// standing exactly on lane 1. The tests mostly call CrashWith, Turn or OnCollisionEnter directly,
// so the cars need not really collide.
class CarFixture : public LevelFixture {
protected:
    // The order matters: LoadLevel fills in `field` and `player`, which the calls after it use.
    void SetUp() override {
        LevelFixture::SetUp();
        LoadLevel(1);
        HoldSpawning();
        HoldPlayerAt(1200.0f);
        SettleInMiddleLane();
        // HoldPlayerAt left the player Stunned. It has to be in Default again before a crash,
        // since only a driving car can be put off the road.
        player->state = UnitState::Default;
    }
    /// A traffic car of template `index` a few metres ahead in lane 0, of mass `mass`.
    Car* Other(int index, float mass = 1300.0f) {
        // Lane 0 is beside the player's lane 1, so the two do not touch by themselves during the
        // step. The mass is written after that step, which makes it the last change to the body
        // before the test goes on.
        Car* car = PlaceTraffic(index, player->distanceOnRoad + 20.0f, 0);
        Step();
        car->rigidbody->SetMass(mass);
        return car;
    }
    /// A traffic car far ahead, fed to side checkers by hand.
    Car* Blocker(int index) {
        // The index also spaces the cars: template 2 stands 320 m ahead and template 3 stands 330
        // m ahead, so two blockers in lane 1 do not overlap.
        Car* car = PlaceTraffic(index, player->distanceOnRoad + 300.0f + 10.0f * index, 1);
        Step();
        return car;
    }
};

// Lanes 0, 1 and 2 have the offsets -3, 0 and 3. MoveRightCar(true) snaps the car to the offset of
// its current lane, while Turn only starts a move that Turning then carries on call by call.
// Turn(true) goes up a lane and Turn(false) goes down one.
TEST_F(CarFixture, TurnChangesLaneOnceAndRefusesPastTheOuterLanes) {
    player->currentRoadLine = 2;
    player->MoveRightCar(true);
    EXPECT_FALSE(player->Turn(true));
    EXPECT_EQ(player->currentRoadLine, 2);
    EXPECT_FALSE(player->turning);
    player->currentRoadLine = 0;
    player->MoveRightCar(true);
    EXPECT_FLOAT_EQ(player->rightShift, -3.0f);
    EXPECT_FALSE(player->Turn(false));
    EXPECT_EQ(player->currentRoadLine, 0);
    EXPECT_TRUE(player->Turn(true));
    EXPECT_EQ(player->currentRoadLine, 1);
    // The distance to cover is the target offset minus the present one: 0 - (-3) = 3 from lane 0
    // to lane 1.
    EXPECT_FLOAT_EQ(player->totalRightShiftDiff, 0.0f - player->rightShift);
    // Half-way (0.25 s at 2 per second) a new turn starts from the offset reached so far.
    for (int i = 0; i < 12; ++i) player->Turning();
    const float halfway = player->rightShift;
    EXPECT_GT(halfway, -3.0f);
    EXPECT_LT(halfway, 0.0f);
    // The lane number changed when the first turn began, so this one heads for lane 2 although the
    // car has not yet reached the middle of lane 1.
    EXPECT_TRUE(player->Turn(true));
    EXPECT_FLOAT_EQ(player->oldRightShift, halfway);
    for (int i = 0; i < 25; ++i) player->Turning();
    EXPECT_FALSE(player->turning);
    EXPECT_FLOAT_EQ(player->rightShift, 3.0f);
}

// The state before a crash and the state wanted after it. A negative mergeIndexAfter is a marker,
// not a count: the test then works out the number from the loaded merge table.
struct PlayerCrashCase {
    const char* name;
    int carIndex;
    int mergeIndex;
    float otherMass;
    bool knockedOut;
    int carIndexAfter;
    int mergeIndexAfter;
};

class PlayerCrashTest : public CarFixture, public ::testing::WithParamInterface<PlayerCrashCase> {};

// A crash takes one merge if there is one, otherwise a car level, and with neither left it ends
// the run. CrashWith returns true in all these cases, so its result says that the crash counted,
// not that the player was knocked out.
TEST_P(PlayerCrashTest, APlayerCrashCostsAMergeThenALevelThenTheRun) {
    const PlayerCrashCase& c = GetParam();
    Car* other = Other(1, c.otherMass);  // a kind the player (Red at level 0) does not merge with
    player->CarIndex = c.carIndex;
    player->currentMergeIndex = c.mergeIndex;
    const std::vector<CarMergeParams>& merges = field->LevelRecord().mergeSettings;
    const bool crashed = player->CrashWith(*other, ContactWith(*other));
    EXPECT_TRUE(crashed);
    EXPECT_EQ(player->state == UnitState::FreeImpulseFly, c.knockedOut);
    EXPECT_EQ(player->isAlive, !c.knockedOut);
    EXPECT_EQ(player->CarIndex, c.carIndexAfter);
    // For the "a car level" case the player lands on level 1, so the expected count is entry 1's
    // mergeForNextLevel minus one. One more merge would bring back the lost level.
    const int mergesAfter = c.mergeIndexAfter >= 0
                                ? c.mergeIndexAfter
                                : merges.at(static_cast<size_t>(c.carIndexAfter)).mergeForNextLevel - 1;
    EXPECT_EQ(player->currentMergeIndex, mergesAfter);
    if (c.knockedOut) {
        EXPECT_EQ(player->gameObject()->Layer(), Car::LAYER_OFF_ROAD);
        EXPECT_TRUE(player->rigidbody->UseGravity());
    }
}

// The last two cases pin the weight limit: 10000 knocks the player out with level 3 and its 2
// merges untouched, while 9999 costs a single merge, 2 to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerCrashTest,
    ::testing::Values(PlayerCrashCase{"nothing to lose", 0, 0, 1300.0f, true, 0, 0},
                      PlayerCrashCase{"a merge point", 0, 2, 1300.0f, false, 0, 1},
                      // Car level 2 without merges drops to level 1 with mergeForNextLevel(1) - 1
                      // merges (-1: read from the level's merge table).
                      PlayerCrashCase{"a car level", 2, 0, 1300.0f, false, 1, -1},
                      PlayerCrashCase{"too heavy", 3, 2, 10000.0f, true, 3, 2},
                      PlayerCrashCase{"just light enough", 3, 2, 9999.0f, false, 3, 1}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so "a merge
        // point" becomes "a_merge_point". The names must also stay unique within the suite.
        std::string name = info.param.name;
        for (char& ch : name) ch = ch == ' ' ? '_' : ch;
        return name;
    });

TEST_F(CarFixture, ImmortalityAndShieldIgnoreEveryCrashThePoliceIncluded) {
    for (const BoosterType booster : {BoosterType::Immortality, BoosterType::Shield}) {
        // The mass of 10000 would end the run on its own, so each pass makes the booster withstand
        // both the weight and the police type.
        Car* other = Other(1, 10000.0f);
        other->type = Car::CarType::Police;
        player->activeBooster = booster;
        EXPECT_FALSE(player->CrashWith(*other, ContactWith(*other)));
        EXPECT_EQ(player->state, UnitState::Default);
        EXPECT_TRUE(player->isAlive);
        // Takes the car off the road, as the next Other is placed in lane 0 at 20 m ahead again.
        field->PutCarsInPool(*other);
    }
    player->activeBooster = BoosterType::None;
    // The default mass of 1300 is well below the weight limit, so only the police type can cause
    // this knock-out.
    Car* police = Other(1);
    police->type = Car::CarType::Police;
    player->currentMergeIndex = 2;  // something to lose does not help against the police
    EXPECT_TRUE(player->CrashWith(*police, ContactWith(*police)));
    EXPECT_EQ(player->state, UnitState::FreeImpulseFly);
    // The knock-out is immediate and does not use up the merges first.
    EXPECT_EQ(player->currentMergeIndex, 2);
}

TEST_F(CarFixture, MissingMergeSettingsAreReportedAndTheCrashIgnored) {
    Car* other = Other(1);
    // The table is emptied after the level has loaded, which works because the crash looks it up
    // at the moment it happens. Record 0 belongs to the level that LoadLevel(1) loaded.
    Record(0).mergeSettings.clear();
    TestSupport::LogCapture log;
    EXPECT_FALSE(player->CrashWith(*other, ContactWith(*other)));
    EXPECT_EQ(log.CountContaining("merge settings not init!"), 1);
    EXPECT_EQ(player->state, UnitState::Default);
}

struct HealCase {
    float mass;
    float healsAfter;
    bool knockedOut;
};

class TrafficHealTest : public CarFixture, public ::testing::WithParamInterface<HealCase> {};

// The victim starts with 100 heals and loses mass / 80: a mass of 50 takes 0.625 and leaves
// 99.375, 7900 takes 98.75 and leaves 1.25, and 8000 takes exactly 100. Reaching zero is already a
// knock-out.
TEST_P(TrafficHealTest, ATrafficCarLosesTheOtherCarsMassOver80) {
    const HealCase& c = GetParam();
    Car* victim = Other(0);
    // The hitter stands in another lane and 20 m further on, so the contact handed over by the
    // test is the only one.
    Car* hitter = PlaceTraffic(2, player->distanceOnRoad + 40.0f, 2);
    Step();
    hitter->rigidbody->SetMass(c.mass);
    // Raised above cruise speed on purpose; at cruise speed the slowing down checked below would
    // not show.
    victim->SetSpeedMove(victim->nominalSpeed + 5.0f);
    EXPECT_TRUE(victim->CrashWith(*hitter, ContactWith(*hitter)));
    EXPECT_FLOAT_EQ(victim->heals, c.healsAfter);
    EXPECT_EQ(victim->state == UnitState::FreeImpulseFly, c.knockedOut);
    if (!c.knockedOut) {
        EXPECT_FLOAT_EQ(victim->speedMove, victim->nominalSpeed) << "slows to its cruise speed";
    }
}

INSTANTIATE_TEST_SUITE_P(Masses, TrafficHealTest,
                         ::testing::Values(HealCase{50.0f, 99.375f, false}, HealCase{7900.0f, 1.25f, false},
                                           HealCase{8000.0f, 0.0f, true}));

TEST_F(CarFixture, AnImmortalHitterEmptiesATrafficCarAtOnce) {
    Car* victim = Other(0);
    Car* hitter = PlaceTraffic(2, player->distanceOnRoad + 40.0f, 2);
    Step();
    hitter->activeBooster = BoosterType::Shield;
    // By mass alone this hit would cost 10 / 80 = 0.125 heals, so the empty bar can come only from
    // the hitter's booster.
    hitter->rigidbody->SetMass(10.0f);
    EXPECT_TRUE(victim->CrashWith(*hitter, ContactWith(*hitter)));
    EXPECT_FLOAT_EQ(victim->heals, 0.0f);
    EXPECT_EQ(victim->state, UnitState::FreeImpulseFly);
}

// Goes through OnCollisionEnter, which remembers the last car touched. With a mass of 800 each
// counted hit costs 10.
TEST_F(CarFixture, TheSameCarTouchedTwiceCountsOnceUntilAnotherCarIsTouched) {
    Car* a = Other(0);
    Car* b = PlaceTraffic(2, player->distanceOnRoad + 40.0f, 2);
    Step();
    a->rigidbody->SetMass(800.0f);
    b->rigidbody->SetMass(800.0f);
    Car* victim = PlaceTraffic(3, player->distanceOnRoad + 60.0f, 1);
    Step();
    victim->OnCollisionEnter(ContactWith(*a));
    EXPECT_FLOAT_EQ(victim->heals, 90.0f);
    victim->OnCollisionEnter(ContactWith(*a));
    EXPECT_FLOAT_EQ(victim->heals, 90.0f) << "a second contact with the same car is ignored";
    victim->OnCollisionEnter(ContactWith(*b));
    victim->OnCollisionEnter(ContactWith(*a));
    // From 90, the contact with `b` takes 10 and makes `a` count as new again, so its third
    // contact takes another 10.
    EXPECT_FLOAT_EQ(victim->heals, 70.0f);
}

// A contact between the player and a car of its own kind is a merge, so the traffic car's side has
// to refuse it as a crash and keep its heals.
TEST_F(CarFixture, TheSameKindTouchedByThePlayerIsNoCrashForTheTrafficCar) {
    Car* sameKind = Other(0);  // botsCar[0] is the kind the player merges with at level 0
    ASSERT_EQ(sameKind->type, player->type);
    EXPECT_FALSE(sameKind->CrashWith(*player, ContactWith(*player)));
    EXPECT_FLOAT_EQ(sameKind->heals, sameKind->maxHeals);
    Car* otherKind = Other(1);
    EXPECT_TRUE(otherKind->CrashWith(*player, ContactWith(*player)));
    // The player's mass is not set here, so the test asks only that some heals are lost.
    EXPECT_LT(otherKind->heals, otherKind->maxHeals);
}

// Follows one car through the whole cycle: knocked out, moving as a free body, then made ready for
// use again by ReInit.
TEST_F(CarFixture, AKnockedOutCarRaisesCarOutOfRoadAndLeavesTheRoadAsAFreeBody) {
    Car* car = Other(0);
    std::vector<Car*> heard;
    struct Listener : Engine::Component {
        // Points to the test's own vector, so the events can be checked without going through the
        // component. It must be set before the event is raised, as On does not check it for null.
        std::vector<Car*>* heard = nullptr;
        void On(Utilities::GameEvent& e) { heard->push_back(e.At(0).Object<Car>()); }
    };
    auto* listener = world.CreateGameObject("listener")->AddComponent<Listener>();
    listener->heard = &heard;
    Utilities::EventManager::Instance()->StartListening(
        "CarOutOfRoad", Utilities::GameEventHandler::Bind<&Listener::On>(listener));
    // The argument false stands for a knock-out; true is what a jump at the finish passes.
    car->SetOutOfRoad(false);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], car);
    EXPECT_FALSE(car->isAlive);
    EXPECT_EQ(car->state, UnitState::FreeImpulseFly);
    EXPECT_TRUE(car->objectsOnCrash.at(0)->ActiveSelf()) << "crash smoke shown";
    EXPECT_FALSE(car->forwardObserver->Enabled()) << "a car off the road follows nobody";
    const float distance = car->distanceOnRoad;
    Step(10);
    EXPECT_FLOAT_EQ(car->distanceOnRoad, distance) << "no longer driven along the road";
    car->SetOutOfRoad(false);
    EXPECT_EQ(heard.size(), 1u) << "only a driving car can leave the road";
    // ReInit brings it back to driving.
    car->ReInit();
    // PlaceTraffic calls ReInit on the cars it creates, so state, heals, gravity, layer and smoke
    // must all be back, or a reused car would start its next life as a wreck.
    EXPECT_EQ(car->state, UnitState::Default);
    EXPECT_TRUE(car->isAlive);
    EXPECT_FLOAT_EQ(car->heals, car->maxHeals);
    EXPECT_FALSE(car->rigidbody->UseGravity());
    EXPECT_EQ(car->gameObject()->Layer(), Car::LAYER_TRAFFIC);
    EXPECT_FALSE(car->objectsOnCrash.at(0)->ActiveSelf());
}

// The attempt itself starts the 2 s wait, whether or not it led to a turn. This keeps a boxed-in
// car from trying again on every frame.
TEST_F(CarFixture, TryTurnWaitsTwoSecondsBetweenAttemptsEvenAfterAFailedOne) {
    Car* car = Other(0);
    car->currentRoadLine = 1;
    car->MoveRightCar(true);
    // Both sides blocked: the attempt fails but still counts.
    car->leftChecker->OnTriggerEnter(*Blocker(2)->gameObject()->GetComponent<Engine::Collider>());
    car->rightChecker->OnTriggerEnter(*Blocker(3)->gameObject()->GetComponent<Engine::Collider>());
    // Makes sure both checkers accepted the blockers; otherwise the refusal below would prove
    // nothing about blocked sides.
    ASSERT_EQ(car->leftChecker->Count(), 1);
    ASSERT_EQ(car->rightChecker->Count(), 1);
    EXPECT_FALSE(car->TryTurn(true, true));
    car->leftChecker->Clear();
    car->rightChecker->Clear();
    EXPECT_FALSE(car->TryTurn(true, true)) << "within 2 s of the last attempt";
    EXPECT_EQ(car->currentRoadLine, 1);
    // Just over the 2 s limit, and the sides have been clear since the refused second attempt, so
    // time is the only thing that changed.
    StepSeconds(2.05f);
    EXPECT_TRUE(car->TryTurn(true, true));
    EXPECT_EQ(car->currentRoadLine, 2);
}

// With these arguments the right side is tried first. Here only that side is blocked, so the car
// goes from lane 1 to lane 0 instead of lane 2.
TEST_F(CarFixture, TryTurnTakesTheOtherSideWhenTheChosenOneIsBlocked) {
    Car* car = Other(0);
    car->currentRoadLine = 1;
    car->MoveRightCar(true);
    car->rightChecker->OnTriggerEnter(*Blocker(3)->gameObject()->GetComponent<Engine::Collider>());
    EXPECT_TRUE(car->TryTurn(true, true));
    EXPECT_EQ(car->currentRoadLine, 0);
}

TEST_F(CarFixture, ATrafficCarFollowsASlowerCarAndReturnsToCruiseWhenItIsGone) {
    // Keeps the player more than 700 m behind, out of the way of the two cars.
    HoldPlayerAt(500.0f);
    Car* slow = PlaceTraffic(0, 1230.0f, 1);
    Car* follower = PlaceTraffic(1, 1220.0f, 1);
    Step();
    slow->SetSpeedMove(6.0f);
    // The cruise speed is lowered as well as the current one, so the car has no higher speed to
    // return to.
    slow->nominalSpeed = 6.0f;
    // Both neighbour lanes stay blocked, so the follower cannot overtake.
    follower->nextTryTurn = 1e9f;
    // With the next turn attempt put off to 1e9, the follower can only slow down, and two seconds
    // are enough to close in on the car 10 m ahead.
    StepSeconds(2.0f);
    ASSERT_EQ(follower->forwardCar.Get(), slow);
    EXPECT_FLOAT_EQ(follower->speedMove, 6.0f);
    EXPECT_EQ(follower->currentRoadLine, 1);
    field->PutCarsInPool(*slow);
    // A few frames let the follower notice that the car ahead is gone and pick up its own speed
    // again.
    Step(3);
    EXPECT_EQ(follower->forwardCar.Get(), nullptr);
    EXPECT_FLOAT_EQ(follower->speedMove, follower->nominalSpeed);
}

// The same setup as the following test, but with the turn attempts left on, so the follower
// changes lane instead of staying behind.
TEST_F(CarFixture, ATrafficCarBehindASlowerOneOvertakesThroughAFreeLane) {
    HoldPlayerAt(500.0f);
    Car* slow = PlaceTraffic(0, 1230.0f, 1);
    Car* follower = PlaceTraffic(1, 1220.0f, 1);
    Step();
    slow->SetSpeedMove(6.0f);
    slow->nominalSpeed = 6.0f;
    StepSeconds(3.0f);
    // Either neighbour lane will do, as both are free.
    EXPECT_NE(follower->currentRoadLine, 1) << "it changed lane to get past";
    StepSeconds(4.0f);
    // The follower began 10 m behind, so being in front shows that it really passed and did not
    // just change lane.
    EXPECT_GT(follower->distanceOnRoad, slow->distanceOnRoad);
}

}  // namespace
}  // namespace RoadTest
