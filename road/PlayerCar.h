#pragma once
// The car the player steers; one per road level (GameManager::Player). On top of Car it carries
// the run's progression: merging with traffic of its own type (or gold traffic), car levels from
// the level's merge table (speed, body parts, coin rate), boosters with their timer and undo,
// the continuous coin payout, the police radio during a pursuit, and the end of the run: once the
// car has left the road and come to rest, the profile advances one level and is saved, the
// result goes to analytics and, 0.1 s later, "WinLevel" or "LoseLevel" is raised with a
// LevelResultDataContainer.
//
// Raises "OnPlayerCurrentMergeIndexChange" [merge index] and "PlayerLevelUp" [new CarIndex];
// listens to "OnPoliceCarStartPursuit" and "OnPoliceCarCrash".

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/SoundKinds.h"
#include "engine/time/Coroutine.h"
#include "engine/scene/Ref.h"
#include "road/Car.h"

namespace Engine {
class ParticleSystem;
}
class Booster;
class CoinsLabel;
class MergeIndicator;
class Sound;
class Sounds;
struct SoundSetting;

class PlayerCar : public Car {
public:
    static constexpr const char* BOOSTER_TAG = "Booster";
    /// Pulls the flight camera along by the car's speed over its starting speed, whenever the car's
    /// level and speed are updated; the camera rig installs it (without one nothing is pulled).
    static inline void (*pullFlightCamera)(float speedRatio) = nullptr;

    // --- Authored ---

    /// One group of model parts per car level; only the current level's group is shown.
    std::vector<UpgradeParts> mergeParts;
    /// Floating label of each coin payout; found among the car's parents when not authored.
    Engine::Ref<CoinsLabel> coinsLabel;
    /// Shown instead of the normal model while Immortality runs.
    Engine::Ref<Engine::GameObject> testBoosterCar;
    /// Played on a level-up.
    Engine::Ref<Engine::ParticleSystem> mergeEffect;
    /// Shown while Shield runs.
    Engine::Ref<Engine::GameObject> shield;
    PlayOn crashSound = PlayOn::CrashCar;
    PlayOn boosterCollectSound = PlayOn::CollectSpecialItem3;
    PlayOn policeRadioSound = PlayOn::PoliceRadio;
    PlayOn finishSound = PlayOn::Finish;
    PlayOn mergePopSound = PlayOn::MergePop;
    /// Not read.
    std::vector<float> engineTiming;
    /// Engine pitch per car level.
    std::vector<float> enginePitch;
    /// The merge lights above the car.
    Engine::Ref<MergeIndicator> mergeIndicator;
    /// Coins per payout tick (the level's coinsPerSec) and seconds between ticks.
    int32_t coinsValue = 1;
    float coinDispensingFrequency = 1.0f;
    /// Not read.
    float startEngineTiming = 4.0f;
    /// Optional template of the coins that fly from the car to the HUD's coin counter at each
    /// payout tick (a Coin; it only shows the flow, the payout has already counted).
    Engine::Ref<Engine::GameObject> flyingCoinPrefab;
    /// Where those coins fly to, in the main camera's space (under the coin counter).
    Engine::Vector3 flyingCoinTarget{1.15f, 2.05f, 4.0f};

    // --- Runtime ---

    const SoundSetting* crashSoundSetting = nullptr;
    const SoundSetting* boosterCollectSetting = nullptr;
    const SoundSetting* policeSoundSetting = nullptr;
    const SoundSetting* finishSetting = nullptr;
    const SoundSetting* mergePopSetting = nullptr;
    /// Coins paid out during this run.
    int32_t coinsCache = 0;
    float nextTimeDispensing = 0.0f;
    /// Seconds of shame left: nearby traffic mocks the player while above 0.
    float shameTimeOut = 0.0f;
    /// The car left the road by the springboard (a win) rather than by a crash.
    bool isWinFly = false;
    Engine::CoroutineHandle boosterTimeOut;
    float totalBoosterTime = 0.0f;
    float timeBoosterEnd = 0.0f;
    /// Undoes the running booster's effect.
    std::function<void()> stopBoosterAction;
    Engine::CoroutineHandle policeRadioCoroutine;
    Engine::Ref<Sound> policeRadioS;
    bool policeRadio = false;
    /// What happened in this run, for tools that sum runs up (the balance report).
    struct RunCounts {
        int32_t merges = 0;
        /// Contacts with traffic that cost a merge, a level or the run.
        int32_t crashes = 0;
        /// Rams by the police car while on the road.
        int32_t policeCatches = 0;
        /// Set when the result ("WinLevel" or "LoseLevel") is raised.
        bool finished = false;
    };
    RunCounts runCounts;

