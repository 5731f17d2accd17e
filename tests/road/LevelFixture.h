#pragma once
// A headless world on the real assets with the game's static state reset, a profile past the
// start tutorial and the first-session pause, and helpers to load a real level scene, reach its
// road field and cars, and change the cached level records before a scene starts.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/GameField.h"
#include "core/GameManager.h"
#include "core/Member.h"
#include "data/InternalMember.h"
#include "data/LevelsSettings.h"
#include "engine/platform/AnalyticsLog.h"
#include "engine/platform/Haptics.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/math/Random.h"
#include "engine/storage/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "events/EventManager.h"
#include "road/Car.h"
#include "road/RoadGameField.h"
#include "road/Roadway.h"
#include "services/PoolManager.h"
#include "support/GameStatics.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"
#include "ui/UiAtlas.h"

namespace RoadTest {

class LevelFixture : public TestSupport::WorldFixture {
protected:
    void SetUp() override {
        world.MakeCurrent();
        world.SetAssetsRoot(std::filesystem::path(ROADGAME_SOURCE_DIR) / "assets");
        ASSERT_TRUE(world.Scenes().LoadBuildOrder(world.AssetsRoot() / "build.json"));
        UiAtlas::Load(world.AssetsRoot());  // the HUD's sprites, as the game loads them at start
        TestSupport::ResetGameStatics(temp.Path());
        Engine::Random::InitState(7);
        InternalMember::LoadData();
        InternalMember::playerInfo->tutorialStartTipWasShow = true;
        InternalMember::SavePlayerInfo();  // the field reloads the profile on its start
        Member::firstSessionStart = false;
        RoadGameField::cacheFlyDist = 0.0f;
        input = world.AddSystem(std::make_unique<Engine::InputSystem>());
    }

    /// Plays scripted input from the next frame on (frame 1 of the script).
    void PlayInput(const std::string& script) {
        auto parsed = Engine::InputScript::Parse(script, "test.input");
        ASSERT_TRUE(parsed.has_value()) << script;
        input->SetBackend(std::make_unique<Engine::ScriptedInputBackend>(std::move(*parsed)));
    }
    void TearDown() override {
        world.Shutdown();
        TestSupport::ReleaseGameStatics();
    }

    /// The cached levels asset, writable, so a test can tune a record before the scene starts.
    static StorageData::LevelsSettings& Levels() {
        return *const_cast<StorageData::LevelsSettings*>(GameManager::LevelsSettings());
    }
    static StorageData::LevelSettings& Record(int index) { return Levels().levels.at(static_cast<size_t>(index)); }

    /// Loads level scene `buildIndex` and runs its first frames (the field's start).
    void LoadLevel(int buildIndex, int frames = 2) {
        ASSERT_TRUE(world.Scenes().LoadSceneNow(buildIndex));
        Step(frames);
        field = world.FindObjectOfType<RoadGameField>();
        ASSERT_NE(field, nullptr);
        manager = GameManager::Instance();
        ASSERT_NE(manager, nullptr);
        player = manager->Player();
        ASSERT_NE(player, nullptr);
        road = field->road.Get();
        ASSERT_NE(road, nullptr);
    }

    /// Stops the spawning schedule so a test places traffic itself.
    void HoldSpawning() {
        field->nextCarDistGenerate = 1e9f;
        field->nextBoosterDistGenerate = 1e9f;
        field->ClearAllUnits();
    }

    /// Spawns traffic car of template `index` and puts it at `distance` in `lane`, standing still.
    Car* PlaceTraffic(int index, float distance, int lane) {
        Car* prefab = field->botsCar.at(static_cast<size_t>(index)).Get();
        Car* car = Car::CreateCar(*prefab);
        car->gameObject()->SetActive(false);
        car->ReInit();
        car->myRoad = road;
        EXPECT_TRUE(field->TrySetOnDistanceAndLine(distance, lane, *car, 0));
        field->freeUnits.emplace_back(car);
        car->gameObject()->SetActive(true);
        return car;
    }

    /// Pauses the player's car on the road at `distance` (it no longer advances by itself).
    /// The player's car starts by moving one lane up; tests that steer it start from the middle
    /// lane with that move done instead.
    void SettleInMiddleLane() {
        player->turning = false;
        player->currentRoadLine = 1;
        player->MoveRightCar(true);
    }

    void HoldPlayerAt(float distance) {
        player->distanceOnRoad = distance;
        player->state = UnitState::Stunned;
    }

    TestSupport::TempDir temp;
    Engine::InputSystem* input = nullptr;
    RoadGameField* field = nullptr;
    GameManager* manager = nullptr;
    Car* player = nullptr;
    Roadway* road = nullptr;
};

}  // namespace RoadTest
