#pragma once
// Base component of a playable level: one per level scene. It registers the field objects of the
// level, raises "Pause" when the application's focus changes during play, becomes the game
// manager's CurrentGameField when it starts, and on its end hands the level's coins to the total
// and removes the level's field objects. The road field derives from it.
//
// At its start it shows the HUD's panels and pause button; no "Pause" is raised while a pop-up
// is open. Calls into services that join later are marked "Joins with ...": level statistics
// (LevelInfo) and decals.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/Terrain.h"
#include "data/IConditionsField.h"
#include "data/IFieldItemFactory.h"
#include "data/LevelType.h"
#include "engine/scene/Component.h"
#include "engine/time/Coroutine.h"
#include "engine/math/Rect.h"
#include "engine/scene/Ref.h"
#include "events/GameEvent.h"

class FieldObject;
class GameManager;
class ITickable;
class WayPoint;
namespace Utilities {
class EventManager;
}

class INavigationUnit;

class GameField : public Engine::Component,
                  public StorageData::IConditionsField,
                  public StorageData::IFieldItemFactory {
public:
    enum class ProgressStatus : int32_t { Loading = 0, Start = 1, Leave = 2, Win = 3, Lost = 4 };
    enum class LevelDoneBy : int32_t {
        NotContinue = 0, HP = 1, HP_Exterminator = 2, HP_WoodenSpikes = 3, HP_CircularSaw = 4,
        HP_FlowerPredatorBiteable = 5, HP_FlowerPredatorSpittable = 6, Time = 7, MalukiLowCount = 8, Exit = 9, Cheat = 10
    };
    enum class PlayerControlType : int32_t { RunOrAutoRun = 0, RunAndStopOnly = 1, AutoControl = 2, MiniGame = 3 };

    // --- Static state ---

    /// The field created most recently, or nullptr.
    static GameField* Instance() { return instance_.Get(); }
    /// The registry of the current level's field objects.
    static std::vector<Engine::Ref<FieldObject>> fieldObjects;
    /// True while a field runs; false after one was cleared or destroyed.
    static bool gameFieldAlive;
    /// Crowd units number their names with it; 0 after a field ends.
    static int32_t unitCounterForName;
    /// Registered objects whose caption equals `caption`.
    static int GetFieldObjectsCountByCaption(const std::string& caption);

    // --- Authored values ---

    StorageData::LevelType type = StorageData::LevelType::Basic;
    PlayerControlType playerControlType = PlayerControlType::RunOrAutoRun;
    std::string overrideLevelName = "default";
    bool showBottomPanel = false;
    bool viewCoinsPanel = true;
    bool viewHud = true;
    bool useGameFieldCamera = true;
    ProgressStatus progressStatus = ProgressStatus::Loading;
    LevelDoneBy levelDoneBy = LevelDoneBy::NotContinue;
    float destroyWithScalingDuration = -1.0f;
    float groundHeight = 0.0f;
    bool wasInitialized = false;
    bool autoFindTerrainInChildrens = true;
    bool autoCalculateNearestWayPoints = true;

    // --- Runtime state ---

    /// Registered field objects that want ticks; nothing ticks them here.
    std::vector<ITickable*> tickableObjects;
    bool unitsCacheInfoDirty = true;
    /// The manager, taken at start.
    Engine::Ref<GameManager> gameManager;
    /// Parent of created units: a descendant named "Units", or a new root object of that name.
    Engine::Ref<Engine::GameObject> unitContainer;
    /// Way-point service (crowd games).
    std::vector<Engine::Ref<WayPoint>> wayPoints;
    std::map<std::string, std::vector<Engine::Ref<WayPoint>>> zoneWayPoints;
    float maxNeededDistBetweenPoints = 0.0f;

    // --- Operations ---

    ProgressStatus Status() const { return progressStatus; }
    void SetStatus(ProgressStatus status) {
        if (progressStatus != status) progressStatus = status;
    }
    /// The ground rectangle; all zero without a terrain.
    Engine::Rect Borders() const { return border_; }
    /// The crowd level's ground; setting it recomputes Borders.
    ::Terrain* GetTerrain() const { return terrain.Get(); }
    void SetTerrain(::Terrain* value);

    /// Crowd units of the level (components that implement INavigationUnit), held weakly.
    std::vector<Engine::Ref<Engine::Component>> totalUnits;
    /// Where `unit` walks next: the nearest free point of its zone for a unit that has no
    /// previous point; a unit that has one is reported (this field has no route onward) and
    /// nothing is returned, as for a missing unit.
    WayPoint* SelectNextWayPointFor(INavigationUnit* unit) const;
    /// A unit from a uniformly random template of `templates`, under the units container;
    /// nullptr for an empty list.
    Engine::GameObject* CreateUnit(const std::vector<Engine::Ref<Engine::GameObject>>& templates);
    /// Starts the periodic navigation update: every NavigationUpdateInterval() seconds each unit
    /// of totalUnits takes a navigation step, while the field's object is active.
    void StartNavigationUpdate();
    /// The manager's decal holder, or nullptr.
    Engine::GameObject* blotDecalsContainer() const;
    /// True while a game manager exists.
    bool CanEmitFreeUnit() const;

    /// Shows the HUD's pause button.
    virtual void viewPauseButton();
    /// Ends the field without the coin transfer and raises "DestroingGameField" with [the field].
    virtual void Clear();
    /// Activates `camera` when useGameFieldCamera is set, deactivates it otherwise.
    virtual void InitCameraByGameFieldType(Engine::GameObject* camera);
    virtual void LoadInfoObjects() {}
    /// Seconds between two periodic navigation updates.
    virtual float NavigationUpdateInterval() const { return 0.05f; }

    /// Writes a debug line while sound is on; the sounds themselves join with the audio services.
    void UpdateSoundAndMusic(bool updateMusicForce);
    /// Starts the current level's music unless it already plays (see the source for the rule).
    void UpdateMusic(bool updateMusicForce);
    /// Registered objects that ask for a start sound play it; then UpdateSoundAndMusic(false).
    void StartAllSounds();
    /// Every light blot decal goes back into its pool; joins with the decal kit.
    void PutAllDecalsInPool() {}
    void GenerateFreeUnits() {}
    void CheckTotalInteraction(bool) {}
    void StartThreadCollisionsCalculate() {}

    /// Way-point lists from every WayPoint of the scene that is not a trap destination.
    void BuildWayPointLists();
    /// The nearest free point other than `withOut` within maxNeededDistBetweenPoints of `from`,
    /// among the zone's points (all points for ""); nullptr when none qualifies.
    WayPoint* GetNearestWayPoint(const Engine::Vector3& from, const WayPoint* withOut, const std::string& zoneName) const;
    /// Points whose horizontal distance to `from` is below `radius`.
    std::vector<WayPoint*> GetPoints(const Engine::Vector3& from, float radius) const;
    /// A uniformly random one of GetPoints; nullptr (one error line) when there is none.
    WayPoint* GetRandomWayPoint(const Engine::Vector3& from, float radius) const;

    // --- Level conditions and rewards: the live field answers them while it runs ---

    bool IsInitialized() const override { return wasInitialized; }
    /// The road game has no crowd units.
    int TotalUnitsCount() const override { return 0; }
    int FieldObjectsCountByCaption(const std::string& caption) const override {
        return GetFieldObjectsCountByCaption(caption);
    }
    /// Coins (and coin bundles) are collected as the level's coins; fruit joins the profile;
    /// other kinds have no field item here and are reported.
    void CreateByType(StorageData::ItemsSettings::Type type, int32_t nominal, const std::string& variant,
                      const Engine::Vector3& from, StorageData::Origin origin, const std::string& caption,
                      StorageData::BornType born) override;
    /// A named item is created from its kind: "Coins" and "Fruit" as above, others reported.
    void CreateByName(const std::string& name, int32_t count, const std::string& variant, const Engine::Vector3& from,
                      StorageData::Origin origin, const std::string& caption, StorageData::BornType born) override;
    /// A copy of `itemTemplate` under the units container at `from`, standing for `count`.
    void CreateFromTemplate(Engine::GameObject& itemTemplate, int32_t count, const std::string& subVariant,
                            const Engine::Vector3& from, StorageData::Origin origin, const std::string& caption,
                            StorageData::BornType born) override;

    // --- Bus handlers ---

    void OnNewFieldObjectCreate(Utilities::GameEvent& event);
    void OnFieldObjectDestroy(Utilities::GameEvent& event);
    void OnChestOpen(Utilities::GameEvent&) {}
    void OnFieldObjectTake(Utilities::GameEvent& event);
    void OnNewUnitSpawn(Utilities::GameEvent&) { unitsCacheInfoDirty = true; }

    // --- Lifecycle ---

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    /// Authoring check when the scene loads: a terrain among the children (when asked to look
    /// for one) and the way-point lists of the scene's way points.
    void OnValidate() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    /// Destroys every registered field object and empties the registry.
    void DestroyFieldObjects();
    void EndField();
    void UnsubscribeFieldObjects();
    Engine::Coroutine WaitEndOfFrame();

    Engine::Coroutine NavigationUpdate();

    static Engine::Ref<GameField> instance_;
    Engine::Ref<::Terrain> terrain;
    Engine::Ref<Utilities::EventManager> eventManager_;
    Engine::Rect border_{};
};

