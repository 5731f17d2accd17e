// The game manager on headless scenes: creation, the scene flow by build index, sound and music
// switches, touch events, coins, the skip, the police marker, the joystick and the quit save.

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/FieldObject.h"
#include "core/Member.h"
#include "core/SpineFixture.h"
#include "engine/input/InputBackend.h"
#include "engine/scene/SceneManager.h"
#include "engine/input/InputState.h"
#include "engine/input/InputSystem.h"
#include "events/Constants.h"
#include "support/LogCapture.h"

using SpineTest::Listener;
using StorageData::LevelType;
using Utilities::Constants;
using Utilities::EventManager;

namespace {

// Drives the game manager the way the game does, through bus events, scene loads, pointer input
// and a few direct calls, then checks the manager, the in-memory profile, the saved store and the
// events that listeners received. Some tests use BuildLevel's ready objects, while the scene flow
// tests load real scenes and look the instances up again after each load. Coins and switches live
// in the profile in memory and reach the store only when something saves, so many checks compare
// the two.
class GameManagerTest : public SpineTest::SpineFixture {};

TEST_F(GameManagerTest, CreationTakesOverTheInstanceLoadsTheProfileAndCopiesTheCoins) {
    StorageData::PlayerInfo stored;
    stored.coinsCount = 75;
    // Saved before BuildLevel because the manager reads the stored profile while it is being
    // created.
    stored.Save();
    BuildLevel();
    EXPECT_EQ(GameManager::Instance(), manager);
    ASSERT_TRUE(InternalMember::playerInfo);
    EXPECT_EQ(manager->CoinsCount(), 75);
    EXPECT_EQ(manager->CurrentGameField.Get(), field) << "the field registers itself when it starts";
    // Every button handler is on the bus once.
    for (const char* name : {Constants::ON_RESTART_LEVEL_BUTTON_CLICK, Constants::ON_PLAY_NEXT_LEVEL_CLICK,
                             Constants::ON_VOLUME_BUTTON_CLICK, Constants::ON_MUSIC_BUTTON_CLICK,
                             Constants::ON_MAIN_MENU_PLAY_LEVEL_BUTTON_CLICK, Constants::ON_PLAYER_UNIT_DIE,
                             Constants::ON_PAUSE_BUTTON_CLICK, "OnSkipLevelClick"}) {
        ASSERT_NE(bus->GetEvent(name), nullptr) << name;
        // The count must be exactly one. With none the click does nothing; with two each click
        // would act twice, and a switch would flip straight back.
        EXPECT_EQ(bus->GetEvent(name)->ListenerCount(), 1u) << name;
    }
}

TEST_F(GameManagerTest, ALoadedProfileIsNotReloaded) {
    BuildLevel();
    // No profile holding 30 was ever stored, so the second manager can only get that number from
    // memory.
    InternalMember::playerInfo->coinsCount = 30;  // in memory, not saved
    GameManager* second = world.CreateGameObject("Second")->AddComponent<GameManager>();
    EXPECT_EQ(second->CoinsCount(), 30);
}

TEST_F(GameManagerTest, ASecondManagerDestroysTheFirstOnesObject) {
    BuildLevel();
    // The first manager's object is destroyed during the next step, so it is watched through a
    // Ref.
    Engine::Ref<Engine::GameObject> firstObject(manager->gameObject());
    GameManager* second = world.CreateGameObject("Second")->AddComponent<GameManager>();
    EXPECT_EQ(GameManager::Instance(), second);
    Step();
    EXPECT_FALSE(firstObject);
    // Checked again after the step: tearing down the old manager must not clear the instance
    // pointer that the new one has already taken.
    EXPECT_EQ(GameManager::Instance(), second);
}

TEST_F(GameManagerTest, ClearSavesErasesTheWholeStore) {
    // A key that has nothing to do with the profile. Its disappearance shows that the whole store
    // is erased, not just the saved player.
    Engine::PlayerPrefs::SetInt("Admin distance", 4);
    StorageData::PlayerInfo stored;
    stored.coinsCount = 75;
    stored.Save();
    world.CreateGameObject("EventManager")->AddComponent<EventManager>();
    Engine::GameObject* object = world.CreateGameObject("GameManager");
    // The manager does its setup on activation, so the object is kept inactive until clearSaves is
    // set. Set later, the flag would come after the profile with 75 coins had been loaded.
    object->SetActive(false);
    auto* fresh = object->AddComponent<GameManager>();
    fresh->clearSaves = true;
    object->SetActive(true);
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("Admin distance"));
    EXPECT_EQ(fresh->CoinsCount(), 0);
}

