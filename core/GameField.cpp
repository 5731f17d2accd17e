/*
 * Runs one level's bookkeeping: which field objects exist, which manager and services are in use,
 * and where crowd units can walk. Awake publishes the field and subscribes to the event bus, whose
 * events then fill and shrink the static registry; Start binds the game manager and HUD. Clear and
 * OnDestroy both end the field through the same helpers, but only OnDestroy hands over the level's
 * coins. Way-point queries read lists that BuildWayPointLists must have filled first, and rewards
 * arrive through the Create methods.
 */
#include "core/GameField.h"

#include <algorithm>
#include <deque>

#include "core/FieldObject.h"
#include "core/GameHud.h"
#include "core/GameManager.h"
#include "core/INavigationUnit.h"
#include "core/ITickable.h"
#include "core/WayPoint.h"
#include "data/IFieldItem.h"
#include "data/InternalMember.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/platform/Log.h"
#include "engine/math/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "events/Constants.h"
#include "events/EventManager.h"
#include "loggers/Debug.h"
#include "services/AudioManager.h"
#include "services/Sound.h"
#include "services/Sounds.h"

ENGINE_REGISTER_COMPONENT(GameField);

using StorageData::LevelType;
using Utilities::Constants;
using Utilities::EventManager;
using Utilities::GameEvent;
using Utilities::GameEventHandler;

Engine::Ref<GameField> GameField::instance_;
// Shared by all fields, so it has to be emptied when a level ends; DestroyFieldObjects does that.
std::vector<Engine::Ref<FieldObject>> GameField::fieldObjects;
bool GameField::gameFieldAlive = true;
int32_t GameField::unitCounterForName = 0;

