/*
 * Drives a level scene from its start to the load of the next one. Awake claims the static
 * instance, makes sure the profile is loaded, subscribes the button handlers to the event bus and
 * prepares the sound emitters; after that, control comes in through those handlers, the joystick's
 * drag and the touch poll in Update. The methods share the current field, the GameState and the
 * profile in InternalMember, plus a static coin sum that outlives the scene. Touches and drags are
 * ignored until CurrentGameField is set, which OnLoadSceneDone does.
 */
#include "core/GameManager.h"

#include <chrono>

#include "core/GameField.h"
#include "core/GameHud.h"
#include "data/InternalMember.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/input/Input.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "events/Constants.h"
#include "events/EventManager.h"
#include "loggers/Debug.h"
#include "engine/audio/AudioSource.h"
#include "services/AudioManager.h"
#include "services/PoolManager.h"
#include "services/PublisherAnalytics.h"
#include "services/Sound.h"
#include "services/SoundPolicy.h"
#include "services/Sounds.h"

ENGINE_REGISTER_COMPONENT(GameManager);

using StorageData::LevelType;
using Utilities::Constants;
using Utilities::EventManager;
using Utilities::GameEvent;
using Utilities::GameEventHandler;

namespace {
// The HUD's level countdown stops (scenes without a HUD have none).
void StopLevelTimer() {
    if (GameHud* hud = GameHud::Current()) hud->StopLevelTimer();
}
}  // namespace

Engine::Ref<GameManager> GameManager::instance_;
bool GameManager::IsInit = false;
int32_t GameManager::collectCoinsOnLevel = 0;
std::shared_ptr<StorageData::LevelsSettings> GameManager::levelsSettings_;
std::shared_ptr<const Sounds> GameManager::sounds_;

namespace {

// The sound services ask the game through SoundPolicy; the game answers from the profile and the
// current field.
[[maybe_unused]] const bool soundPolicyFilled = (SoundPolicy::Fill({&GameManager::CanPlaySound, &GameManager::Sounds}), true);

// Null without a manager as well as without a field, so the static queries can be asked before a
// scene has either.
GameField* CurrentField() {
    GameManager* manager = GameManager::Instance();
    return manager ? manager->CurrentGameField.Get() : nullptr;
}

// A missing field matches no type. CollectCoin then takes its direct path, and CanPlaySound is
// decided by the profile alone.
bool CurrentFieldIs(LevelType type) {
    GameField* field = CurrentField();
    return field && field->type == type;
}

// Without an event manager the event is dropped silently; the same holds for the two helpers
// below.
void Raise(std::string_view name, Utilities::GameEventObjects objects) {
    if (EventManager* bus = EventManager::Instance()) bus->TriggerEvent(name, std::move(objects));
}

void Raise(std::string_view name) {
    if (EventManager* bus = EventManager::Instance()) bus->TriggerEvent(name);
}

void RaiseWith(std::string_view name, const Utilities::GameEventArg& value) {
    if (EventManager* bus = EventManager::Instance()) bus->TriggerEventWith(name, value);
}

// The scene's music player, also when it sits on an inactive object (sound switched off).
AudioManager* MusicPlayer() {
    if (AudioManager* player = AudioManager::Instance()) return player;
    Engine::World* world = Engine::World::Current();
    return world ? world->FindObjectOfType<AudioManager>(true) : nullptr;
}

Engine::AudioSource* MusicOutput() {
    AudioManager* player = MusicPlayer();
    Sound* music = player ? player->musicSound.Get() : nullptr;
    if (!music) return nullptr;
    // The source is looked up on first need and kept on the Sound. A Sound whose object has no
    // source leaves the link empty, so callers must still check the result for null.
    if (!music->audioSource) music->audioSource = music->gameObject()->GetComponent<Engine::AudioSource>();
    return music->audioSource.Get();
}

}  // namespace

// --- Static members ---

const StorageData::LevelsSettings* GameManager::LevelsSettings() { return MutableLevelsSettings(); }

