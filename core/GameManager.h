#pragma once
// The hub of a level scene, reached through the static Instance: the global game state, the level
// field being played, the coin total that mirrors the profile, the cached settings assets and the
// tuning values the cars read. It turns the interface's bus events into scene changes, sound and
// music switches and a level skip, raises "OnTouchBegan"/"OnTouch" every frame while the screen
// is touched, places the police marker, and stamps and saves the profile when the application quits.
//
// It creates the pool of sound emitters and switches the music player (AudioManager) with the
// profile's sound and music flags, writes the coin total into the HUD's coin label, and stops
// or starts the HUD's level timer (both through GameHud, which the interface installs). The
// player's car is the Car on `player` (Player()).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/GameState.h"
#include "data/LevelsSettings.h"
#include "data/SoundKinds.h"
#include "engine/animation/AnimationCurve.h"
#include "engine/scene/Component.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "events/GameEvent.h"

class Car;
class GameField;
class Sounds;
namespace Engine {
class SceneManager;
}

class GameManager : public Engine::Component {
public:
    // --- Static state (lives for the whole process) ---

    /// The live manager of the current scene, or nullptr.
    static GameManager* Instance() { return instance_.Get(); }
    /// Set by the loading screen when its loading sequence has finished.
    static bool IsInit;
    /// Coins collected on a Basic or Bonus field, not yet added to the total; cleared by the transfer.
    static int32_t collectCoinsOnLevel;

    /// "Settings/LevelsSettings", loaded on first read and cached; nullptr while it can't be
    /// loaded (the next read tries again).
    static const StorageData::LevelsSettings* LevelsSettings();
    /// The same cached asset for the tuning tools that change it at run time (the admin panel).
    static StorageData::LevelsSettings* MutableLevelsSettings();
    /// "Settings/SoundsSettings", loaded on first read (keyed sounds named after their keys) and
    /// cached; nullptr while it can't be loaded (the next read tries again).
    static const ::Sounds* Sounds();
    /// The same asset as a shared handle, for holders that keep definitions across frames.
    static std::shared_ptr<const ::Sounds> SoundsAsset();
    /// Forgets the cached settings assets (a fresh run: tools and tests).
    static void ForgetCachedSettings();

    /// On a Basic or Bonus field the coins wait in collectCoinsOnLevel; elsewhere (or without a
    /// field) they join CoinsCount at once.
    static void CollectCoin(int32_t nominal);
    /// Sound is switched on in the profile and the current field is not the main menu.
    static bool CanPlaySound();
    static bool IsRelease() { return true; }
    static bool CanEmitFreeUnit() { return true; }
    static bool IsMainMenu();
    static bool IsSkinsMenu();
    static bool IsTutorial();

    // --- Authored values read by other parts ---

    float playerStartSpeed = 16.0f;
    float botsSpeed = 12.0f;
    float speedUpEveryLevel = 2.0f;
    bool playerLostLevelOnCrash = true;
    float mergeTime = 0.3f;
    float accelerateToFrontSpringboardOn = 2.0f;
    bool canChangeSpeed = false;
    bool canFlyRotate = true;
    /// Lateral progress of a lane change over its normalised time (0..1 → 0..1).
    Engine::AnimationCurve turnCurve;
    /// Sprite names of the emoji shown on the player's car, by emotion.
    std::vector<std::string> trollEmotions;
    bool allwaysShowJoystic = false;
    bool allowAdminPanelInReleaseVersion = false;
    float cameraDistCoef = 1.0f;
    bool unstoppablePlayerMovement = false;
    /// When set, the whole key-value store is erased when the manager is created.
    bool clearSaves = false;
    /// The camera of view-port tests and the loading screen.
    Engine::Ref<Engine::GameObject> mainCamera;
    /// Template of the pooled sound emitters.
    Engine::Ref<Engine::GameObject> soundPrefab;
    /// Holder of the decal pools.
    Engine::Ref<Engine::GameObject> blotsContainer;
    /// Default target of field objects flying to the HUD.
    Engine::Ref<Engine::GameObject> InventoryTransform;
    /// Markers on the level progress bar.
    Engine::Ref<Engine::GameObject> playerMark;
    Engine::Ref<Engine::GameObject> policeMark;
    ::GameState GameState = ::GameState::Loading;
    /// The level field being played.
    Engine::Ref<GameField> CurrentGameField;
    /// The player's car object (its Car component is Player()).
    Engine::Ref<Engine::GameObject> player;
    int32_t coinsCount = 0;
    /// The music the field last started.
    MusicSounds prevMusic = MusicSounds::None;

