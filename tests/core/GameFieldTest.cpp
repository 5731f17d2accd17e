// The level field base: pause on focus, the field-object registry, the "Units" container, start
// and both endings, and the way-point look-ups.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/FieldObject.h"
#include "engine/scene/ComponentRegistry.h"
#include "core/INavigationUnit.h"
#include "core/Terrain.h"
#include "core/Member.h"
#include "core/SpineFixture.h"
#include "core/WayPoint.h"
#include "events/Constants.h"
#include "support/LogCapture.h"

using SpineTest::Listener;
using StorageData::LevelType;
using Utilities::Constants;

namespace {

// Runs a level field inside a small live world: a test creates scene objects, advances the world
// with Step or StepSeconds, then reads the field, its static registry, the event listeners or the
// captured log. Tests that call BuildLevel first go on to use the field, manager and bus it leaves
// in the fixture; the others put together just the objects they need. Creation takes effect at
// once, but registration and destruction show up after a step, so the order of stepping and
// checking matters throughout.
class GameFieldTest : public SpineTest::SpineFixture {};

TEST_F(GameFieldTest, FocusChangesDuringPlayRaisePause) {
    struct Case {
        LevelType type;
        GameState state;
        bool pauses;
    };
    // The Basic rows vary the state and the other rows vary the field type. Both must fit for a
    // pause: a Basic field that is still Loading stays silent, and so does a MainMenu field in
    // PlayLevel.
    const Case cases[] = {
        {LevelType::Basic, GameState::PlayLevel, true},      {LevelType::Basic, GameState::WaitForTouch, true},
        {LevelType::Bonus, GameState::PlayLevel, true},      {LevelType::Tutorial, GameState::PlayLevel, true},
        {LevelType::Basic, GameState::Loading, false},       {LevelType::Basic, GameState::Tutorial, false},
        {LevelType::Basic, GameState::WaitForExitUnits, false}, {LevelType::MainMenu, GameState::PlayLevel, false},
        {LevelType::SkinsMenu, GameState::PlayLevel, false}, {LevelType::Home, GameState::WaitForTouch, false},
    };
    BuildLevel();
    Listener* listener = AddListener();
    listener->Listen(Constants::GAME_PAUSE_ON);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + "/" + std::to_string(static_cast<int>(c.state)));
        field->type = c.type;
        manager->GameState = c.state;
        // The log is shared by all rows. Without clearing it, the second pausing row would count 4
        // entries instead of 2.
        log.clear();
        // Loss and gain come as a pair, so each row leaves the application focused for the next
        // one.
        world.SetApplicationFocus(false);
        world.SetApplicationFocus(true);
        EXPECT_EQ(log.size(), c.pauses ? 2u : 0u) << "both a loss and a gain count";
    }
}

// Loads a real scene instead of calling BuildLevel, because the field's name, the remembered scene
// name and the caption all depend on which scene is active.
TEST_F(GameFieldTest, StartMakesTheFieldCurrentAndNamesItAfterTheScene) {
    ASSERT_TRUE(world.Scenes().LoadSceneNow(2));
    Step();
    GameField* level = GameField::Instance();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(GameManager::Instance()->CurrentGameField.Get(), level);
    EXPECT_EQ(level->gameObject()->Name(), world.Scenes().ActiveSceneName());
    EXPECT_EQ(InternalMember::prevSceneName, world.Scenes().ActiveSceneName());
    EXPECT_TRUE(GameField::gameFieldAlive);
    EXPECT_EQ(GameManager::Instance()->GetCurrentLevelCaption(), "Level 2");
}

TEST_F(GameFieldTest, AFieldWithoutAUnitsDescendantMakesARootUnitsObject) {
    BuildLevel();
    ASSERT_TRUE(field->unitContainer);
    EXPECT_EQ(field->unitContainer->Name(), "Units");
    EXPECT_EQ(field->unitContainer->transform().Parent(), nullptr);

    // A nested "Units" is found: direct children first, then each child's subtree.
    Engine::GameObject* root = world.CreateGameObject("Field2");
    // The root stays inactive while its tree is built. The container search runs on activation, so
    // "Units" must already be in place by then; the check below passes without a step.
    root->SetActive(false);
    Engine::GameObject* a = world.CreateGameObject("A", &root->transform());
    Engine::GameObject* deep = world.CreateGameObject("Units", &a->transform());
    // Neither direct child is called "Units", so the search has to go down into A to find the
    // match.
    world.CreateGameObject("B", &root->transform());
    auto* second = root->AddComponent<GameField>();
    root->SetActive(true);
    EXPECT_EQ(second->unitContainer.Get(), deep);
}