StorageData::LevelsSettings* GameManager::MutableLevelsSettings() {
    if (!levelsSettings_) {
        levelsSettings_ = Engine::Resources::Load<StorageData::LevelsSettings>(
            std::string(Constants::SCRIPTABLE_OBJECTS) + "/LevelsSettings");
    }
    return levelsSettings_.get();
}

std::shared_ptr<const Sounds> GameManager::SoundsAsset() {
    if (!sounds_) {
        // The leading :: is needed because inside this class the plain name Sounds means the
        // static method, not the type.
        std::shared_ptr<::Sounds> loaded =
            Engine::Resources::Load<::Sounds>(std::string(Constants::SCRIPTABLE_OBJECTS) + "/SoundsSettings");
        // Keys are named while the handle is still mutable; once moved into sounds_ the asset can
        // only be read through it.
        if (loaded) loaded->AssignKeyNames();
        sounds_ = std::move(loaded);
    }
    return sounds_;
}

// The temporary handle dies at the end of this line, but sounds_ holds its own reference, so the
// pointer stays valid until the cache is reset.
const Sounds* GameManager::Sounds() { return SoundsAsset().get(); }

// Raw pointers from LevelsSettings, MutableLevelsSettings and Sounds must not be used past this
// call, as the cache no longer keeps their assets alive. Handles from SoundsAsset keep theirs.
void GameManager::ForgetCachedSettings() {
    levelsSettings_.reset();
    sounds_.reset();
}

// With a total of 100, a coin of 5 on a Basic field leaves the total at 100 and raises the waiting
// sum by 5; PutCoinsLevelToLevel later makes it 105. On a Tutorial field the total is 105 at once.
void GameManager::CollectCoin(int32_t nominal) {
    if (CurrentFieldIs(LevelType::Basic) || CurrentFieldIs(LevelType::Bonus)) {
        collectCoinsOnLevel += nominal;
        return;
    }
    if (GameManager* manager = Instance()) manager->SetCoinsCount(manager->CoinsCount() + nominal);
}

// Without a loaded profile the answer is no.
bool GameManager::CanPlaySound() {
    return InternalMember::playerInfo && InternalMember::playerInfo->soundsOn && !CurrentFieldIs(LevelType::MainMenu);
}

bool GameManager::IsMainMenu() { return CurrentFieldIs(LevelType::MainMenu); }
bool GameManager::IsSkinsMenu() { return CurrentFieldIs(LevelType::SkinsMenu); }
bool GameManager::IsTutorial() { return CurrentFieldIs(LevelType::Tutorial); }

// --- Instance members ---

void GameManager::SetCoinsCount(int32_t value) {
    // The member, the profile and the HUD label change together here, so writing coinsCount
    // directly would leave the other two behind. The profile's copy reaches storage only with a
    // later save, such as the one in OnApplicationQuit.
    coinsCount = value;
    if (InternalMember::playerInfo) InternalMember::playerInfo->coinsCount = value;
    if (GameHud* hud = GameHud::Current()) hud->ShowCoins(value);
}

// The flag alone is not enough: without a field, or on a field with another control type, the
// answer is no.
bool GameManager::UnstoppablePlayerMovement() const {
    const GameField* field = CurrentGameField.Get();
    return unstoppablePlayerMovement && field && field->playerControlType == GameField::PlayerControlType::RunOrAutoRun;
}

void GameManager::PutCoinsLevelToLevel() {
    // Cleared with the transfer: the sum lives across scene loads, and a coin must reach the
    // total once, not again at every later level end.
    const int32_t collected = collectCoinsOnLevel;
    collectCoinsOnLevel = 0;
    // With 100 in total and 7 collected this stores 107; a second call finds a sum of 0 and stores
    // 107 again.
    SetCoinsCount(CoinsCount() + collected);
}

std::string GameManager::GetCurrentLevelCaption() const {
    const GameField* field = CurrentGameField.Get();
    return field ? field->overrideLevelName : std::string();
}