// --- Scene flow on the real build order ---

TEST_F(GameManagerTest, BootLoadsTheFirstLevelAndNextLevelWrapsPastTheBootScene) {
    ASSERT_GE(world.Scenes().SceneCountInBuildSettings(), 3);
    ASSERT_TRUE(world.Scenes().LoadSceneNow(0));
    ASSERT_NE(world.FindObjectOfType<Member>(), nullptr);
    // The boot scene's loading screen opens the first level in the background.
    for (int i = 0; i < 300 && world.Scenes().ActiveSceneBuildIndex() != 1; ++i) Step();
    // The background load takes several frames. The loop above gives up after 300 steps, so a load
    // that never ends fails here instead of hanging.
    ASSERT_EQ(world.Scenes().ActiveSceneBuildIndex(), 1);
    Step();
    // The played sequence: every build entry after the boot scene that is a level (sandboxes
    // outside the sequence are skipped).
    std::vector<int> levels;
    const auto& order = world.Scenes().BuildOrder();
    for (int i = 1; i < static_cast<int>(order.size()); ++i) {
        if (order[i].level) levels.push_back(i);
    }
    ASSERT_GE(levels.size(), 2u);
    ASSERT_EQ(levels.front(), 1);
    std::vector<int> visited;
    // One click more than there are levels, so the wrap and the step after it are both seen. With
    // levels 1, 2 and 3, the four clicks visit 2, 3, 1, 2.
    for (size_t i = 0; i < levels.size() + 1; ++i) {
        // Looked up again each round, because every click replaces the scene and with it the
        // manager and the field.
        ASSERT_NE(GameManager::Instance(), nullptr);
        ASSERT_NE(GameManager::Instance()->CurrentGameField.Get(), nullptr);
        EventManager::Instance()->TriggerEvent(Constants::ON_PLAY_NEXT_LEVEL_CLICK, {});
        // Two steps let the new scene load and its field register as current before the next
        // click.
        Step(2);
        visited.push_back(world.Scenes().ActiveSceneBuildIndex());
    }
    std::vector<int> expected(levels.begin() + 1, levels.end());
    expected.push_back(levels[0]);
    expected.push_back(levels[1]);
    EXPECT_EQ(visited, expected) << "never the boot scene 0, never a scene outside the level sequence";
}

// From index 1 the sandbox at 2 is passed over and 3 is chosen. From 3 the tools scene at 4 is
// passed over and the search wraps to 1, not to 0, although the boot entry is itself flagged as a
// level. Starting on a non-level scene works the same way: 2 leads to 3 and 4 to 1.
TEST_F(GameManagerTest, NextLevelSkipsScenesOutsideTheLevelSequence) {
    Engine::SceneManager& scenes = world.Scenes();
    scenes.SetBuildOrder({{"Boot", "scenes/Boot.json", true},
                          {"Level1", "scenes/Level1.json", true},
                          {"Sandbox", "scenes/KitSandbox.json", false},
                          {"Level2", "scenes/Level2.json", true},
                          {"Tools", "scenes/Tools.json", false}});
    const struct {
        int from;
        int next;
    } cases[] = {{0, 1}, {1, 3}, {3, 1}, {2, 3}, {4, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(GameManager::NextLevelBuildIndex(scenes, c.from), c.next) << "after index " << c.from;
    }
    scenes.SetBuildOrder({{"Boot", "scenes/Boot.json", true}, {"Sandbox", "scenes/KitSandbox.json", false}});
    // The fallback is a fixed index: entry 1 is returned even though it is not a level here.
    EXPECT_EQ(GameManager::NextLevelBuildIndex(scenes, 1), 1) << "no level at all: index 1, as before";
}

TEST_F(GameManagerTest, ReplayReportsTheRestartAndReloadsTheSameScene) {
    ASSERT_TRUE(world.Scenes().LoadSceneNow(1));
    Step();
    // Level 4 differs from build index 1 on purpose, so the report can only have taken its number
    // from the profile.
    InternalMember::playerInfo->currentLevel = 4;
    InternalMember::playerInfo->AttemptNumPassLevel = 2;
    // A Ref, because the reload destroys this manager; it must test false afterwards.
    Engine::Ref<GameManager> before(GameManager::Instance());
    EventManager::Instance()->TriggerEvent(Constants::ON_RESTART_LEVEL_BUTTON_CLICK, {});
    Step(2);
    EXPECT_EQ(world.Scenes().ActiveSceneBuildIndex(), 1);
    EXPECT_FALSE(before) << "a fresh manager came with the reload";
    ASSERT_NE(GameManager::Instance(), nullptr);
    const auto lines = AnalyticsLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(R"("kind":"LevelRestart","level":4,"attempt":2)"), std::string::npos) << lines[0];
    // The profile stays in memory across the reload, so the attempt number set above can still be
    // compared.
    EXPECT_EQ(InternalMember::playerInfo->AttemptNumPassLevel, 2) << "a replay does not count an attempt";
}