// Follows the static registry through three objects: two share the caption "coin" and one is
// "gem". Destroying one coin takes the caption count from 2 to 1 and the total from 3 to 2.
TEST_F(GameFieldTest, FieldObjectsRegisterWhenTheyStartAndLeaveWhenDestroyed) {
    BuildLevel();
    auto* coin = world.CreateGameObject("Coin")->AddComponent<FieldObject>();
    // The caption can be set after AddComponent because nothing registers before the first step.
    coin->caption = "coin";
    auto* coin2 = world.CreateGameObject("Coin2")->AddComponent<FieldObject>();
    coin2->caption = "coin";
    auto* gem = world.CreateGameObject("Gem")->AddComponent<FieldObject>();
    gem->caption = "gem";
    EXPECT_TRUE(GameField::fieldObjects.empty()) << "registration waits for the first update";
    Step();
    EXPECT_EQ(GameField::fieldObjects.size(), 3u);
    EXPECT_EQ(GameField::GetFieldObjectsCountByCaption("coin"), 2);
    EXPECT_EQ(GameField::GetFieldObjectsCountByCaption("gem"), 1);
    world.Destroy(coin->gameObject());
    // Destroy is carried out during the step; the registry is checked only after it.
    Step();
    EXPECT_EQ(GameField::GetFieldObjectsCountByCaption("coin"), 1);
    EXPECT_EQ(GameField::fieldObjects.size(), 2u);
}

// With an event manager but no game manager, the object is deactivated and not destroyed, which is
// why the raw pointer can still be read after the step.
TEST_F(GameFieldTest, AFieldObjectWithoutAManagerSwitchesItselfOff) {
    world.CreateGameObject("EventManager")->AddComponent<Utilities::EventManager>();
    auto* lonely = world.CreateGameObject("Lonely")->AddComponent<FieldObject>();
    Step();
    EXPECT_FALSE(lonely->gameObject()->ActiveSelf());
}

TEST_F(GameFieldTest, DestructionRemovesTheRegisteredObjectsAndUnsubscribes) {
    BuildLevel();
    // Held through a Ref because the object is destroyed along with the field. The Ref then tests
    // false, where a raw pointer would dangle.
    Engine::Ref<Engine::GameObject> coin(world.CreateGameObject("Coin"));
    coin->AddComponent<FieldObject>();
    Step();
    ASSERT_EQ(GameField::fieldObjects.size(), 1u);
    world.Destroy(field->gameObject());
    Step();
    EXPECT_FALSE(coin) << "registered objects go with the field";
    EXPECT_TRUE(GameField::fieldObjects.empty());
    EXPECT_FALSE(GameField::gameFieldAlive);
    // The create and destroy events lose their handlers with the field, while the take event keeps
    // one listener.
    EXPECT_EQ(bus->GetEvent(Constants::ON_NEW_FIELD_OBJECT_CREATE)->ListenerCount(), 0u);
    EXPECT_EQ(bus->GetEvent(Constants::ON_FIELD_OBJECT_DESTROY)->ListenerCount(), 0u);
    EXPECT_EQ(bus->GetEvent(Constants::ON_FIELD_OBJECT_TAKE)->ListenerCount(), 1u) << "only the two registry handlers";
}

// Clear announces the field as the payload and drops the alive flag, but leaves the total alone:
// had the 8 collected coins been transferred, the total would read 9 instead of 1.
TEST_F(GameFieldTest, ClearRaisesDestroyingGameFieldWithoutTheCoinTransfer) {
    BuildLevel();
    Listener* listener = AddListener();
    listener->Listen(Constants::DESTROYING_GAME_FIELD);
    GameManager::CollectCoin(8);
    // Set after the collection, so the total is exactly 1 when Clear runs.
    manager->SetCoinsCount(1);
    field->Clear();
    ASSERT_EQ(listener->payloads.size(), 1u);
    EXPECT_EQ(listener->payloads[0].at(0).Object<GameField>(), field);
    EXPECT_EQ(manager->CoinsCount(), 1);
    EXPECT_FALSE(GameField::gameFieldAlive);
}

