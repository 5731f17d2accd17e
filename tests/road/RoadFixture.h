/*
 * Lets a test play on a road without loading a scene, by creating the objects itself and wiring
 * their references by hand. Set-up only prepares the player's saved data; a test then calls
 * BuildRoad, and only after that may it use the helpers that add traffic or touch the player,
 * since they work through pointers BuildRoad fills. Traffic is registered directly with the field
 * instead of being spawned, and a touch calls the crash handling directly instead of waiting for
 * physics. What the game did in response is then read from event payloads and the recorded haptic
 * requests.
 */
#pragma once
// A headless road level built in code around the real settings assets: bus, game manager, a
// road field on a straight 5 km road, the player's car (a PlayerCar with body, trigger and fly
// controller) and a speedometer with its labels. The level record is Level1's from
// assets/Settings/LevelsSettings.json; tests that need other data change the loaded record.

#include <string>
#include <vector>

#include "core/SpineFixture.h"
#include "data/InternalMember.h"
#include "data/LevelsSettings.h"
#include "engine/platform/Haptics.h"
#include "engine/math/SplinePathComponent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Label.h"
#include "events/Constants.h"
#include "road/Booster.h"
#include "road/CarFlyController.h"
#include "road/PlayerCar.h"
#include "road/RoadGameField.h"
#include "road/Roadway.h"
#include "road/Speedometer.h"
#include "services/Sound.h"
#include "support/LogCapture.h"

namespace RoadTest {

class RoadFixture : public SpineTest::SpineFixture {
protected:
    using CarType = Car::CarType;

    // The data must be loaded before `playerInfo` can be changed. Saving it afterwards means that
    // a later load in the same test reads these values too: the start tip already shown and 100
    // coins.
    void SetUp() override {
        SpineFixture::SetUp();
        InternalMember::LoadData();
        InternalMember::playerInfo->tutorialStartTipWasShow = true;
        InternalMember::playerInfo->coinsCount = 100;
        InternalMember::SavePlayerInfo();
    }

    /// The loaded Level1 record, for tests that change the merge table and other values.
    StorageData::LevelSettings& Record() {
        // The game sees its settings as const, and the cast lets a test edit the very record it
        // reads. Nothing here restores the values, and at() throws if no level was loaded.
        const auto* settings = GameManager::LevelsSettings();
        return const_cast<StorageData::LevelSettings&>(settings->levels.at(0));
    }
    const std::vector<CarMergeParams>& Merges() { return Record().mergeSettings; }