    // Values read only by the crowd-unit kit.
    int32_t maxFreeUnits = 100;
    int32_t maxTotalUnits = 200;
    bool leadersHaveHeals = true;
    bool rotateAsLeader = false;
    float botsSpeedingOverLeaders = 1.3f;
    float leadersScale = 1.5f;
    float forwardShifLeaderPos = 0.0f;
    float forwardShifLeaderObstacle = 0.5f;
    float obstacleLeaderRadius = 1.7f;
    int32_t tickCountBeforeUpdate = 20;
    float navigationScale = 0.8f;
    float coinsCoefByCollectedUnits = 3.0f;
    float fearUnitSpeed = 1.4f;
    int32_t maxBloodParticles = 5;
    float blodBlowPower = 1.0f;
    bool unitAnimationOnlyInViewPort = true;
    bool autoInit = true;
    float constractionCoef = 1.0f;
    bool quickConstraction = false;
    bool testUpdate = true;
    std::string firstLevelName;

    // --- Instance members ---

    /// The Car on `player`, or nullptr (defined with the car, in the road module).
    Car* Player() const;
    int32_t CoinsCount() const { return coinsCount; }
    /// Stores the total here and in the profile (memory only) and refreshes the HUD's coin label.
    void SetCoinsCount(int32_t value);
    /// unstoppablePlayerMovement, while the current field is run-or-auto-run.
    bool UnstoppablePlayerMovement() const;
    void SetUnstoppablePlayerMovement(bool value) { unstoppablePlayerMovement = value; }
    int32_t WorldUpdateSkip = 0;
    bool LeadersHaveHeals = false;

    /// CoinsCount += collectCoinsOnLevel, which is then cleared (also at a field's end).
    void PutCoinsLevelToLevel();
    /// The current field's overrideLevelName ("" without a field).
    std::string GetCurrentLevelCaption() const;
    /// Reloads the active scene (at the end of the frame).
    void RestartGame();
    /// Quits the application.
    void OnLobbyButtonClick();
    void OnPlayerExitFromLevel() { GameState = ::GameState::WaitForExitUnits; }
    /// For scenes whose loading screen raises "OnLoadSceneDone": WaitForTouch and the first level
    /// field of the scene as CurrentGameField.
    void OnLoadSceneDone(Utilities::GameEvent& event);
    /// Stops the level timer; the argument is not used.
    void LoadGameField(GameField* field);
    /// A started field becomes Leave; then the field's object is destroyed.
    void ClearGame();
    void ContinueLevel(bool, const std::string&) {}
    /// Target of the joystick's drag: leaves WaitForTouch for PlayLevel on a non-zero drag.
    void OnJoysticDrag(const Engine::Vector2& direction);
    /// Marks the current field as finished by cheat.
    void CheatNextLevel();
    /// Build index of the level after `buildIndex`: the next scene of the level sequence, wrapping
    /// to the first level after index 0 (the boot scene) past the last one; scenes outside the
    /// sequence (sandboxes) are skipped. 1 when the build order has no level at all.
    static int NextLevelBuildIndex(const Engine::SceneManager& scenes, int buildIndex);
    void CheatCoins(int32_t val) { SetCoinsCount(CoinsCount() + val); }
    void ShowHidePoliceMark(bool show);
    /// Places the police marker `diff` units right of the player marker.
    void SetPoliceMarkBy(float diff);

    // --- Bus handlers ---

    void OnReplayButtonClick(Utilities::GameEvent& event);
    void OnPlayNextLevelButtonClick(Utilities::GameEvent& event);
    void OnVolumeButtonClick(Utilities::GameEvent& event);
    void OnMusicButtonClick(Utilities::GameEvent& event);
    void OnPlayLevelButtonClick(Utilities::GameEvent& event);
    void OnPlayerUnitDie(Utilities::GameEvent& event);
    void OnPauseButtonClick(Utilities::GameEvent& event);
    void OnSkipLevelClick(Utilities::GameEvent& event);

    // --- Lifecycle ---

    void Awake() override;
    void Update() override;
    void OnApplicationQuit() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    static Engine::Ref<GameManager> instance_;
    static std::shared_ptr<StorageData::LevelsSettings> levelsSettings_;
    static std::shared_ptr<const ::Sounds> sounds_;

    Engine::Vector3 policeMarkVec3{0.0f};
};