TEST_F(GameFieldTest, ATakePayloadWithoutAnObjectIsReported) {
    BuildLevel();
    TestSupport::LogCapture capture;
    bus->TriggerEvent(Constants::ON_FIELD_OBJECT_TAKE, {});
    EXPECT_EQ(capture.CountContaining("fo == null"), 1);
}

TEST_F(GameFieldTest, UpdateMusicRemembersTheLevelsMusicWhenALevelIsCurrent) {
    BuildLevel();
    // Called before any level is current, to show that the remembered music stays None until a
    // level record supplies one.
    field->UpdateMusic(false);
    EXPECT_EQ(manager->prevMusic, MusicSounds::None) << "no current level record: nothing chosen";
    StorageData::LevelSettings level;
    level.musicSound = MusicSounds::ChinaAttack;
    InternalMember::SetCurrentLevel(level);
    field->UpdateMusic(false);
    EXPECT_EQ(manager->prevMusic, MusicSounds::ChinaAttack);
}

TEST_F(GameFieldTest, SceneSingletonFindsOrCreatesItsInstance) {
    // The instance is static and outlives a single test, so it is dropped here and again at the
    // end.
    Member::Delete();
    Member* made = Member::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->Name(), "Member");
    EXPECT_EQ(Member::Instance(), made);
    // Delete forgets the cached pointer but leaves the scene object alone, so the next Instance
    // call finds the same component instead of making a second one.
    Member::Delete();
    EXPECT_EQ(Member::Instance(), made) << "found again in the scene";
    Member::Delete();
}

TEST_F(GameFieldTest, WayPointsAnswerTheNearestFreePointWithinReach) {
    BuildLevel();
    auto point = [&](const char* name, Engine::Vector3 at, const char* zone = "") {
        WayPoint* p = world.CreateGameObject(name)->AddComponent<WayPoint>();
        p->transform().SetPosition(at);
        p->MovePointsZoneName = zone;
        return p;
    };
    // Measured flat, A to B is 3, A to C is 4 and B to C is 5. Counting B's height of 5 would make
    // B to C about 7.07 and break the reach checked below.
    WayPoint* a = point("A", {0, 0, 0});
    WayPoint* b = point("B", {3, 5, 0}, "north");  // height does not count
    WayPoint* c = point("C", {0, 0, 4}, "north");
    WayPoint* trap = point("Trap", {1, 0, 0});
    // The type keeps this point out of the list, so three of the four points are counted and the
    // trap never wins, although it lies only 0.5 from the query position.
    trap->type = WayPoint::WayPointType::TrapDestination;
    field->BuildWayPointLists();
    EXPECT_EQ(field->wayPoints.size(), 3u);
    EXPECT_FLOAT_EQ(field->maxNeededDistBetweenPoints, 5.0f) << "largest neighbour distance (B to C)";
    // From x = 0.5 the flat distances are 0.5 to A, 2.5 to B and about 4.03 to C. The second
    // argument is a point to leave out; an empty zone accepts points of every zone.
    EXPECT_EQ(field->GetNearestWayPoint({0.5f, 0, 0}, nullptr, ""), a);
    EXPECT_EQ(field->GetNearestWayPoint({0.5f, 0, 0}, a, ""), b);
    EXPECT_EQ(field->GetNearestWayPoint({0.5f, 0, 0}, nullptr, "north"), b);
    EXPECT_EQ(field->GetNearestWayPoint({0.5f, 0, 0}, nullptr, "south"), nullptr);
    // With A left out and B owned, C is next; its 4.03 is still within the reach of 5. B stays
    // owned for the rest of the test.
    b->ownerCount = 1;
    EXPECT_EQ(field->GetNearestWayPoint({0.5f, 0, 0}, a, ""), c) << "owned points are not free";
    EXPECT_EQ(field->GetNearestWayPoint({100, 0, 0}, nullptr, ""), nullptr) << "out of reach";
    // A at 0 and B at 3 flat units lie inside the radius of 3.5, while C at 4 lies outside.
    EXPECT_EQ(field->GetPoints({0, 0, 0}, 3.5f).size(), 2u);
    TestSupport::LogCapture capture;
    EXPECT_EQ(field->GetRandomWayPoint({100, 0, 0}, 1), nullptr);
    EXPECT_EQ(capture.CountContaining("[GetRandomWayPoint] Can't find point from:"), 1);

    // A unit without a previous point gets the nearest free one of its zone; one with a previous
    // point, or none at all, is reported and gets nothing.
    struct Walker : INavigationUnit {
        Engine::Vector3 at;
        std::string zone;
        WayPoint* previous = nullptr;
        Engine::Vector3 NavigationPosition() const override { return at; }
        std::string MovePointsZoneName() const override { return zone; }
        WayPoint* PreviousWayPoint() const override { return previous; }
        std::string UnitName() const override { return "Walker"; }
        void UpdateNavigationMove() override {}
    } walker;
    walker.at = {0.5f, 0, 0};
    walker.zone = "north";
    // B is nearer and also in "north", but it is still owned from above, so the walker gets C.
    EXPECT_EQ(field->SelectNextWayPointFor(&walker), c);
    walker.previous = c;
    EXPECT_EQ(field->SelectNextWayPointFor(&walker), nullptr);
    // Exactly one report: the successful selection before it logged nothing.
    EXPECT_EQ(capture.CountContaining("can't find way point for:\"Walker\" with zoneName:\"north\""), 1);
    EXPECT_EQ(field->SelectNextWayPointFor(nullptr), nullptr);
    EXPECT_EQ(capture.CountContaining("Error [SelectNextWayPointFor] unit == null"), 1);
}