    // The manager, the field and the player are built switched off and activated together at the
    // end, so none of them goes live while references are still missing. New references belong
    // before that point.
    void BuildRoad() {
        bus = world.CreateGameObject("EventManager")->AddComponent<Utilities::EventManager>();
        world.CreateGameObject("PoolManager")->AddComponent<PoolManager>();
        Engine::GameObject* managerObject = world.CreateGameObject("GameManager");
        managerObject->SetActive(false);
        manager = managerObject->AddComponent<GameManager>();
        Engine::GameObject* soundPrefab = world.CreateGameObject("SoundPrefab");
        soundPrefab->SetActive(false);
        soundPrefab->AddComponent<Engine::AudioSource>();
        soundPrefab->AddComponent<Sound>();
        manager->soundPrefab = soundPrefab;
        manager->trollEmotions = {"face_Smile", "face_HeavySmile", "face_Cool",    "face_Sleep",
                                  "face_zZz",   "face_Fear",       "face_Love",    "face_Sad",
                                  "face_Shocked", "face_Shy",      "face_BigSmile"};

        Engine::GameObject* fieldObject = world.CreateGameObject("RoadGameField");
        fieldObject->SetActive(false);
        Engine::GameObject* roadObject = world.CreateGameObject("Road", &fieldObject->transform());
        auto* spline = roadObject->AddComponent<Engine::SplinePathComponent>();
        // The points lie on the z axis, so a distance along the road is also a z position and a
        // lane offset is an x position. A width of 9 m has room for three lanes of 3 m.
        spline->controlPoints = {{0, 0, 0}, {0, 0, 2500}, {0, 0, 5000}};
        spline->roadWidth = 9.0f;
        // Points and width were written straight into the fields, so the path must be rebuilt
        // before the roadway uses it.
        spline->Rebuild();
        road = roadObject->AddComponent<Roadway>();
        // The ground that knocked-out and landing cars come to rest on (layer "Road").
        Engine::GameObject* ground = world.CreateGameObject("Ground");
        ground->SetLayer(9);
        // A box 1 m high centred at -0.5 has its top at height 0, level with the road. It reaches
        // from z -500 to 5500, 500 m past both ends, and 200 m to each side.
        ground->transform().SetPosition(Engine::Vector3(0.0f, -0.5f, 2500.0f));
        ground->AddComponent<Engine::BoxCollider>()->SetSize(Engine::Vector3(400.0f, 1.0f, 6000.0f));
        road->OnValidate();
        roadField = fieldObject->AddComponent<RoadGameField>();
        roadField->road = road;

        Engine::GameObject* playerObject = world.CreateGameObject("PlayerCar");
        playerObject->SetActive(false);
        playerObject->SetTag("Player");
        body = playerObject->AddComponent<Engine::Rigidbody>();
        // On the road the car is placed from its distance and lane, so gravity must not pull at
        // it.
        body->SetUseGravity(false);
        auto* box = playerObject->AddComponent<Engine::BoxCollider>();
        box->SetSize(Engine::Vector3(1.8f, 1.4f, 4.0f));
        box->SetCenter(Engine::Vector3(0.0f, 0.75f, 0.0f));
        trigger = playerObject->AddComponent<Engine::BoxCollider>();
        // 0.1 m larger than the solid box on each side and at both ends, so it meets another car
        // first. Both boxes begin 0.05 m above the ground: 0.75 - 0.7 and 0.85 - 0.8.
        trigger->SetSize(Engine::Vector3(2.0f, 1.6f, 4.2f));
        trigger->SetCenter(Engine::Vector3(0.0f, 0.85f, 0.0f));
        trigger->SetIsTrigger(true);
        playerObject->AddComponent<CarFlyController>();
        player = playerObject->AddComponent<PlayerCar>();
        player->activateTrigger = trigger;
        player->carTypeByLevel = {CarType::Red, CarType::Yellow, CarType::White, CarType::Green, CarType::Blue};
        // Traffic stands on lane 1 unless a test asks otherwise, so the player does not run into
        // it by default.
        player->currentRoadLine = 0;
        model = world.CreateGameObject("Model", &playerObject->transform());
        player->modelContainer = model;
        immortalModel = world.CreateGameObject("ImmortalModel", &playerObject->transform());
        // Starts hidden, like the shield below, so that a test can see the car switch it on.
        immortalModel->SetActive(false);
        player->testBoosterCar = immortalModel;
        shieldObject = world.CreateGameObject("Shield", &playerObject->transform());
        shieldObject->SetActive(false);
        player->shield = shieldObject;
        // One part per level, matching the five entries of `carTypeByLevel`.
        for (int level = 0; level < 5; ++level) {
            Car::UpgradeParts parts;
            parts.parts.emplace_back(world.CreateGameObject("Part" + std::to_string(level), &playerObject->transform()));
            player->mergeParts.push_back(parts);
        }
        player->OnValidate();
        manager->player = playerObject;

        Engine::GameObject* hud = world.CreateGameObject("Speedometer");
        speedometer = hud->AddComponent<Speedometer>();
        speedometer->speedLabel = world.CreateGameObject("Speed", &hud->transform())->AddComponent<Engine::Label>();
        speedometer->carLevel = world.CreateGameObject("Level", &hud->transform())->AddComponent<Engine::Label>();
        speedometer->mergeLevel = world.CreateGameObject("Merge", &hud->transform())->AddComponent<Engine::Label>();
        speedometer->lifeLabel = world.CreateGameObject("Life", &hud->transform())->AddComponent<Engine::Label>();
        speedometer->arrow = world.CreateGameObject("Needle", &hud->transform());

        // The manager goes first, then the field, then the player, so each finds the ones before
        // it already active. The step runs their first frame before the test goes on.
        managerObject->SetActive(true);
        fieldObject->SetActive(true);
        playerObject->SetActive(true);
        Step();
    }