TEST_F(GameManagerTest, TheBootReportsTheGameStartAfterInitialisingAnalytics) {
    ASSERT_TRUE(world.Scenes().LoadSceneNow(0));
    Step();
    const auto lines = AnalyticsLines();
    // Exactly two lines, and their order counts: the initialisation record has to come before the
    // game start.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(R"("kind":"GameAnalyticsInitialize")"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(R"("kind":"GameStart")"), std::string::npos) << lines[1];
}

// --- Sound and music switches ---

struct SwitchCase {
    const char* click;
    const char* setValue;
    // A pointer to member lets one test body check either flag, both in memory and in the stored
    // copy.
    bool StorageData::PlayerInfo::*flag;
};

// Shown as the case's name in test listings, not as raw bytes.
void PrintTo(const SwitchCase& c, std::ostream* out) { *out << c.click; }

// Joins the level fixture with a parameter, so the sound and music switches run through the same
// checks.
class SwitchTest : public GameManagerTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchTest, EachClickFlipsTheSwitchAnnouncesItAndSavesTheProfile) {
    BuildLevel();
    Listener* listener = AddListener();
    listener->Listen(GetParam().setValue);
    // The switch starts on. Three clicks show a real toggle; a handler that only ever switched off
    // would pass the first round and fail the second.
    for (bool expected : {false, true, false}) {
        SCOPED_TRACE(expected);
        bus->TriggerEvent(GetParam().click, {});
        ASSERT_FALSE(listener->payloads.empty());
        // Value returns a null pointer when the payload holds another type, so this is asserted
        // before the dereference below.
        ASSERT_NE(listener->payloads.back().at(0).Value<bool>(), nullptr);
        EXPECT_EQ(*listener->payloads.back().at(0).Value<bool>(), expected);
        EXPECT_EQ(InternalMember::playerInfo.get()->*GetParam().flag, expected);
        // Parsed from the store instead of read from memory, which shows that the click itself
        // saved the profile.
        const auto stored = StorageData::PlayerInfo::FromJson(Engine::PlayerPrefs::GetString("PlayerInfo"));
        ASSERT_TRUE(stored);
        EXPECT_EQ((*stored).*GetParam().flag, expected) << "saved at once";
        EXPECT_FALSE(Engine::PlayerPrefs::Store().HasUnflushedChanges());
    }
}

// The click names double as test names. GoogleTest needs those to be unique and free of spaces and
// punctuation, which these strings are.
INSTANTIATE_TEST_SUITE_P(Switches, SwitchTest,
                         ::testing::Values(SwitchCase{"OnVolumeButtonClick", "OnVolumeButtonClickSetValue",
                                                      &StorageData::PlayerInfo::soundsOn},
                                           SwitchCase{"OnMusicButtonClick", "OnMusicButtonClickSetValue",
                                                      &StorageData::PlayerInfo::musicOn}),
                         [](const auto& info) { return std::string(info.param.click); });

// Counts calls in place of playing a sound, so the test can tell which objects were asked.
class StartSoundObject : public FieldObject {
public:
    int startSounds = 0;
    void PlayStartSound() override { ++startSounds; }
};

TEST_F(GameManagerTest, SoundBackOnReplaysTheStartSoundsOfFieldObjectsThatAskForThem) {
    BuildLevel();
    auto* asks = world.CreateGameObject("Asks")->AddComponent<StartSoundObject>();
    asks->playAudioOnStart = true;
    auto* quiet = world.CreateGameObject("Quiet")->AddComponent<StartSoundObject>();
    // The objects enter the registry on this step; until then the volume switch would have nobody
    // to replay for.
    Step();
    ASSERT_EQ(GameField::fieldObjects.size(), 2u);
    bus->TriggerEvent(Constants::ON_VOLUME_BUTTON_CLICK, {});  // off
    // Still 0, so neither the start nor switching the sound off called PlayStartSound.
    EXPECT_EQ(asks->startSounds, 0);
    bus->TriggerEvent(Constants::ON_VOLUME_BUTTON_CLICK, {});  // on again
    EXPECT_EQ(asks->startSounds, 1);
    EXPECT_EQ(quiet->startSounds, 0);
}