/// A crowd unit that counts its navigation steps.
class StepCounter : public Engine::Component, public INavigationUnit {
public:
    int steps = 0;
    Engine::Vector3 NavigationPosition() const override { return transform().Position(); }
    std::string MovePointsZoneName() const override { return ""; }
    WayPoint* PreviousWayPoint() const override { return nullptr; }
    std::string UnitName() const override { return gameObject()->Name(); }
    void UpdateNavigationMove() override { ++steps; }
};
ENGINE_REGISTER_COMPONENT(StepCounter);

TEST_F(GameFieldTest, UnitsAreCreatedUnderTheContainerAndStepTheirNavigationPeriodically) {
    BuildLevel();
    Engine::GameObject* templ = world.CreateGameObject("Walker");
    templ->SetActive(false);
    templ->AddComponent<StepCounter>();
    // An empty template list gives no unit instead of failing.
    EXPECT_EQ(field->CreateUnit({}), nullptr);
    Engine::GameObject* unit = field->CreateUnit({templ});
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->transform().Parent(), &field->unitContainer->transform());
    auto* counter = unit->GetComponent<StepCounter>();
    ASSERT_NE(counter, nullptr);
    // The periodic update works through totalUnits, so the test enters the counter there itself.
    field->totalUnits.emplace_back(counter);
    field->StartNavigationUpdate();
    StepSeconds(0.5f);
    // 0.5 s at 0.05 s a step gives 10; the margin of 2 absorbs frame rounding.
    EXPECT_NEAR(counter->steps, 10, 2) << "a step every 0.05 s";
    TestSupport::LogCapture capture;
    field->gameObject()->SetActive(false);
    // Read after the field's object is switched off, so any later step would show as a difference.
    const int steps = counter->steps;
    StepSeconds(0.2f);
    EXPECT_EQ(counter->steps, steps) << "the update stops with the field's object";
}

// Position x and y become the rectangle's x and y, size x its width and size z its height: 100 and
// 160 here. The size's y of 5 plays no part. Without a terrain the rectangle falls back to zero
// size.
TEST_F(GameFieldTest, TheTerrainGivesTheBorders) {
    BuildLevel();
    EXPECT_EQ(field->Borders().width, 0.0f);
    Engine::GameObject* ground = world.CreateGameObject("Ground");
    ground->transform().SetPosition({-50, 2, -80});
    auto* terrain = ground->AddComponent<Terrain>();
    terrain->size = {100, 5, 160};
    field->SetTerrain(terrain);
    EXPECT_EQ(field->Borders().x, -50.0f);
    EXPECT_EQ(field->Borders().y, 2.0f);
    EXPECT_EQ(field->Borders().width, 100.0f);
    EXPECT_EQ(field->Borders().height, 160.0f);
    field->SetTerrain(nullptr);
    EXPECT_EQ(field->Borders().height, 0.0f);
}

}  // namespace