void GameManager::RestartGame() {
    Engine::SceneManager& scenes = GetWorld().Scenes();
    scenes.LoadScene(scenes.ActiveSceneBuildIndex());
}

void GameManager::OnLobbyButtonClick() { GetWorld().RequestQuit(); }

void GameManager::OnLoadSceneDone(GameEvent&) {
    GameState = ::GameState::WaitForTouch;
    GameField* field = GetWorld().FindObjectOfType<GameField>();
    if (!field) {
        Core::Loggers::Debug::LogError("CurrentGameField == null");
        field = GetWorld().FindObjectOfType<GameField>();
    }
    // Assigned even when null, so a reference to an earlier field does not linger and Update and
    // the drag handler stay idle.
    CurrentGameField = field;
    if (!field) return;
    // The countdown stays stopped while the game waits for a touch; the first real drag starts it
    // in OnJoysticDrag.
    StopLevelTimer();
}

void GameManager::LoadGameField(GameField*) { StopLevelTimer(); }

void GameManager::ClearGame() {
    GameField* field = CurrentGameField.Get();
    if (!field) return;
    // Only a field still in Start is marked as left, so any other status it has reached is kept.
    // The status must change before the destroy request below, while the field is still in use.
    if (field->Status() == GameField::ProgressStatus::Start) field->SetStatus(GameField::ProgressStatus::Leave);
    GetWorld().Destroy(field->gameObject());
}

// The first real drag begins play: it hides the joystick, switches the state and starts the
// countdown if the level has one.
void GameManager::OnJoysticDrag(const Engine::Vector2& direction) {
    GameField* field = CurrentGameField.Get();
    if (!field) return;
    const float squaredLength = direction.x * direction.x + direction.y * direction.y;
    // The squared length is compared, which saves a square root; the limit equals a drag length of
    // about 0.00001. A drag of (0.001, 0) gives 0.000001 and starts the level, while a zero drag
    // is ignored and the game goes on waiting.
    if (GameState != ::GameState::WaitForTouch || squaredLength < 9.9999994e-11f) return;
    GameHud* hud = GameHud::Current();
    // On a tutorial field the joystick stays in view after play begins.
    if (hud && field->type != LevelType::Tutorial) hud->HideJoystick();
    // Leaving WaitForTouch makes later drags return at the check above, so the countdown is not
    // started again by each movement of the finger.
    GameState = ::GameState::PlayLevel;
    const StorageData::LevelSettings* level = InternalMember::CurrentLevel();
    // A completeByTime of zero or less means a level without a time limit. The state has already
    // changed, so play begins without a HUD too.
    if (level && level->completeByTime > 0.0f && hud) hud->StartLevelTimer(level->completeByTime);
}

void GameManager::CheatNextLevel() {
    // Only records the cause; the field's status is not changed here.
    if (GameField* field = CurrentGameField.Get()) field->levelDoneBy = GameField::LevelDoneBy::Cheat;
}

void GameManager::ShowHidePoliceMark(bool show) {
    if (Engine::GameObject* mark = policeMark.Get()) mark->SetActive(show);
}

void GameManager::SetPoliceMarkBy(float diff) {
    Engine::GameObject* player = playerMark.Get();
    Engine::GameObject* police = policeMark.Get();
    if (!player || !police) return;
    // Only x follows the player marker; y and z remain those read from the police marker in Awake.
    // With the player marker at x 40 and a diff of -15, the police marker goes to x 25.
    policeMarkVec3.x = player->transform().LocalPosition().x + diff;
    police->transform().SetLocalPosition(policeMarkVec3);
}

// --- Bus handlers ---

void GameManager::OnReplayButtonClick(GameEvent&) {
    // The restart is reported before the scene reload is requested, with the level and attempt
    // number as they stand now. Without a profile the report is skipped and the level still
    // restarts.
    if (const auto& profile = InternalMember::playerInfo) {
        PublisherAnalytics::LevelRestart(profile->currentLevel, profile->AttemptNumPassLevel);
    }
    RestartGame();
}