// --- Touch events ---

// Presses the primary pointer on frame 1 at (100, 200), holds it (moving) and releases it.
class HeldTouch : public Engine::InputBackend {
public:
    // With heldFrames at 3 the pointer goes down on frame 1, moves on frames 2 and 3, and is
    // released on frame 4. Later polls change nothing.
    explicit HeldTouch(int heldFrames) : heldFrames_(heldFrames) {}
    void Poll(Engine::InputState& state) override {
        ++frame_;
        // frame_ has already been raised to 1 on the first poll, so subtracting 1 puts the press
        // at x = 100; each later frame adds 10.
        const Engine::Vector2 at(100.0f + 10.0f * static_cast<float>(frame_ - 1), 200.0f);
        if (frame_ == 1) state.PointerDown(0, at);
        else if (frame_ <= heldFrames_) state.PointerMove(at);
        else if (frame_ == heldFrames_ + 1) state.PointerUp(0, at);
    }

private:
    int heldFrames_;
    int frame_ = 0;
};

TEST_F(GameManagerTest, AHeldTouchRaisesTouchBeganOnceThenTouchEveryHeldFrame) {
    BuildLevel();
    Listener* listener = AddListener();
    listener->Listen(Constants::ON_TOUCH_BEGAN);
    listener->Listen(Constants::ON_TOUCH);
    world.AddSystem(std::make_unique<Engine::InputSystem>(std::make_unique<HeldTouch>(3)));
    // Six steps run past the release on frame 4. The log still holds three entries, so neither the
    // release nor the idle frames raise an event.
    Step(6);
    // The press frame raises only the began event; the plain touch event starts on the frame after
    // it.
    EXPECT_EQ(log, (std::vector<std::string>{"listener:OnTouchBegan", "listener:OnTouch", "listener:OnTouch"}));
    ASSERT_EQ(listener->payloads.size(), 3u);
    const float xs[] = {100.0f, 110.0f, 120.0f};
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_NE(listener->payloads[i].at(0).Value<Engine::Vector3>(), nullptr);
        EXPECT_EQ(*listener->payloads[i].at(0).Value<Engine::Vector3>(), Engine::Vector3(xs[i], 200.0f, 0.0f));
    }
}

TEST_F(GameManagerTest, NoTouchEventsWithoutALevelField) {
    world.CreateGameObject("EventManager")->AddComponent<EventManager>();
    world.CreateGameObject("GameManager")->AddComponent<GameManager>();
    Listener* listener = AddListener();
    listener->Listen(Constants::ON_TOUCH_BEGAN);
    listener->Listen(Constants::ON_TOUCH);
    world.AddSystem(std::make_unique<Engine::InputSystem>(std::make_unique<HeldTouch>(3)));
    // Five steps cover the whole press, hold and release, so an empty log means the touch was
    // ignored and not merely unfinished.
    Step(5);
    EXPECT_TRUE(log.empty());
}

// --- Coins ---

TEST_F(GameManagerTest, CollectedCoinsWaitOnBasicAndBonusFieldsAndJoinAtOnceElsewhere) {
    struct Case {
        LevelType type;
        bool waits;
    };
    const Case cases[] = {{LevelType::Basic, true},     {LevelType::Bonus, true},    {LevelType::MainMenu, false},
                          {LevelType::Tutorial, false}, {LevelType::SkinsMenu, false}, {LevelType::Home, false}};
    BuildLevel();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        field->type = c.type;
        // The waiting sum is static and would carry over from one row to the next.
        GameManager::collectCoinsOnLevel = 0;
        manager->SetCoinsCount(10);
        GameManager::CollectCoin(5);
        EXPECT_EQ(GameManager::collectCoinsOnLevel, c.waits ? 5 : 0);
        // Starting from 10, a collected 5 either waits, leaving 10 with 5 pending, or joins at
        // once, giving 15 with nothing pending. The profile's copy has to match the manager's
        // total in both cases.
        EXPECT_EQ(manager->CoinsCount(), c.waits ? 10 : 15);
        EXPECT_EQ(InternalMember::playerInfo->coinsCount, manager->CoinsCount());
    }
}