    /// A traffic car of `type` at `distance` on lane `lane`, driving.
    Car* Traffic(CarType type, float distance, int32_t lane = 1, float mass = 1000.0f) {
        Engine::GameObject* object = world.CreateGameObject("Traffic");
        auto* rb = object->AddComponent<Engine::Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetMass(mass);
        auto* box = object->AddComponent<Engine::BoxCollider>();
        // The same solid box as the player's: on one lane the two bodies meet when their centres
        // are 4 m apart, and the player's trigger already at 4.1 m.
        box->SetSize(Engine::Vector3(1.8f, 1.4f, 4.0f));
        box->SetCenter(Engine::Vector3(0.0f, 0.75f, 0.0f));
        object->AddComponent<CarFlyController>();
        Car* car = object->AddComponent<Car>();
        car->type = type;
        car->OnValidate();
        car->currentRoadLine = lane;
        car->distanceOnRoad = distance;
        // Lane and distance are set before this call, so the car is not moved from their default
        // values.
        car->MoveRightCar(true);
        // Registers the car as the field does with its own traffic; otherwise the field would not
        // know of it. BuildRoad must have run by now.
        roadField->freeUnits.emplace_back(car);
        return car;
    }

    /// Touches the player's car with `car` as its contact call does: remembered as the last
    /// collision (a second contact with it is ignored), then handled as a crash or a merge.
    void Touch(Car& car) {
        // Left at its defaults: a test that depends on contact details has to build its own
        // collision.
        Engine::Collision contact;
        player->cacheCarCollision = &car;
        player->CrashWith(car, contact);
    }

    // The booster gets no place on the road and is not registered with the field, so a test has to
    // hand it to the player itself.
    Booster* MakeBooster(BoosterType type, float time = 5.0f) {
        Engine::GameObject* object = world.CreateGameObject("Booster");
        object->SetTag("Booster");
        auto* booster = object->AddComponent<Booster>();
        booster->type = type;
        booster->timeAction = time;
        booster->caption = "Boost";
        return booster;
    }

    // Gives one value per received event, in order. An event without arguments, or whose first
    // argument is no int32, becomes -1, so events 5, empty, 7 give {5, -1, 7}; a real -1 looks the
    // same.
    std::vector<int32_t> IntPayloads(const SpineTest::Listener& listener) const {
        std::vector<int32_t> values;
        for (const auto& payload : listener.payloads) {
            const int32_t* v = payload.empty() ? nullptr : payload[0].Value<int32_t>();
            values.push_back(v ? *v : -1);
        }
        return values;
    }

    /// Recorded haptic requests of a kind ("ImpactMedium", "ImpactHeavy", ...).
    int HapticCount(const std::string& kind) const {
        // Counts everything in the shared record, including requests made before the action under
        // test, so compare two counts where earlier ones may exist.
        int count = 0;
        for (const auto& request : Engine::Haptics::Recorded()) count += request.kind == kind ? 1 : 0;
        return count;
    }

    // These objects belong to the world, not to the fixture, and the pointers stay null until
    // BuildRoad has run.
    Roadway* road = nullptr;
    RoadGameField* roadField = nullptr;
    PlayerCar* player = nullptr;
    Engine::Rigidbody* body = nullptr;
    Engine::BoxCollider* trigger = nullptr;
    Engine::GameObject* model = nullptr;
    Engine::GameObject* immortalModel = nullptr;
    Engine::GameObject* shieldObject = nullptr;
    Speedometer* speedometer = nullptr;
};

}  // namespace RoadTest
