#pragma once
// The level field of a road level. It owns the road (Roadway), takes the player's car from the
// game manager, sets the run up from the level's settings record, runs the start sequence (the
// one-time start tutorial, or "GO!"), turns swipes into lane and speed changes of the player's
// car (or into spins while it flies), keeps the progress bar up to date, recycles traffic that
// falls 75 m behind and measures the springboard flight.
//
// Spawning: a routine that runs every frame of the run places a traffic car every
// spawnBotsCarsEvery metres of player progress, spawningBotsForwad metres ahead in a random free
// lane, and at random longer intervals a booster in the player's lane. Traffic templates are
// ordered by car level (botsCar[i] is the car the player merges with at car level i). Traffic is
// recycled through a pool keyed by car type. Near the finish the springboard is placed and
// spawning stops.
//
// Bad authored data (no level record at currentLevelIndex, a road without spline or lanes, no
// traffic templates) is reported with one error line each; the level keeps running without the
// part that cannot work.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/GameField.h"
#include "data/BoosterParams.h"
#include "data/LevelSettings.h"
#include "engine/time/Coroutine.h"
#include "engine/scene/Ref.h"
#include "road/Car.h"
#include "ui/Swiper.h"

class Booster;
class Roadway;
class Springboard;

class RoadGameField : public GameField {
public:
    /// Metres behind the player's car beyond which traffic is recycled.
    static constexpr float RECYCLE_DISTANCE_BEHIND = 75.0f;
    /// Longest horizontal distance between the player's car and the springboard in this flight.
    static float cacheFlyDist;

    // --- Road field (authored unless marked runtime) ---

    /// The road of this level; the first Roadway among the children when unset.
    Engine::Ref<Roadway> road;
    /// Runtime: the player's car, from GameManager::Player() on every ReInit.
    Engine::Ref<Car> player;
    /// Index of this level's record in the levels settings asset.
    int32_t currentLevelIndex = 0;
    /// Length of the run, metres; replaced on ReInit by the record's maxDistance.
    float needPassDist = 2500.0f;
    /// Candidate start offsets: one of those >= needPassDist is picked at random.
    std::vector<float> finishPoints;
    /// Runtime: start offset and springboard distance of the run.
    float startPoint = 0.0f;
    float finishPoint = 0.0f;
    /// Source of swipes; the scene's Swiper when unset.
    Engine::Ref<Swiper> turnSwiper;
    /// Runtime: the speed the player's car is being tweened to by swipes.
    float targetSpeedMove = 0.0f;
    /// Change of the flying car's angular velocity per swipe, radians per second.
    float flyRotationAccseleration = 0.5f;
    /// Runtime: scratch value of the per-frame update.
    float d = 0.0f;
    // Kept for authored data; nothing reads them.
    bool writeCurrentDistance = false;
    float currentDist = 0.0f;
    float RandomizeValue = 0.5f;
    bool tempWasShow = false;
    int32_t curPoint = 0;
    float policeTimeAppearance = 0.0f;

    // --- Spawning ---

    /// Traffic templates ordered by car level.
    std::vector<Engine::Ref<Car>> botsCar;
    /// One template per booster kind.
    std::vector<Engine::Ref<Booster>> boostersPrefabs;
    /// Runtime: inactive traffic cars ready for reuse, by type.
    std::map<Car::CarType, std::vector<Engine::Ref<Car>>> botsCarPool;
    /// A new traffic car is spawned only while at most this many are active.
    int32_t maxSpawnCarsOnRoad = 60;
    /// Fewest inactive cars made per traffic template when the run is set up (more when the
    /// level's spawn settings put more on the road at once), so the run itself reuses cars
    /// instead of making new ones.
    int32_t botsCarPoolPrewarm = 6;
    /// Metres of player progress between two traffic spawns (the record's spawnCarByEveryMeters).
    float spawnBotsCarsEvery = 3.0f;
    /// Runtime: player distances at which the next traffic car and booster are due.
    float nextCarDistGenerate = 0.0f;
    float nextBoosterDistGenerate = 100.0f;
    /// Runtime: a car that found no free place; placed first on the next spawn.
    Engine::Ref<Car> carForNextTry;
    /// Runtime: the car being spawned and its template.
    Engine::Ref<Car> newCar;
    Engine::Ref<Car> newCarPrefab;
    /// Runtime: the spawning routine.
    Engine::CoroutineHandle botsSpawningCoroutine;
    /// The finish ramp's template.
    Engine::Ref<Springboard> springboardPrefab;
    /// Runtime: the ramp placed for this run.
    Engine::Ref<Springboard> springboard;
    /// Runtime: the active traffic cars, in spawn order.
    std::vector<Engine::Ref<Car>> freeUnits;
    /// Runtime: inactive booster pickups ready for reuse, by type.
    std::map<BoosterType, std::vector<Engine::Ref<Booster>>> boosterPool;
    /// Runtime: the booster pickups on the road, in spawn order.
    std::vector<Engine::Ref<Booster>> liveBoosters;

    // --- Road field operations ---