template <>
struct Engine::EnumNames<GameField::ProgressStatus> {
    using E = GameField::ProgressStatus;
    static constexpr std::array<std::pair<E, const char*>, 5> values{
        {{E::Loading, "Loading"}, {E::Start, "Start"}, {E::Leave, "Leave"}, {E::Win, "Win"}, {E::Lost, "Lost"}}};
};

template <>
struct Engine::EnumNames<GameField::LevelDoneBy> {
    using E = GameField::LevelDoneBy;
    static constexpr std::array<std::pair<E, const char*>, 11> values{{
        {E::NotContinue, "NotContinue"}, {E::HP, "HP"}, {E::HP_Exterminator, "HP_Exterminator"},
        {E::HP_WoodenSpikes, "HP_WoodenSpikes"}, {E::HP_CircularSaw, "HP_CircularSaw"},
        {E::HP_FlowerPredatorBiteable, "HP_FlowerPredatorBiteable"},
        {E::HP_FlowerPredatorSpittable, "HP_FlowerPredatorSpittable"}, {E::Time, "Time"},
        {E::MalukiLowCount, "MalukiLowCount"}, {E::Exit, "Exit"}, {E::Cheat, "Cheat"},
    }};
};

template <>
struct Engine::EnumNames<GameField::PlayerControlType> {
    using E = GameField::PlayerControlType;
    static constexpr std::array<std::pair<E, const char*>, 4> values{{
        {E::RunOrAutoRun, "RunOrAutoRun"}, {E::RunAndStopOnly, "RunAndStopOnly"}, {E::AutoControl, "AutoControl"},
        {E::MiniGame, "MiniGame"},
    }};
};