// With the order boot, level, sandbox, level (indices 0 to 3), index 1 leads to 3, because the
// sandbox is skipped. Index 3 finds nothing after it, so the second loop starts over and returns
// 1.
int GameManager::NextLevelBuildIndex(const Engine::SceneManager& scenes, int buildIndex) {
    const auto& order = scenes.BuildOrder();
    const int count = static_cast<int>(order.size());
    for (int i = buildIndex + 1; i < count; ++i) {
        // The test for i >= 1 matters when buildIndex is negative: the loop then starts at 0 or
        // below, and the test keeps it from choosing the boot scene or indexing before the start
        // of the order.
        if (i >= 1 && order[i].level) return i;
    }
    // The boot scene (index 0) is never played again: after the last level comes the first.
    for (int i = 1; i < count; ++i) {
        if (order[i].level) return i;
    }
    return 1;
}

void GameManager::OnPlayNextLevelButtonClick(GameEvent&) {
    Engine::SceneManager& scenes = GetWorld().Scenes();
    scenes.LoadScene(NextLevelBuildIndex(scenes, scenes.ActiveSceneBuildIndex()));
}

void GameManager::OnVolumeButtonClick(GameEvent&) {
    StorageData::PlayerInfo* profile = InternalMember::playerInfo.get();
    if (!profile) return;
    // Kept in a local because the profile's flag flips halfway through, while the steps after that
    // still need the earlier value.
    const bool old = profile->soundsOn;
    // Listeners receive the new value as the event's argument; the profile still holds the old one
    // while they run.
    Raise("OnVolumeButtonClickSetValue", {!old});
    // Sound is switched by the activity of the player's whole object. MusicPlayer also finds
    // inactive objects, which is what lets this line turn the object back on.
    if (AudioManager* player = MusicPlayer()) player->gameObject()->SetActive(!old);
    // Must come before the field's sounds are started below, because CanPlaySound reads this flag
    // and would still refuse them.
    profile->soundsOn = !old;
    profile->Save();
    GameField* field = CurrentGameField.Get();
    if (old) {
        AudioManager::StopAllSounds(true);
        if (field) field->UpdateSoundAndMusic(false);
    } else if (field) {
        field->StartAllSounds();
    }
}

void GameManager::OnMusicButtonClick(GameEvent&) {
    StorageData::PlayerInfo* profile = InternalMember::playerInfo.get();
    if (!profile) return;
    const bool old = profile->musicOn;
    Raise("OnMusicButtonClickSetValue", {!old});
    // Music is switched on the audio source alone, not on the object as the volume button does, so
    // the object's activity stays under the control of the sound switch.
    if (Engine::AudioSource* output = MusicOutput()) output->SetEnabled(!old);
    profile->musicOn = !old;
    // Called after the flag has flipped, so a field that reads the profile sees the new music
    // setting.
    if (GameField* field = CurrentGameField.Get()) field->UpdateSoundAndMusic(false);
    profile->Save();
}

void GameManager::OnPlayLevelButtonClick(GameEvent&) {}

void GameManager::OnPlayerUnitDie(GameEvent&) {}

// Passes the button press on as the game's pause event; nothing is paused here.
void GameManager::OnPauseButtonClick(GameEvent&) { Raise(Constants::GAME_PAUSE_ON); }

// A skip is announced with the same event as a win, so whatever listens for WIN_LEVEL reacts to
// it. The next scene is not loaded here.
void GameManager::OnSkipLevelClick(GameEvent&) { Raise(Constants::WIN_LEVEL); }

// --- Lifecycle ---