    /// The level record at currentLevelIndex; nullptr (reported once) when there is none.
    const StorageData::LevelSettings* levelSettings() const;
    /// The record in use: levelSettings(), or a record with the defaults (and needPassDist as
    /// its length) when there is none.
    const StorageData::LevelSettings& LevelRecord() const;
    /// Where this level's springboard can stand (distances along the road): each start offset
    /// long enough for the run plus the run's length. The scenery keeps the flight path clear.
    std::vector<float> PossibleFinishes() const;
    /// Sets up a run (once, when the field starts).
    void ReInit();
    /// Swipe handler: lane and speed changes on the road, spins in the air.
    void OnSwipe(Swiper::Side side, Engine::RectTransform* panel);
    /// Moves the target speed by `val` m/s and tweens the car to it over 0.5 s.
    void ChangeSpeedPlayer(int32_t val);
    /// "OnAccelerateColliderTriggering": speeds the car up toward the springboard.
    void AccelerateBeforeFinish(Utilities::GameEvent& event);
    void PauseOn(Utilities::GameEvent& event);
    void PauseOff(Utilities::GameEvent& event);
    /// Every car's engine sound on (when sound is allowed) or off.
    void AllEnginesSoundsTurn(bool on);
    void ShowTutorial();
    void OnTutorialClose(Utilities::GameEvent& event);
    /// Starts the "GO!" sequence.
    void ShowLevelLabel();
    /// SetMaterial on the player's car and every active traffic car.
    void SetAllCarsMaterial(Car::ColorType colorType);
    /// Pools all traffic, boosters and police cars, then re-initialises the player's car.
    void RestartGame();

    // --- Spawning operations ---

    /// Spawns (or retries) one traffic car; returns it.
    Car* CreateNewCar();
    /// Tops the traffic pool up to TrafficPoolTarget() cars per template.
    void PrewarmPool();
    /// Cars per template the pool holds: the most traffic the level's spawn settings keep out of
    /// the pool at once (within maxSpawnCarsOnRoad), at least botsCarPoolPrewarm.
    int32_t TrafficPoolTarget() const;
    /// A pooled car of `type`, or nullptr.
    Car* TryGetCarFromPool(Car::CarType type);
    /// Places `car` at `distance` in lane `indexLine` or, when blocked within 1 m, the next free
    /// lane; false when every lane is blocked.
    bool TrySetOnDistanceAndLine(float distance, int32_t indexLine, Car& car, int32_t iter);
    /// Deactivates a traffic car and keeps it for reuse; the player's car is never pooled.
    void PutCarsInPool(Car& car);
    /// Pools every active traffic car and every booster pickup on the road.
    void ClearAllUnits();
    /// Places a booster ahead of the player in its lane; false when none was placed.
    bool SpawnBooster();
    void OnBoosterSpawnClick(Utilities::GameEvent& event);
    /// The booster draw over the record's boosterSettings: sure entries first, then weighted.
    std::vector<BoosterParams> SelectItemsByConstCount(int32_t countRewards) const;
    /// The type of one booster drawn as SelectItemsByConstCount(1) draws it, without allocating
    /// once the lists have grown; None when the offer is empty.
    BoosterType DrawOneBooster();
    /// One weighted pick; removes it from `from` and its chance from `theyTotalChance`.
    static BoosterParams SelectAndRemoveItem(std::vector<BoosterParams>& from, float& theyTotalChance);
    /// Pickups per booster type the pool holds: the most the level's spawn distances put on the
    /// road at once (ahead of the player up to the recycle distance behind it), and one more.
    int32_t BoosterPoolTarget() const;
    /// Tops the booster pool up to BoosterPoolTarget() pickups per template.
    void PrewarmBoosters();
    /// A pooled pickup of the template's type (a new copy when there is none), active and
    /// placed at `position`, `rotation`, at full size.
    Booster* TakeBooster(const Booster& prefab, const Engine::Vector3& position, const Engine::Quaternion& rotation);
    /// Takes a pickup off the road and keeps it, inactive, for reuse.
    void PutBoosterInPool(Booster& booster);
    /// Number of booster pickups on the road.
    int LiveBoosterCount() const { return static_cast<int>(liveBoosters.size()); }
    /// The first booster template of that type, or nullptr.
    Booster* GetBoosterPrefabBy(BoosterType boosterType) const;
    /// Places the springboard once the player is near the finish; true when placed now.
    bool CheckAndSetSpringBoard();
    /// Number of active traffic cars.
    int ActiveTrafficCount() const { return static_cast<int>(freeUnits.size()); }

    // --- Lifecycle ---

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnValidate() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    Engine::Coroutine SpawningRoutine();
    Engine::Coroutine TutorialRoutine();
    Engine::Coroutine LevelLabelRoutine(float holdTime);
    /// Scene, object and field in one error line.
    void ReportError(const std::string& field, const std::string& problem) const;
    /// The road can place cars (a spline and at least one lane); reports once when not.
    bool RoadUsable();
    void SubscribeSwiper();
    /// Puts the player's car on its lane at the start offset.
    void PlaceAtStart();
    void SetProgress(float value, float max);
    void SetFlightLabel(float distance);

    uint64_t swipeListener_ = 0;
    Engine::Ref<Swiper> subscribedSwiper_;
    bool tutorialPending_ = false;
    bool acceleratedBeforeFinish_ = false;
    mutable bool reportedLevelRecord_ = false;
    bool reportedRoad_ = false;
    bool reportedSpringboard_ = false;
    /// Scratch lists of the booster draw, kept so a spawn allocates nothing.
    std::vector<BoosterParams> drawSure_;
    std::vector<BoosterParams> drawWeighted_;
    /// The springboard made while the run is set up, put in play near the finish.
    Engine::Ref<Springboard> springboardSpare_;
    void PrepareSpringboard();
    mutable StorageData::LevelSettings defaultRecord_;
};