TEST_F(GameManagerTest, TheFieldsEndHandsTheLevelsCoinsToTheTotalOnceInMemoryOnly) {
    BuildLevel();
    manager->SetCoinsCount(10);
    GameManager::CollectCoin(7);
    GameManager::CollectCoin(3);
    // Taken before the field ends, so the comparison below shows that the transfer wrote nothing
    // to the store.
    const std::string storedBefore = Engine::PlayerPrefs::GetString("PlayerInfo");
    // Destroying the field's object triggers the transfer: 10 + 7 + 3 = 20.
    world.Destroy(field->gameObject());
    Step();
    EXPECT_EQ(manager->CoinsCount(), 20);
    EXPECT_EQ(InternalMember::playerInfo->coinsCount, 20);
    EXPECT_EQ(Engine::PlayerPrefs::GetString("PlayerInfo"), storedBefore) << "coins reach the store only at a save";
    EXPECT_EQ(GameManager::collectCoinsOnLevel, 0) << "the transfer empties the waiting sum";
    // Run with an empty waiting sum, this adds 0. If the first transfer had left its 10 behind,
    // the total would now be 30.
    manager->PutCoinsLevelToLevel();
    EXPECT_EQ(manager->CoinsCount(), 20) << "a later transfer adds nothing already counted";
    GameManager::CollectCoin(4);
    manager->PutCoinsLevelToLevel();
    EXPECT_EQ(manager->CoinsCount(), 24) << "only coins collected since the last transfer join";
    EXPECT_EQ(GameManager::collectCoinsOnLevel, 0);
}

TEST_F(GameManagerTest, CheatCoinsAddToTheTotal) {
    BuildLevel();
    manager->CheatCoins(100);
    EXPECT_EQ(manager->CoinsCount(), 100);
}

// --- Skip, pause, markers, joystick, state ---

TEST_F(GameManagerTest, SkipRaisesWinLevelWithThePreviousPayload) {
    BuildLevel();
    Listener* listener = AddListener();
    listener->Listen(Constants::WIN_LEVEL);
    listener->Listen(Constants::GAME_PAUSE_ON);
    // Raised without a payload. The handler passes on whatever WinLevel last carried, which at
    // this point is nothing.
    bus->TriggerEvent("OnSkipLevelClick");
    ASSERT_EQ(listener->payloads.size(), 1u);
    EXPECT_TRUE(listener->payloads[0].empty()) << "no earlier WinLevel: the empty array";
    // The explicit int32_t matters, since the payload is read back by exact type further down.
    bus->TriggerEvent(Constants::WIN_LEVEL, {int32_t{9}});
    bus->TriggerEvent("OnSkipLevelClick");
    // The entries are the first skip, the direct WinLevel and the second skip, so index 2 is the
    // one that must repeat the 9.
    ASSERT_EQ(listener->payloads.size(), 3u);
    ASSERT_NE(listener->payloads[2].at(0).Value<int32_t>(), nullptr);
    EXPECT_EQ(*listener->payloads[2].at(0).Value<int32_t>(), 9);

    bus->TriggerEvent(Constants::ON_PAUSE_BUTTON_CLICK, {});
    EXPECT_EQ(log.back(), "listener:Pause");
}

TEST_F(GameManagerTest, ThePoliceMarkerSitsDiffUnitsRightOfThePlayerMarker) {
    world.CreateGameObject("EventManager")->AddComponent<EventManager>();
    Engine::GameObject* player = world.CreateGameObject("PlayerMark");
    Engine::GameObject* police = world.CreateGameObject("PoliceMark");
    player->transform().SetLocalPosition({30, 5, 0});
    police->transform().SetLocalPosition({0, 8, 1});
    Engine::GameObject* object = world.CreateGameObject("GameManager");
    // Both markers have to be assigned before activation, because the manager notes the police
    // marker's position when it is created.
    object->SetActive(false);
    auto* m = object->AddComponent<GameManager>();
    m->playerMark = player;
    m->policeMark = police;
    object->SetActive(true);
    // Moved after creation to show that the player's x is read at the call: 40 - 12.5 = 27.5,
    // where the starting x of 30 would give 17.5. The player's new y of 6 is ignored.
    player->transform().SetLocalPosition({40, 6, 0});
    m->SetPoliceMarkBy(-12.5f);
    EXPECT_EQ(police->transform().LocalPosition(), Engine::Vector3(27.5f, 8, 1)) << "y and z as at creation";
    m->ShowHidePoliceMark(false);
    EXPECT_FALSE(police->ActiveSelf());
    m->ShowHidePoliceMark(true);
    EXPECT_TRUE(police->ActiveSelf());
}