namespace {

// Height is ignored and the root is not taken, so callers compare with a squared limit. Points (0,
// 5, 0) and (3, 0, 4) give 9 + 16 = 25, which is a distance of 5.
float HorizontalDistanceSquared(const Engine::Vector3& a, const Engine::Vector3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// Direct children first, in order; then each child's subtree by the same rule.
Engine::GameObject* FindDescendant(Engine::Transform& parent, std::string_view name) {
    for (int i = 0; i < parent.ChildCount(); ++i) {
        if (parent.GetChild(i)->gameObject()->Name() == name) return parent.GetChild(i)->gameObject();
    }
    for (int i = 0; i < parent.ChildCount(); ++i) {
        if (Engine::GameObject* found = FindDescendant(*parent.GetChild(i), name)) return found;
    }
    return nullptr;
}

}  // namespace

int GameField::GetFieldObjectsCountByCaption(const std::string& caption) {
    return static_cast<int>(std::count_if(fieldObjects.begin(), fieldObjects.end(), [&](const Engine::Ref<FieldObject>& fo) {
        // The reference is tested first because an entry can outlive its object; such entries are
        // not counted.
        return fo && fo->caption == caption;
    }));
}

Engine::GameObject* GameField::blotDecalsContainer() const {
    // gameManager is filled in Start, so this gives nullptr before then.
    GameManager* manager = gameManager.Get();
    return manager ? manager->blotsContainer.Get() : nullptr;
}

bool GameField::CanEmitFreeUnit() const { return GameManager::Instance() != nullptr; }

void GameField::Awake() {
    instance_ = this;
    // Every car, booster and coin registers at its first start, many of them mid-run: room for
    // the objects of a level is made now.
    constexpr size_t kFieldObjects = 512;
    // DestroyFieldObjects moves the buffer out of this static list, so a field that follows
    // another has to reserve again.
    if (fieldObjects.capacity() < kFieldObjects) fieldObjects.reserve(kFieldObjects);
    tickableObjects.reserve(kFieldObjects);
    StorageData::IConditionsField::SetCurrent(this);
    StorageData::IFieldItemFactory::SetCurrent(this);
    // The bus is kept so that the end of the field unsubscribes from the same one it subscribed to
    // here.
    eventManager_ = EventManager::Instance();
    if (EventManager* bus = eventManager_.Get()) {
        bus->StartListening(Constants::ON_NEW_FIELD_OBJECT_CREATE, GameEventHandler::Bind<&GameField::OnNewFieldObjectCreate>(this));
        bus->StartListening(Constants::ON_FIELD_OBJECT_DESTROY, GameEventHandler::Bind<&GameField::OnFieldObjectDestroy>(this));
        bus->StartListening(Constants::ON_CHEST_OPEN, GameEventHandler::Bind<&GameField::OnChestOpen>(this));
        bus->StartListening(Constants::ON_FIELD_OBJECT_TAKE, GameEventHandler::Bind<&GameField::OnFieldObjectTake>(this));
        bus->StartListening(Constants::ON_NEW_UNIT_CREATE, GameEventHandler::Bind<&GameField::OnNewUnitSpawn>(this));
    } else {
        Core::Loggers::Debug::LogError("GameField \"" + gameObject()->Name() +
                                       "\": no EventManager in the scene; field objects will not be registered");
    }
    Engine::GameObject* units = FindDescendant(transform(), "Units");
    if (!units) units = GetWorld().CreateGameObject("Units");
    unitContainer = units;
    if (!terrain && autoFindTerrainInChildrens) terrain = gameObject()->GetComponentInChildren<Terrain>(true);
    // Runs with a null terrain too, which sets the borders to zero.
    SetTerrain(terrain.Get());
}

void GameField::Start() {
    // Until this line has run, Clear returns at once and OnDestroy skips the coin transfer, since
    // both depend on gameManager.
    gameManager = GameManager::Instance();
    const std::string sceneName = GetWorld().Scenes().ActiveSceneName();
    InternalMember::prevSceneName = sceneName;
    if (GameManager* manager = gameManager.Get()) manager->CurrentGameField = this;
    // The object takes the scene's name, so the error lines below that print the object's name
    // tell which level they come from.
    gameObject()->SetName(sceneName);
    if (GameHud* hud = GameHud::Current(); hud && hud->Exists()) {
        hud->ViewBottomPanel(showBottomPanel);
        hud->ViewCoinsPanel(viewCoinsPanel);
        // Rewriting the total refreshes the HUD's coin label.
        if (GameManager* manager = gameManager.Get()) manager->SetCoinsCount(manager->CoinsCount());
    }
    gameFieldAlive = true;
    StartCoroutine(WaitEndOfFrame());
    viewPauseButton();
}

Engine::Coroutine GameField::WaitEndOfFrame() { co_await Engine::EndOfFrame(); }

void GameField::viewPauseButton() {
    if (GameHud* hud = GameHud::Current()) hud->ShowPauseButton();
}

// The argument is ignored: losing and regaining focus take the same path. Menu and home levels
// never pause, and elsewhere the game must be in PlayLevel or WaitForTouch.
void GameField::OnApplicationFocus(bool) {
    if (type == LevelType::MainMenu || type == LevelType::SkinsMenu || type == LevelType::Home) return;
    // Nothing is raised while a pop-up is open: the first "Pause" may have opened one already.
    if (const GameHud* hud = GameHud::Current(); hud && hud->HasActivePopUp()) return;
    GameManager* manager = gameManager.Get();
    // Focus can change before Start has stored the manager, so the global instance is the
    // fallback.
    if (!manager) manager = GameManager::Instance();
    if (!manager) return;
    if (manager->GameState != ::GameState::PlayLevel && manager->GameState != ::GameState::WaitForTouch) return;
    if (EventManager* bus = eventManager_.Get()) bus->TriggerEvent(Constants::GAME_PAUSE_ON);
}

// Common first step of Clear and OnDestroy. Stopping the coroutines also ends a running navigation
// update. A second call, as when a cleared field is destroyed later, sets the same values again.
void GameField::EndField() {
    StopAllCoroutines();
    gameFieldAlive = false;
    unitCounterForName = 0;
}

void GameField::UnsubscribeFieldObjects() {
    if (EventManager* bus = eventManager_.Get()) {
        bus->StopListening(Constants::ON_NEW_FIELD_OBJECT_CREATE, GameEventHandler::Bind<&GameField::OnNewFieldObjectCreate>(this));
        bus->StopListening(Constants::ON_FIELD_OBJECT_DESTROY, GameEventHandler::Bind<&GameField::OnFieldObjectDestroy>(this));
    }
}

void GameField::DestroyFieldObjects() {
    // The list is moved out before the loop because the field still listens for destroy events
    // here, and OnFieldObjectDestroy erases from fieldObjects; looping over the member itself
    // could invalidate the iterators.
    const std::vector<Engine::Ref<FieldObject>> registered = std::move(fieldObjects);
    // A moved-from vector is valid but its content is unspecified, so it is cleared explicitly.
    fieldObjects.clear();
    for (const Engine::Ref<FieldObject>& fo : registered) {
        if (FieldObject* object = fo.Get()) GetWorld().Destroy(object->gameObject());
    }
}

// The coin transfer needs a live game manager; without one the coins are not handed over, while
// the rest of the cleanup still runs.
void GameField::OnDestroy() {
    // A newer field may have put itself in these two slots already, so they are released only
    // while they still point to this one.
    if (StorageData::IConditionsField::Current() == this) StorageData::IConditionsField::SetCurrent(nullptr);
    if (StorageData::IFieldItemFactory::Current() == this) StorageData::IFieldItemFactory::SetCurrent(nullptr);
    EndField();
    if (GameManager* manager = gameManager.Get()) {
        manager->PutCoinsLevelToLevel();
        if (manager->blotsContainer) PutAllDecalsInPool();
    }
    DestroyFieldObjects();
    wayPoints.clear();
    UnsubscribeFieldObjects();
    AudioManager::StopAllSounds(false);
}

// Does nothing before Start has found a manager. The bus handlers stay connected until the objects
// have been destroyed, and the event goes out last, so its listeners find the registry and the way
// points already empty.
void GameField::Clear() {
    if (!gameManager) return;
    EndField();
    if (gameManager->blotsContainer) PutAllDecalsInPool();
    DestroyFieldObjects();
    if (GameHud* hud = GameHud::Current()) hud->HideToolTips(GetWorld());
    wayPoints.clear();
    UnsubscribeFieldObjects();
    if (EventManager* bus = eventManager_.Get()) bus->TriggerEvent(Constants::DESTROYING_GAME_FIELD, {this});
}

void GameField::InitCameraByGameFieldType(Engine::GameObject* camera) {
    if (!camera) return;
    camera->SetActive(useGameFieldCamera);
    // Clearing to the sky box joins with the camera component of the renderer.
}

void GameField::UpdateSoundAndMusic(bool) {
    if (InternalMember::playerInfo && InternalMember::playerInfo->soundsOn) {
        Engine::Log::Debug("GameField [UpdateSoundAndMusic] stop musics and sounds");
    }
}

// A track that is already playing is left alone unless the update is forced, so moving between
// levels with the same music does not restart it. Otherwise the old output is stopped even when
// music is switched off.
void GameField::UpdateMusic(bool updateMusicForce) {
    // The road field picks the level record; without one there is no music to choose.
    const StorageData::LevelSettings* level = InternalMember::CurrentLevel();
    GameManager* manager = gameManager.Get();
    if (!level || !manager) return;
    AudioManager* player = AudioManager::Instance();
    Sound* music = player ? player->musicSound.Get() : nullptr;
    if (manager->prevMusic == level->musicSound && !updateMusicForce && music && music->IsPlaying()) return;
    if (music) {
        if (Engine::AudioSource* output = music->audioSource.Get()) output->Stop();
        const bool musicOn = InternalMember::playerInfo && InternalMember::playerInfo->musicOn;
        const ::Sounds* catalogue = GameManager::Sounds();
        // A level with its own music setting bypasses the catalogue; without a catalogue the
        // definition is null and nothing starts.
        const SoundSetting* definition =
            level->ovverideMusic ? &level->musik : (catalogue ? catalogue->GetMusic(level->musicSound, {}) : nullptr);
        if (musicOn && definition && !definition->multiplicity) music->InitAndPlay(definition);
    }
    // Recorded even if nothing was started. The early return also requires IsPlaying, so a later
    // call can still start this track once music is switched on.
    manager->prevMusic = level->musicSound;
}

void GameField::StartAllSounds() {
    if (GameManager::CanPlaySound()) {
        // Entries whose object is gone are skipped, and so are objects that do not ask for a start
        // sound.
        for (const Engine::Ref<FieldObject>& fo : fieldObjects) {
            if (FieldObject* object = fo.Get(); object && object->playAudioOnStart) object->PlayStartSound();
        }
    }
    UpdateSoundAndMusic(false);
}

void GameField::OnNewFieldObjectCreate(GameEvent& event) {
    FieldObject* fo = event.At(0).Object<FieldObject>();
    if (!fo) return;
    // Duplicates are not checked: an object announced twice is listed twice, and the destroy
    // handler removes both entries at once.
    fieldObjects.emplace_back(fo);
    // A cross-cast: FieldObject need not know ITickable, the object's actual class decides. The
    // pointer is raw, unlike the registry's references.
    if (auto* tickable = dynamic_cast<ITickable*>(fo)) tickableObjects.push_back(tickable);
    unitsCacheInfoDirty = true;
}

void GameField::OnFieldObjectDestroy(GameEvent& event) {
    FieldObject* fo = event.At(0).Object<FieldObject>();
    // If the event carries no FieldObject, `fo` is null and this drops the entries whose objects
    // are already gone.
    std::erase_if(fieldObjects, [fo](const Engine::Ref<FieldObject>& entry) { return entry.Get() == fo; });
    unitsCacheInfoDirty = true;
}

void GameField::OnFieldObjectTake(GameEvent& event) {
    FieldObject* fo = event.At(0).Object<FieldObject>();
    if (!fo) {
        Core::Loggers::Debug::LogError("fo == null");
        return;
    }
    // Takes are counted only for objects with saveInfo set; the object stays registered until its
    // destroy event.
    if (fo->saveInfo) ++fo->info.destructionCount;
}

void GameField::CreateByType(StorageData::ItemsSettings::Type type, int32_t nominal, const std::string&,
                             const Engine::Vector3&, StorageData::Origin, const std::string&, StorageData::BornType) {
    using Type = StorageData::ItemsSettings::Type;
    // Coin bundles are not multiplied: CoinsMore10 with nominal 5 collects 5, exactly as Coins
    // does. Fruit is dropped silently when no player profile is loaded.
    switch (type) {
        case Type::Coins:
        case Type::CoinsMore10:
            GameManager::CollectCoin(nominal);
            return;
        case Type::Fruit:
            if (InternalMember::playerInfo) InternalMember::playerInfo->fruitsCount += nominal;
            return;
        default:
            Core::Loggers::Debug::LogError("GameField [CreateByType] \"" + gameObject()->Name() + "\": no field item of type " +
                                           std::to_string(static_cast<int32_t>(type)) +
                                           " on this level; give the reward as coins, fruit or a template");
    }
}

void GameField::CreateByName(const std::string& name, int32_t count, const std::string& variant,
                             const Engine::Vector3& from, StorageData::Origin origin, const std::string& caption,
                             StorageData::BornType born) {
    using Type = StorageData::ItemsSettings::Type;
    // Only these two spellings of each name match; "COINS" ends in the error line. `count` is
    // passed on as the nominal amount.
    if (name == "Coins" || name == "coins") return CreateByType(Type::Coins, count, variant, from, origin, caption, born);
    if (name == "Fruit" || name == "fruit") return CreateByType(Type::Fruit, count, variant, from, origin, caption, born);
    Core::Loggers::Debug::LogError("GameField [CreateByName] \"" + gameObject()->Name() + "\": no field item named \"" +
                                   name + "\" on this level");
}

// One copy is made whatever the count: a count of 10 gives a single item that is told to stand for
// 10.
void GameField::CreateFromTemplate(Engine::GameObject& itemTemplate, int32_t count, const std::string&,
                                   const Engine::Vector3& from, StorageData::Origin, const std::string& caption,
                                   StorageData::BornType) {
    Engine::Transform* parent = unitContainer ? &unitContainer->transform() : nullptr;
    Engine::GameObject* item = GetWorld().Instantiate(itemTemplate, from, Engine::Quaternion(1, 0, 0, 0), parent);
    if (!item) return;
    // The whole component list is searched because the item and the field object may be separate
    // components or one that is both. An empty caption keeps the template's own.
    for (const auto& component : item->Components()) {
        if (auto* fieldItem = dynamic_cast<StorageData::IFieldItem*>(component.get())) fieldItem->SetCount(count);
        if (auto* fieldObject = dynamic_cast<FieldObject*>(component.get()); fieldObject && !caption.empty()) {
            fieldObject->caption = caption;
        }
    }
    // Activated last, so an item copied from an inactive template has its count and caption before
    // it becomes active.
    item->SetActive(true);
}

void GameField::OnValidate() {
    if (!terrain && autoFindTerrainInChildrens) SetTerrain(gameObject()->GetComponentInChildren<Terrain>(true));
    BuildWayPointLists();
}

void GameField::SetTerrain(::Terrain* value) {
    // The borders are computed from the terrain's position and size at this moment; a terrain
    // moved or resized later needs another call.
    terrain = value;
    if (!value) {
        border_ = {};
        return;
    }
    const Engine::Vector3 corner = value->transform().Position();
    border_ = Engine::Rect{corner.x, corner.y, value->size.x, value->size.z};
}

WayPoint* GameField::SelectNextWayPointFor(INavigationUnit* unit) const {
    if (!unit) {
        Core::Loggers::Debug::LogError("Error [SelectNextWayPointFor] unit == null");
        return nullptr;
    }
    if (!unit->PreviousWayPoint()) {
        // An empty zone name searches all points. No point is excluded, since the unit has not
        // visited one yet.
        return GetNearestWayPoint(unit->NavigationPosition(), nullptr, unit->MovePointsZoneName());
    }
    std::string line = "Error [SelectNextWayPointFor] can't find way point for:\"" + unit->UnitName() + "\"";
    if (!unit->MovePointsZoneName().empty()) line += " with zoneName:\"" + unit->MovePointsZoneName() + "\"";
    Core::Loggers::Debug::LogError(line);
    return nullptr;
}

Engine::GameObject* GameField::CreateUnit(const std::vector<Engine::Ref<Engine::GameObject>>& templates) {
    if (templates.empty()) return nullptr;
    const Engine::GameObject* chosen =
        templates[static_cast<size_t>(Engine::Random::Range(0, static_cast<int32_t>(templates.size())))].Get();
    // An empty reference in the list is not drawn again; the call simply creates nothing.
    if (!chosen) return nullptr;
    return GetWorld().Instantiate(*chosen, unitContainer ? &unitContainer->transform() : nullptr);
}

// Each call starts its own loop, so two calls would step every unit twice per interval. Once the
// loop has ended, through inactivity or EndField, it has to be started again.
void GameField::StartNavigationUpdate() { StartCoroutine(NavigationUpdate()); }

Engine::Coroutine GameField::NavigationUpdate() {
    while (gameObject()->ActiveInHierarchy()) {
        // The loop walks totalUnits directly, so a unit's step must not add or remove units.
        // References that are empty or not navigation units are skipped.
        for (const auto& entry : totalUnits) {
            if (auto* unit = dynamic_cast<INavigationUnit*>(entry.Get())) unit->UpdateNavigationMove();
        }
        // The interval is asked for on every pass, so an override can change the pace while the
        // loop runs.
        co_await Engine::WaitForSeconds(NavigationUpdateInterval());
    }
    Core::Loggers::Debug::LogError("GameField [NavigationUpdate] \"" + gameObject()->Name() +
                                   "\" is inactive; the navigation update ends");
}

void GameField::BuildWayPointLists() {
    std::vector<WayPoint*> points;
    for (WayPoint* point : GetWorld().FindObjectsOfType<WayPoint>()) {
        if (point->type != WayPoint::WayPointType::TrapDestination) points.push_back(point);
    }
    // With fewer than two usable points the previous lists and distance stay as they are.
    if (points.size() < 2) return;
    wayPoints.clear();
    for (WayPoint* point : points) {
        // Only points marked globalNavigation can be found by the queries below, while the
        // neighbour calculation further down works on the full set.
        if (point->globalNavigation) wayPoints.emplace_back(point);
    }
    if (autoCalculateNearestWayPoints) {
        // Works in squares and starts from the current limit, so the limit can grow but not
        // shrink. With a limit of 3 and a largest result of 16 from CalculateNearest, the maximum
        // of 9 and 16 is 16, and the new limit is 4.
        float largest = maxNeededDistBetweenPoints * maxNeededDistBetweenPoints;
        for (WayPoint* point : points) largest = std::max(largest, point->CalculateNearest(points));
        maxNeededDistBetweenPoints = std::sqrt(largest);
    }
    // Rebuilt from wayPoints, so a zone contains only globally navigable points; points without a
    // zone name appear in none.
    zoneWayPoints.clear();
    for (const Engine::Ref<WayPoint>& point : wayPoints) {
        if (point && !point->MovePointsZoneName.empty()) zoneWayPoints[point->MovePointsZoneName].push_back(point);
    }
}

WayPoint* GameField::GetNearestWayPoint(const Engine::Vector3& from, const WayPoint* withOut,
                                        const std::string& zoneName) const {
    if (wayPoints.empty()) return nullptr;
    const std::vector<Engine::Ref<WayPoint>>* candidates = &wayPoints;
    if (!zoneName.empty()) {
        auto it = zoneWayPoints.find(zoneName);
        // An unknown zone yields nothing rather than falling back to all points.
        if (it == zoneWayPoints.end()) return nullptr;
        candidates = &it->second;
    }
    WayPoint* best = nullptr;
    // The search starts at the squared limit and the comparison is strict. With a limit of 4, a
    // point 3 and 2 away on the two axes scores 13 and qualifies, one exactly 4 away scores 16 and
    // does not. At a limit of 0 nothing can qualify. Of two equally near points the earlier one is
    // kept.
    float bestDistance = maxNeededDistBetweenPoints * maxNeededDistBetweenPoints;
    for (const Engine::Ref<WayPoint>& ref : *candidates) {
        WayPoint* point = ref.Get();
        if (!point || point == withOut || !point->IsFree()) continue;
        const float distance = HorizontalDistanceSquared(from, point->transform().Position());
        if (distance < bestDistance) {
            bestDistance = distance;
            best = point;
        }
    }
    return best;
}

// Unlike GetNearestWayPoint, this also returns points that are not free and ignores
// maxNeededDistBetweenPoints. The result holds plain pointers, so use it before any way point can
// be destroyed.
std::vector<WayPoint*> GameField::GetPoints(const Engine::Vector3& from, float radius) const {
    std::vector<WayPoint*> near;
    for (const Engine::Ref<WayPoint>& ref : wayPoints) {
        if (WayPoint* point = ref.Get();
            point && HorizontalDistanceSquared(from, point->transform().Position()) < radius * radius) {
            near.push_back(point);
        }
    }
    return near;
}

WayPoint* GameField::GetRandomWayPoint(const Engine::Vector3& from, float radius) const {
    const std::vector<WayPoint*> near = GetPoints(from, radius);
    if (near.empty()) {
        Core::Loggers::Debug::LogError("[GetRandomWayPoint] Can't find point from:(" + std::to_string(from.x) + ", " +
                                       std::to_string(from.y) + ", " + std::to_string(from.z) +
                                       ") in radius:" + std::to_string(radius));
        return nullptr;
    }
    // The empty case has returned above, so the range holds at least one index.
    return near[static_cast<size_t>(Engine::Random::Range(0, static_cast<int32_t>(near.size())))];
}

// The quoted names are the keys of the authored data, so renaming one disconnects existing scenes
// from its field. The terrain and the way-point lists are not visited; they are found again by
// OnValidate.
void GameField::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    // "type" names the component in scene files, so the level kind is authored as "levelType".
    v("levelType", type);
    v("playerControlType", playerControlType);
    v("overrideLevelName", overrideLevelName);
    v("showBottomPanel", showBottomPanel);
    v("viewCoinsPanel", viewCoinsPanel);
    v("viewHud", viewHud);
    v("useGameFieldCamera", useGameFieldCamera);
    v("progressStatus", progressStatus);
    v("levelDoneBy", levelDoneBy);
    v("destroyWithScalingDuration", destroyWithScalingDuration);
    v("groundHeight", groundHeight);
    v("wasInitialized", wasInitialized);
    v("autoFindTerrainInChildrens", autoFindTerrainInChildrens);
    v("autoCalculateNearestWayPoints", autoCalculateNearestWayPoints);
}