void GameManager::Awake() {
    // The newest manager wins: one left from before has its object destroyed, and the static
    // instance moves on to this one. The comparison with this keeps a manager from destroying
    // itself.
    if (GameManager* previous = instance_.Get(); previous && previous != this) GetWorld().Destroy(previous->gameObject());
    instance_ = this;
    // The erase has to come before the profile is loaded, so that the load below does not start
    // from the old saves.
    if (clearSaves) Engine::PlayerPrefs::DeleteAll();
    // A profile already in memory is kept across scene loads, along with coins not yet saved; only
    // the first manager has to load it.
    if (!InternalMember::playerInfo) InternalMember::LoadData();
    // Relies on playerInfo being filled by now. Going through SetCoinsCount also shows the total
    // on a HUD that is already installed.
    SetCoinsCount(InternalMember::playerInfo->coinsCount);

    // Each bus event is tied to a method of this instance. Without a bus only an error is logged
    // and the rest of Awake still runs, so sound works though the buttons do not.
    if (EventManager* bus = EventManager::Instance()) {
        bus->StartListening(Constants::ON_RESTART_LEVEL_BUTTON_CLICK, GameEventHandler::Bind<&GameManager::OnReplayButtonClick>(this));
        bus->StartListening(Constants::ON_PLAY_NEXT_LEVEL_CLICK, GameEventHandler::Bind<&GameManager::OnPlayNextLevelButtonClick>(this));
        bus->StartListening(Constants::ON_VOLUME_BUTTON_CLICK, GameEventHandler::Bind<&GameManager::OnVolumeButtonClick>(this));
        bus->StartListening(Constants::ON_MUSIC_BUTTON_CLICK, GameEventHandler::Bind<&GameManager::OnMusicButtonClick>(this));
        bus->StartListening(Constants::ON_MAIN_MENU_PLAY_LEVEL_BUTTON_CLICK, GameEventHandler::Bind<&GameManager::OnPlayLevelButtonClick>(this));
        bus->StartListening(Constants::ON_PLAYER_UNIT_DIE, GameEventHandler::Bind<&GameManager::OnPlayerUnitDie>(this));
        bus->StartListening(Constants::ON_PAUSE_BUTTON_CLICK, GameEventHandler::Bind<&GameManager::OnPauseButtonClick>(this));
        bus->StartListening("OnSkipLevelClick", GameEventHandler::Bind<&GameManager::OnSkipLevelClick>(this));
    } else {
        Core::Loggers::Debug::LogError("GameManager \"" + gameObject()->Name() +
                                       "\": no EventManager in the scene; add one so buttons reach the manager");
    }

    if (soundPrefab) {
        // Every emitter a level needs is made now: far more than a level ever plays at once. The
        // background top-up only keeps a small idle reserve past that, so a new peak of sounds
        // at once reuses emitters instead of making more mid-run.
        constexpr int kEmittersMadeAtLoad = 50;
        constexpr int kIdleReserve = 8;
        Pool<Sound>* pool = PoolManager::CreateNewPool<Sound>(soundPrefab.Get(), kIdleReserve, nullptr, nullptr, 0);
        pool->PreGenerateObjectsImmediately(kEmittersMadeAtLoad, true);
        // Every sound of the catalogue is read now, so no sound's first play reads its file mid-run.
        if (const ::Sounds* catalogue = SoundPolicy::Catalogue()) {
            for (const SoundSetting& sound : catalogue->activateSounds) {
                for (const std::string& track : sound.tracks) Engine::AudioSource::Preload(GetWorld(), track);
            }
        }
    } else {
        Core::Loggers::Debug::LogError("GameManager \"" + gameObject()->Name() +
                                       "\": soundPrefab is not set; assign the Sound template so sounds can play");
    }
    // With music switched off the music stays off across scene starts, not only with sound off.
    if (Engine::AudioSource* output = MusicOutput()) {
        // Both flags must be on: with sound on and music off, the source starts disabled.
        output->SetEnabled(InternalMember::playerInfo->soundsOn && InternalMember::playerInfo->musicOn);
    }

    // Taken once as the base for SetPoliceMarkBy, which replaces only x afterwards.
    if (Engine::GameObject* mark = policeMark.Get()) policeMarkVec3 = mark->transform().LocalPosition();
}