TEST_F(GameManagerTest, ADragLeavesWaitForTouchOnlyWhenItMoves) {
    BuildLevel();
    struct Case {
        GameState before;
        Engine::Vector2 drag;
        GameState after;
    };
    // A drag of 0.000005 counts as no movement, so a tiny jitter does not start the level, while
    // 0.2 does. The last row shows that even a full drag leaves the Tutorial state alone.
    const Case cases[] = {{GameState::WaitForTouch, {0, 0}, GameState::WaitForTouch},
                          {GameState::WaitForTouch, {0.000005f, 0}, GameState::WaitForTouch},
                          {GameState::WaitForTouch, {0.2f, -0.1f}, GameState::PlayLevel},
                          {GameState::Tutorial, {1, 0}, GameState::Tutorial}};
    for (const Case& c : cases) {
        manager->GameState = c.before;
        manager->OnJoysticDrag(c.drag);
        EXPECT_EQ(manager->GameState, c.after);
    }
    manager->OnPlayerExitFromLevel();
    EXPECT_EQ(manager->GameState, GameState::WaitForExitUnits);
    // Marks how the level was finished on the field itself, so the manager needs a current field
    // here.
    manager->CheatNextLevel();
    EXPECT_EQ(field->levelDoneBy, GameField::LevelDoneBy::Cheat);
}

TEST_F(GameManagerTest, OnLoadSceneDoneFindsTheFieldOrReportsItsAbsence) {
    world.CreateGameObject("EventManager")->AddComponent<EventManager>();
    manager = world.CreateGameObject("GameManager")->AddComponent<GameManager>();
    Utilities::GameEvent done(Constants::ON_LOAD_SCENE_DONE);
    {
        // The inner scope ends the capture before the second half, which expects the field to be
        // found.
        TestSupport::LogCapture capture;
        manager->OnLoadSceneDone(done);
        // The state moves to WaitForTouch even though no field exists; the missing field is only
        // reported.
        EXPECT_EQ(manager->GameState, GameState::WaitForTouch);
        EXPECT_EQ(capture.CountContaining("CurrentGameField == null"), 1);
    }
    field = world.CreateGameObject("Field")->AddComponent<GameField>();
    // Emptied so that the field returned below can only come from the manager's own search.
    manager->CurrentGameField.Reset();
    manager->OnLoadSceneDone(done);
    EXPECT_EQ(manager->CurrentGameField.Get(), field);
}

TEST_F(GameManagerTest, ClearGameLeavesAStartedFieldAndDestroysIt) {
    BuildLevel();
    // Set by hand, because the move to Leave is checked for a field that has already started.
    field->SetStatus(GameField::ProgressStatus::Start);
    Engine::Ref<GameField> ref(field);
    manager->ClearGame();
    // The status changes during the call, while the object itself lasts until the step. After that
    // only the Ref may be used.
    EXPECT_EQ(field->Status(), GameField::ProgressStatus::Leave);
    Step();
    EXPECT_FALSE(ref);
}

TEST_F(GameManagerTest, QuittingStampsTheTimeAndSavesEvenWithoutOtherChanges) {
    BuildLevel();
    // Nothing has been saved yet, so the profile found after the shutdown must have been written
    // by it.
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("PlayerInfo"));
    const auto before = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
    world.Shutdown();
    const auto stored = StorageData::PlayerInfo::FromJson(Engine::PlayerPrefs::GetString("PlayerInfo"));
    ASSERT_TRUE(stored);
    EXPECT_GE(stored->lastApplicationWorkTime, before);
    // Both times are whole seconds; the 5 second allowance covers a slow run.
    EXPECT_LE(stored->lastApplicationWorkTime, before + 5);
    EXPECT_FALSE(Engine::PlayerPrefs::Store().HasUnflushedChanges());
}

TEST_F(GameManagerTest, TheLevelsAssetIsLoadedOnceAndCached) {
    const StorageData::LevelsSettings* first = GameManager::LevelsSettings();
    ASSERT_NE(first, nullptr);
    EXPECT_GE(first->levels.size(), 2u);
    // The same pointer comes back, so callers share one loaded asset. The call is static and works
    // here without any manager having been created.
    EXPECT_EQ(GameManager::LevelsSettings(), first);
}

}  // namespace