    // --- Operations ---

    /// Absorbs `car` (same type or gold) into the merge progress; false without a merge table.
    bool MergeWithCar(Car& car);
    /// One car level up; true (and nothing happens) at the top level.
    bool LevelUp();
    /// Collects a live pickup: the previous booster stops without its undo, the new one starts.
    void CollectBooster(Booster& booster);
    /// Stops the booster timer, hides the HUD booster bar, runs `action`, clears activeBooster.
    void StopBooster(const std::function<void()>& action = {});
    /// The crash sound at `at`, or at this car when `at` is nullptr.
    void PlayCrashSound(Engine::Transform* at);
    /// Other cars' crashes and landings: the crash sound at that car.
    void PlayCrashSound(Car& at) override { PlayCrashSound(&at.transform()); }
    float ShameTimeLeft() const override { return shameTimeOut; }
    /// Switches the radio chatter on (starting its routine) or off (stopping it and its sound).
    void StartPoliceRadio(bool on);
    /// Shows or hides model group `index`; false when there is no such group.
    bool ViewPartGroup(int32_t index, bool view);
    /// Level complete (won) or level fail (lost) to the publisher analytics.
    void SendWinLoseAnalyticsInfo();

    // --- Overrides (slot order) ---

    void OnValidate() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnCollisionEnter(const Engine::Collision& collision) override;
    void OnCrashCar(Car& car, const Engine::Collision& contact) override;
    void ReInit() override;
    void SetOutPosBeforeInit() override;
    void InitLayer() override;
    void InitNativeSpeed() override;
    void Start() override;
    void UpdateTrollFaceDefaultView() override;
    void Update() override;
    bool CheckCrash(Car& withCar) override;
    void OnCurrentMergeIndexChange(int32_t value) override;
    bool CrashWith(Car& car, const Engine::Collision& contact) override;
    void UpdateVisualModelAndSpeed() override;
    void SetOutOfRoad(bool isWin) override;
    void OnFinish() override;
    void OnSpringboard() override;
    void OnWinStartFly() override;
    void OnWinEndFly() override;

    // --- Bus handlers ---

    void OnPoliceCarStartPursuit(Utilities::GameEvent& event);
    void OnPoOnPoliceCrashliceCrash(Utilities::GameEvent& event);

    void OnDestroy() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    /// The level's merge table, or nullptr when the car has no road field.
    const std::vector<CarMergeParams>* MergeTable() const;
    /// The merge table's entry for CarIndex; reported once per run when it is missing.
    const CarMergeParams* MergeParamsOrReport();
    void CheckBooster(Engine::GameObject& other);
    void ResolveSounds();
    void SpeedometerMerge();
    void SendFlyingCoin();
    /// Makes the flying coins' pool (once per process: it outlives a level) and this level's coins.
    void PrepareFlyingCoins();
    static constexpr int kFlyingCoinsAtLoad = 24;
    void EndRun();
    Engine::Coroutine BoosterTimer(float timeAction, std::string caption, std::function<void()> undo);
    Engine::Coroutine PoliceRadioRoutine();
    Engine::Coroutine ResultRoutine(float delay);

    std::shared_ptr<const Sounds> sounds_;
    bool listening_ = false;
    bool reportedMergeTable_ = false;
};