void GameManager::Update() {
    if (!CurrentGameField) return;
    // The frame of the press raises the began event and each later frame of the hold the touch
    // event, so a press held for three frames gives one began and two touches. The else keeps the
    // press frame to a single event, and the release raises none.
    if (Engine::Input::GetMouseButtonDown(0)) {
        RaiseWith(Constants::ON_TOUCH_BEGAN, Engine::Input::MousePosition());
    } else if (Engine::Input::GetMouseButton(0)) {
        RaiseWith(Constants::ON_TOUCH, Engine::Input::MousePosition());
    }
}

void GameManager::OnApplicationQuit() {
    // Without a profile there is nothing to stamp or save.
    if (!InternalMember::playerInfo) return;
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    // Whole seconds since the system clock's epoch, narrowed to 32 bits. The stamp must be written
    // before the save below, or it would be lost with the process.
    InternalMember::playerInfo->lastApplicationWorkTime = static_cast<int32_t>(now.count());
    InternalMember::SavePlayerInfo();
}

// Shows the visitor the base component's fields first, then the manager's own by name.
// CurrentGameField, WorldUpdateSkip, LeadersHaveHeals and policeMarkVec3 are left out, so they do
// not travel with the visited data; LeadersHaveHeals is a different member from leadersHaveHeals,
// which is visited.
void GameManager::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("playerStartSpeed", playerStartSpeed);
    v("botsSpeed", botsSpeed);
    v("speedUpEveryLevel", speedUpEveryLevel);
    v("playerLostLevelOnCrash", playerLostLevelOnCrash);
    v("mergeTime", mergeTime);
    v("accelerateToFrontSpringboardOn", accelerateToFrontSpringboardOn);
    v("canChangeSpeed", canChangeSpeed);
    v("canFlyRotate", canFlyRotate);
    v("turnCurve", turnCurve);
    v("trollEmotions", trollEmotions);
    v("allwaysShowJoystic", allwaysShowJoystic);
    v("allowAdminPanelInReleaseVersion", allowAdminPanelInReleaseVersion);
    v("cameraDistCoef", cameraDistCoef);
    v("unstoppablePlayerMovement", unstoppablePlayerMovement);
    // Read only in Awake, so a change made after that does nothing for the running manager.
    v("clearSaves", clearSaves);
    v("mainCamera", mainCamera);
    v("soundPrefab", soundPrefab);
    v("blotsContainer", blotsContainer);
    v("InventoryTransform", InventoryTransform);
    v("playerMark", playerMark);
    v("policeMark", policeMark);
    v("player", player);
    // A value written here lasts only until OnLoadSceneDone, which sets WaitForTouch.
    v("GameState", GameState);
    // A value written here before Awake is replaced there by the profile's total.
    v("coinsCount", coinsCount);
    v("prevMusic", prevMusic);
    v("maxFreeUnits", maxFreeUnits);
    v("maxTotalUnits", maxTotalUnits);
    v("leadersHaveHeals", leadersHaveHeals);
    v("rotateAsLeader", rotateAsLeader);
    v("botsSpeedingOverLeaders", botsSpeedingOverLeaders);
    v("leadersScale", leadersScale);
    v("forwardShifLeaderPos", forwardShifLeaderPos);
    v("forwardShifLeaderObstacle", forwardShifLeaderObstacle);
    v("obstacleLeaderRadius", obstacleLeaderRadius);
    v("tickCountBeforeUpdate", tickCountBeforeUpdate);
    v("navigationScale", navigationScale);
    v("coinsCoefByCollectedUnits", coinsCoefByCollectedUnits);
    v("fearUnitSpeed", fearUnitSpeed);
    v("maxBloodParticles", maxBloodParticles);
    v("blodBlowPower", blodBlowPower);
    v("unitAnimationOnlyInViewPort", unitAnimationOnlyInViewPort);
    v("autoInit", autoInit);
    v("constractionCoef", constractionCoef);
    v("quickConstraction", quickConstraction);
    v("testUpdate", testUpdate);
    v("firstLevelName", firstLevelName);
}
