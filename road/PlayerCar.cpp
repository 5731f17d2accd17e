/*
 * Drives the player's car through a run: it absorbs matching cars to climb levels, pays out coins
 * at intervals, applies boosters, and hands on the result at the end. CarIndex picks a row of the
 * field's merge table, and UpdateVisualModelAndSpeed turns it into speed, coin value, looks and
 * engine pitch, which is why ReInit and LevelUp call it after changing the index. The state field
 * gates the rest: merging needs Default, payouts need Default or FreeWinImpulseFly, and off the
 * road Update waits for the body to come to rest before EndRun saves the profile and starts
 * ResultRoutine.
 */
#include "road/PlayerCar.h"

#include <algorithm>
#include <exception>

#include "core/GameManager.h"
#include "data/InternalMember.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/math/Random.h"
#include "engine/reflection/Reflection.h"
#include "engine/time/Time.h"
#include "engine/animation/Tween.h"
#include "engine/scene/World.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "events/Constants.h"
#include "events/EventManager.h"
#include "loggers/Debug.h"
#include "road/Booster.h"
#include "road/CarBody.h"
#include "road/Coin.h"
#include "services/PoolManager.h"
#include "engine/render/Camera.h"
#include "road/MergeIndicator.h"
#include "road/RoadGameField.h"
#include "road/Speedometer.h"
#include "services/HapticFeedback.h"
#include "services/PublisherAnalytics.h"
#include "services/Sound.h"
#include "services/Sounds.h"

#if __has_include("ui/UiManager.h")
#include "ui/AnimatedSlider.h"
#include "ui/UiManager.h"
// Defined when the header is found at compile time, so the car also builds without the UI. Code
// that touches these UI types has to sit under the matching guard.
#define PLAYER_HAS_HUD 1
#endif
#if __has_include("ui/CoinsLabel.h")
#include "ui/CoinsLabel.h"
#define PLAYER_HAS_COINS_LABEL 1
#endif
#if __has_include("ui/LevelResultDataContainer.h")
#include "ui/LevelResultDataContainer.h"
#define PLAYER_HAS_RESULT_CONTAINER 1
#endif

ENGINE_REGISTER_COMPONENT(PlayerCar);

using Utilities::Constants;
using Utilities::EventManager;
using Utilities::GameEventHandler;

namespace {

// Without an event manager the event is dropped, so callers need no check of their own.
void Raise(std::string_view name, Utilities::GameEventObjects objects) {
    if (EventManager* bus = EventManager::Instance()) bus->TriggerEvent(name, std::move(objects));
}

// A one-value payload, stored in place: raised every frame (speed tweens) it allocates nothing.
void RaiseOne(std::string_view name, const Utilities::GameEventArg& value) {
    if (EventManager* bus = EventManager::Instance()) bus->TriggerEventWith(name, value);
}

#ifdef PLAYER_HAS_HUD
// Null when there is no HUD or its slider slot is empty. It is looked up on each call, so callers
// test the result every time.
AnimatedSlider* BoosterSlider() {
    UiManager* hud = UiManager::Instance();
    return hud ? hud->boosterTime.Get() : nullptr;
}
#endif

}  // namespace

// --- Merge table ---

const std::vector<CarMergeParams>* PlayerCar::MergeTable() const {
    // Null means no field; a table that exists but is empty is a separate case, which callers
    // catch through its size. The pointer leads into the field's level record, so it is fetched
    // afresh for each use and not stored.
    const RoadGameField* field = myGameField.Get();
    return field ? &field->LevelRecord().mergeSettings : nullptr;
}

// Null covers both a missing table and a CarIndex without a row. UpdateVisualModelAndSpeed then
// leaves speed and coin value as they were.
const CarMergeParams* PlayerCar::MergeParamsOrReport() {
    const std::vector<CarMergeParams>* table = MergeTable();
    if (table && CarIndex >= 0 && CarIndex < static_cast<int32_t>(table->size())) {
        return &(*table)[static_cast<size_t>(CarIndex)];
    }
    // The flag limits the message to one, since this runs on every visual update. A car with no
    // field set logs nothing.
    if (!reportedMergeTable_ && myGameField) {
        reportedMergeTable_ = true;
        Core::Loggers::Debug::LogError("PlayerCar \"" + gameObject()->Name() + "\": the level record has " +
                                       std::to_string(table ? table->size() : 0) +
                                       " mergeSettings entries, none for car level " + std::to_string(CarIndex) +
                                       "; give Settings/LevelsSettings one entry per car level");
    }
    return nullptr;
}

// --- Configuration and start ---

void PlayerCar::OnValidate() {
    Car::OnValidate();
#ifdef PLAYER_HAS_COINS_LABEL
    // A label already assigned is kept. Otherwise the parents are searched first and the children
    // after them.
    if (!coinsLabel) {
        CoinsLabel* label = gameObject()->GetComponentInParent<CoinsLabel>(true);
        if (!label) label = gameObject()->GetComponentInChildren<CoinsLabel>(true);
        coinsLabel = label;
    }
#endif
}

void PlayerCar::ResolveSounds() {
    sounds_ = GameManager::SoundsAsset();
    const Sounds* sounds = sounds_.get();
    // Without a sound asset all five settings become null.
    auto resolve = [sounds](PlayOn kind) { return sounds ? sounds->GetSoundByOrName(kind, {}) : nullptr; };
    crashSoundSetting = resolve(crashSound);
    boosterCollectSetting = resolve(boosterCollectSound);
    policeSoundSetting = resolve(policeRadioSound);
    finishSetting = resolve(finishSound);
    mergePopSetting = resolve(mergePopSound);
}

void PlayerCar::Start() {
    ResolveSounds();
    Car::Start();
    if (Speedometer* speedometer = Speedometer::Instance()) speedometer->SetLife(heals);
    // Every level's parts are shown once while the level loads, so they are built now; a level-up
    // mid-run only switches which of them shows.
    for (int32_t i = 0; i < static_cast<int32_t>(mergeParts.size()); ++i) ViewPartGroup(i, true);
    // So are the looks boosters switch to.
    for (const Engine::Ref<Engine::GameObject>& look : {testBoosterCar, shield, goldCar}) {
        // An object that is already active is skipped, so a look in use is not switched off by
        // this.
        if (Engine::GameObject* object = look.Get(); object && !object->ActiveSelf()) {
            object->SetActive(true);
            object->SetActive(false);
        }
    }
    PrepareFlyingCoins();
    // Has to follow the loop that shows every part group: its own loop hides them all again except
    // the one at CarIndex.
    UpdateVisualModelAndSpeed();
    Turn(true);
    StartPoliceRadio(false);
    // The listening_ flag keeps a second Start from registering the handlers twice and tells
    // OnDestroy whether there is anything to remove.
    if (EventManager* bus = EventManager::Instance(); bus && !listening_) {
        bus->StartListening(Constants::ON_POLICE_CAR_CRASH, GameEventHandler::Bind<&PlayerCar::OnPoOnPoliceCrashliceCrash>(this));
        bus->StartListening(Constants::ON_POLICE_CAR_START_PURSUIT, GameEventHandler::Bind<&PlayerCar::OnPoliceCarStartPursuit>(this));
        listening_ = true;
    }
}

void PlayerCar::OnDestroy() {
    if (!listening_) return;
    if (EventManager* bus = EventManager::Instance()) {
        // The handlers are bound to this car's address, so they must be gone before the car is.
        // Each call names the same event and method as its registration in Start.
        bus->StopListening(Constants::ON_POLICE_CAR_CRASH, GameEventHandler::Bind<&PlayerCar::OnPoOnPoliceCrashliceCrash>(this));
        bus->StopListening(Constants::ON_POLICE_CAR_START_PURSUIT, GameEventHandler::Bind<&PlayerCar::OnPoliceCarStartPursuit>(this));
    }
    listening_ = false;
}

void PlayerCar::ReInit() {
    Car::ReInit();
    // Merged cars ride under the car until they are pooled, and sounds play under it (and stay
    // there, idle, once pooled): room for them as the run starts.
    transform().ReserveChildren(32);
    coinsCache = 0;
    // Reset before UpdateVisualModelAndSpeed below, which then reads the first row of the merge
    // table.
    CarIndex = 0;
    runCounts = {};
    // The run starts where the field placed it: at its start offset (0 without a field).
    const RoadGameField* field = myGameField.Get();
    distanceOnRoad = field ? field->startPoint : 0.0f;
    SetCurrentMergeIndex(0);
    if (Engine::GameObject* target = cameraTarget.Get()) target->transform().SetLocalPosition(Engine::Vector3(0.0f));
    // This is a period in seconds, not a rate: 1.0 pays once a second. OnWinStartFly shortens it,
    // so a new run has to set it back.
    coinDispensingFrequency = 1.0f;
    UpdateVisualModelAndSpeed();
    // Rotation stays locked for the drive; SetOutOfRoad releases it.
    if (Engine::Rigidbody* body = rigidbody.Get()) body->SetFreezeRotation(true);
    StopBooster();
}

void PlayerCar::SetOutPosBeforeInit() {}

void PlayerCar::InitLayer() { SetLayerRecursive(LAYER_PLAYER); }

void PlayerCar::InitNativeSpeed() {
    GameManager* manager = GameManager::Instance();
    // Without a game manager the car falls back to a speed of 16.
    nominalSpeed = manager ? manager->playerStartSpeed : 16.0f;
}

void PlayerCar::UpdateTrollFaceDefaultView() {}

// --- Level, speed and looks ---

void PlayerCar::UpdateVisualModelAndSpeed() {
    const CarMergeParams* p = MergeParamsOrReport();
    if (p) {
        // Built from nativeSpeed and not from the current nominalSpeed, so repeated calls do not
        // compound: a nativeSpeed of 16 with increaseSpeed 1.5 gives 24 however often this runs.
        nominalSpeed = p->increaseSpeed * nativeSpeed;
        SetSpeedMove(nominalSpeed);
        coinsValue = p->coinsPerSec;
    }
    // This list may be shorter than the merge table. Past its end the car keeps its last type, and
    // CheckCrash goes on matching against that.
    if (CarIndex >= 0 && CarIndex < static_cast<int32_t>(carTypeByLevel.size())) {
        type = carTypeByLevel[static_cast<size_t>(CarIndex)];
        // The body takes the colour of its kind, so the player sees which cars it merges with.
        if (Engine::GameObject* model = modelContainer.Get()) {
            if (CarBody* body = model->GetComponent<CarBody>()) {
                const std::string kind(Engine::EnumToString(type));
                // The look is set just when the kind differs, and the body's current style is
                // passed back in so that it survives the change.
                if (body->kind != kind) body->SetLook(kind, body->style);
            }
        }
    }
    // One group at most stays visible; if CarIndex has no group, all of them are hidden.
    for (int32_t i = 0; i < static_cast<int32_t>(mergeParts.size()); ++i) ViewPartGroup(i, i == CarIndex);
    // A faster car pulls the flight camera along faster.
    if (pullFlightCamera && nativeSpeed > 0.0f) pullFlightCamera(speedMove / nativeSpeed);
    if (Speedometer* speedometer = Speedometer::Instance()) {
        speedometer->SetSpeed(speedMove);
        speedometer->SetCarLevel(CarIndex);
        speedometer->SetCarMerge(currentMergeIndex, p ? p->mergeForNextLevel : 0);
        speedometer->SetLife(heals);
    }
    if (Engine::AudioSource* engine = engineSoundSource.Get()) {
        if (CarIndex >= 0 && CarIndex < static_cast<int32_t>(enginePitch.size())) {
            engine->pitch = enginePitch[static_cast<size_t>(CarIndex)];
            enginePitchAtCruise = engine->pitch;
        }
    }
}

bool PlayerCar::ViewPartGroup(int32_t index, bool view) {
    // False tells the caller that the index has no group. Empty slots inside a group are passed
    // over.
    if (index < 0 || index >= static_cast<int32_t>(mergeParts.size())) return false;
    for (const auto& part : mergeParts[static_cast<size_t>(index)].parts) {
        if (Engine::GameObject* object = part.Get()) object->SetActive(view);
    }
    return true;
}

void PlayerCar::SpeedometerMerge() {
    Speedometer* speedometer = Speedometer::Instance();
    if (!speedometer) return;
    const std::vector<CarMergeParams>* table = MergeTable();
    // Checks the table itself instead of calling MergeParamsOrReport, so a missing row shows a
    // goal of 0 and logs nothing.
    const bool known = table && CarIndex >= 0 && CarIndex < static_cast<int32_t>(table->size());
    speedometer->SetCarMerge(currentMergeIndex, known ? (*table)[static_cast<size_t>(CarIndex)].mergeForNextLevel : 0);
    speedometer->SetLife(heals);
}

// --- Merging ---

bool PlayerCar::CheckCrash(Car& withCar) {
    // False means the other car was absorbed, true that the contact counts as a crash. A gold car
    // merges whatever its type, but the player must still be in the Default state with heals above
    // zero.
    if (state == UnitState::Default && (withCar.type == type || withCar.IsGold()) && IsPlayerCar() && heals > 0.0f) {
        MergeWithCar(withCar);
        return false;
    }
    return true;
}

bool PlayerCar::MergeWithCar(Car& car) {
    // The absorbed car is shut down first, with its trigger, its component and isAlive all off,
    // because its object stays in the scene, shrinking, for the whole mergeTime.
    if (Engine::Collider* trigger = car.activateTrigger.Get()) trigger->SetEnabled(false);
    car.SetEnabled(false);
    car.isAlive = false;
    // As a child of the player the car follows it while shrinking, and the move to local zero
    // further down ends at the player's own origin even though the player keeps driving.
    car.transform().SetParent(&transform(), true);

    GameManager* manager = GameManager::Instance();
    const float mergeTime = manager ? manager->mergeTime : 0.3f;
    Engine::Tween::Scale(car.transform(), Engine::Vector3(0.0f), mergeTime);
    PlayEmotionTemporarily(1, 0.1f);

    const std::vector<CarMergeParams>* m = MergeTable();
    if (!m || m->empty()) {
        // Called for its log message; the result is not needed.
        MergeParamsOrReport();
        return false;
    }
    runCounts.merges += 1;
    // On the top level the merge index no longer moves, but the merge still counts in runCounts
    // and the car is still absorbed.
    if (CarIndex + 1 < static_cast<int32_t>(m->size())) {
        // DoubleCollect makes one car count as two. With a goal of 3 the index goes 0, 2, 4, and
        // the second car triggers LevelUp. The surplus is not carried over, since LevelUp sets the
        // index to 0.
        SetCurrentMergeIndex(currentMergeIndex + (activeBooster == BoosterType::DoubleCollect ? 2 : 1));
        if (currentMergeIndex < (*m)[static_cast<size_t>(CarIndex)].mergeForNextLevel) {
            ShowFace(TrollEmotion::Love, 1, 2.0f);
        } else {
            LevelUp();
        }
    }

    // Either car may be destroyed before the tween ends, so the callback holds references that it
    // tests again instead of raw pointers.
    Engine::Ref<Car> absorbed(&car);
    Engine::Ref<PlayerCar> self(this);
    Engine::Tween::LocalMove(car.transform(), Engine::Vector3(0.0f), mergeTime).OnComplete([absorbed, self] {
        Car* c = absorbed.Get();
        PlayerCar* player = self.Get();
        if (!c || !player) return;
        // The field takes the car back into its pool; with no field it is just deactivated.
        if (RoadGameField* field = player->myGameField.Get()) {
            field->PutCarsInPool(*c);
        } else {
            c->gameObject()->SetActive(false);
        }
        // Refreshes the merge count once the car has arrived, mergeTime after it was counted.
        player->SpeedometerMerge();
    });
    Sound::Play(mergePopSetting, &transform(), {}, 0.0f);
    HapticFeedback::Instance().Trigger(HapticTypes::LightImpact);
    return true;
}

// Returns true when there is no higher level to go to and false after a level-up. MergeWithCar and
// CollectBooster both ignore the result.
bool PlayerCar::LevelUp() {
    const std::vector<CarMergeParams>* m = MergeTable();
    if (!m || CarIndex + 1 >= static_cast<int32_t>(m->size())) return true;
    ShowFace(TrollEmotion::BigSmile, 3, 2.0f);
    CarIndex += 1;
    ShowInfo("Upgrade", Engine::Color(0.0f, 1.0f, 0.0f, 1.0f));
    if (Engine::ParticleSystem* effect = mergeEffect.Get()) effect->Play();
    // Comes after CarIndex moves and before UpdateVisualModelAndSpeed, which sends the merge index
    // to the speedometer together with the new row's goal.
    SetCurrentMergeIndex(0);
    UpdateVisualModelAndSpeed();
    if (Speedometer* speedometer = Speedometer::Instance()) speedometer->SetCarLevel(CarIndex);
    HapticFeedback::Instance().Trigger(HapticTypes::Success);
    // Raised last, so listeners find the new level, speed and looks already in place.
    RaiseOne(Constants::PLAYER_LEVEL_UP, CarIndex);
    return false;
}

void PlayerCar::OnCurrentMergeIndexChange(int32_t value) {
    RaiseOne(Constants::PLAYER_CURRENT_MERGE_INDEX_CHANGE, value);
}

// --- Crashes ---

void PlayerCar::OnCrashCar(Car&, const Engine::Collision&) {}

bool PlayerCar::CrashWith(Car& car, const Engine::Collision& contact) {
    // Read before the base call, which may change the state, so that hits taken after leaving the
    // road are not counted as crashes or police catches.
    const bool onRoad = state == UnitState::Default;
    const bool crashed = Car::CrashWith(car, contact);
    if (crashed && onRoad) {
        if (car.type == CarType::Police) {
            runCounts.policeCatches += 1;
        } else {
            runCounts.crashes += 1;
        }
    }
    // Depends on isAlive and not on crashed: a car still alive after the base call is brought to a
    // standstill. The 15 seconds add up, so two hits in quick succession leave close to 30, which
    // Update counts down on the road.
    if (isAlive) {
        shameTimeOut += 15.0f;
        if (Engine::Rigidbody* body = rigidbody.Get()) {
            body->SetVelocity(Engine::Vector3(0.0f));
            body->SetAngularVelocity(Engine::Vector3(0.0f));
        }
        SpeedometerMerge();
    }
    return crashed;
}

void PlayerCar::PlayCrashSound(Engine::Transform* at) {
    // Without a contact transform the sound plays at the car's own position.
    Sound::Play(crashSoundSetting, at ? at->Position() : transform().Position());
}

// --- Contacts and boosters ---

void PlayerCar::CheckBooster(Engine::GameObject& other) {
    // Collisions and triggers both end up here, so the cheap tag test comes before the component
    // lookup. A booster reached by both routes is collected once, because CollectBooster clears
    // its isAlive.
    if (!other.CompareTag(BOOSTER_TAG)) return;
    Booster* booster = other.GetComponent<Booster>();
    if (!booster) {
        Core::Loggers::Debug::LogError("Booster == null");
        return;
    }
    CollectBooster(*booster);
}

void PlayerCar::OnCollisionEnter(const Engine::Collision& collision) {
    Engine::GameObject* other = collision.gameObject();
    if (other) {
        // Touching anything except the springboard ends the flight, so contact with the ramp
        // itself does not. This runs before the base handler, which therefore sees the car already
        // landed.
        if (state == UnitState::FreeWinImpulseFly && !other->CompareTag("Springboard")) OnWinEndFly();
        CheckBooster(*other);
    }
    Car::OnCollisionEnter(collision);
}

void PlayerCar::OnTriggerEnter(Engine::Collider& other) {
    Car::OnTriggerEnter(other);
    CheckBooster(*other.gameObject());
}

void PlayerCar::CollectBooster(Booster& booster) {
    if (!booster.isAlive) return;
    booster.isAlive = false;
    if (boosterTimeOut) {
        StopCoroutine(boosterTimeOut);
        boosterTimeOut = {};
#ifdef PLAYER_HAS_HUD
        if (AnimatedSlider* slider = BoosterSlider()) slider->gameObject()->SetActive(false);
#endif
        activeBooster = BoosterType::None;
    }
    activeBooster = booster.type;

    // The undo is kept by this car only (its timer and stopBoosterAction) and so never outlives
    // it: it holds the car itself, which keeps it small enough for std::function to hold in place.
    std::function<void()> undo;
    // Stays false for CarLevelUp, which takes effect at once and needs neither timer nor undo.
    bool timed = false;
    switch (booster.type) {
        case BoosterType::Immortality:
            if (Engine::GameObject* test = testBoosterCar.Get()) test->SetActive(true);
            if (Engine::GameObject* model = modelContainer.Get()) model->SetActive(false);
            ShowFace(TrollEmotion::Cool, 0, 2.0f);
            undo = [this] {
                if (Engine::GameObject* model = modelContainer.Get()) model->SetActive(true);
                if (Engine::GameObject* test = testBoosterCar.Get()) test->SetActive(false);
            };
            timed = true;
            break;
        case BoosterType::DoubleCollect:
            ShowFace(TrollEmotion::Cool, 0, 2.0f);
            // Nothing needs restoring here: the effect lies in activeBooster, which MergeWithCar
            // reads and StopBooster clears.
            undo = [] {};
            timed = true;
            break;
        case BoosterType::CarLevelUp:
            LevelUp();
            break;
        case BoosterType::GoldCar:
            ShowFace(TrollEmotion::Love, 0, 2.0f);
            if (RoadGameField* field = myGameField.Get()) field->SetAllCarsMaterial(ColorType::Gold);
            // The field is looked up again when the undo runs, since it may be gone by then.
            undo = [this] {
                if (RoadGameField* field = myGameField.Get()) field->SetAllCarsMaterial(ColorType::Native);
            };
            timed = true;
            break;
        case BoosterType::Shield:
            if (Engine::GameObject* bubble = shield.Get()) bubble->SetActive(true);
            undo = [this] {
                if (Engine::GameObject* bubble = shield.Get()) bubble->SetActive(false);
            };
            timed = true;
            break;
        case BoosterType::None:
            break;
        default:
            Core::Loggers::Debug::LogError("PlayerCar: booster \"" + booster.gameObject()->Name() + "\" has unknown type " +
                                           std::to_string(static_cast<int32_t>(booster.type)) +
                                           "; use Immortality, DoubleCollect, CarLevelUp, GoldCar or Shield");
            activeBooster = BoosterType::None;
            break;
    }
    // The timer takes its own copies of the duration and caption, so it does not depend on the
    // booster, which starts to shrink away on the next line.
    if (timed) boosterTimeOut = StartCoroutine(BoosterTimer(booster.timeAction, booster.caption, std::move(undo)));
    booster.DestroyByScale(0.5f);
    Sound::Play(boosterCollectSetting, &transform(), {}, 0.0f);
    HapticFeedback::Instance().Trigger(HapticTypes::LightImpact);
}

// The parameters are values because the routine resumes long after CollectBooster has returned; a
// reference to that method's local undo would dangle by then.
Engine::Coroutine PlayerCar::BoosterTimer(float timeAction, std::string caption, std::function<void()> undo) {
    // This second copy lets OnFinish undo the booster before its time is up.
    stopBoosterAction = undo;
#ifdef PLAYER_HAS_HUD
    if (AnimatedSlider* slider = BoosterSlider()) {
        slider->gameObject()->SetActive(true);
        slider->SetLabel(caption);
    }
#endif
    (void)caption;
    // The end time and total length are kept as members because Update works out the slider's fill
    // from them.
    timeBoosterEnd = Engine::Time::GameTime() + timeAction;
    totalBoosterTime = timeAction;
    co_await Engine::WaitForSeconds(timeAction);
    // The timer ends here: StopBooster must not stop this very routine while it runs.
    boosterTimeOut = {};
    StopBooster(undo);
}

void PlayerCar::StopBooster(const std::function<void()>& action) {
    if (boosterTimeOut) StopCoroutine(boosterTimeOut);
#ifdef PLAYER_HAS_HUD
    if (AnimatedSlider* slider = BoosterSlider()) slider->gameObject()->SetActive(false);
#endif
    // An empty std::function tests false here; calling one would throw std::bad_function_call.
    if (action) action();
    boosterTimeOut = {};
    activeBooster = BoosterType::None;
}

// --- Per frame and the end of the run ---

void PlayerCar::Update() {
    Car::Update();
    const float now = Engine::Time::GameTime();
    if (now >= nextTimeDispensing && (state == UnitState::Default || state == UnitState::FreeWinImpulseFly)) {
        // The next payout is timed from this frame, not from the missed due time: due at 10.0 and
        // paid at 10.02 with a period of 1 second, the next falls at 11.02. A long frame therefore
        // brings one payout, not a burst.
        nextTimeDispensing = now + coinDispensingFrequency;
        // coinsCache is this run's total for the result screen, while the manager holds the
        // player's whole balance, so both grow by the same amount.
        coinsCache += coinsValue;
        if (GameManager* manager = GameManager::Instance()) manager->SetCoinsCount(manager->CoinsCount() + coinsValue);
#ifdef PLAYER_HAS_COINS_LABEL
        // Without a label of its own the car uses the HUD's floating one.
        if (CoinsLabel* label = coinsLabel ? coinsLabel.Get() : CoinsLabel::Instance()) label->ShowCoins(coinsValue);
#endif
        SendFlyingCoin();
    }
    if (state != UnitState::Default) {
        // ResultRoutine sets Dying, and this return then keeps EndRun from being started again
        // while the result is pending.
        if (state == UnitState::Dying) return;
        const Engine::Rigidbody* body = rigidbody.Get();
        // Off the road the run is over once a body under gravity has gone to sleep, which physics
        // does when it comes to rest.
        if (body && body->UseGravity() && body->IsSleeping()) EndRun();
        return;
    }
    // Clamped so the last step cannot go negative: 0.01 left with a frame of 0.016 gives 0.
    if (shameTimeOut > 0.0f) shameTimeOut = std::max(0.0f, shameTimeOut - Engine::Time::DeltaTime());
#ifdef PLAYER_HAS_HUD
    if (AnimatedSlider* slider = BoosterSlider(); slider && slider->gameObject()->ActiveSelf() && totalBoosterTime > 0.0f) {
        // Passes the share of time left: 4 seconds remaining of a 10-second booster gives 0.4.
        slider->SetBinaryValue((timeBoosterEnd - now) / totalBoosterTime, true);
    }
#endif
}

void PlayerCar::PrepareFlyingCoins() {
    Engine::GameObject* prefab = flyingCoinPrefab.Get();
    if (!prefab) return;
    // The coins the payout sends are made as the car starts, before the run, enough for the
    // busiest payout (a gold car's), so a run never makes one; the pool tops itself up if low.
    Pool<Coin>* pool = PoolManager::GetPool<Coin>();
    // A pool left from an earlier level holds that level's coins, gone with its scene.
    if (pool) pool->ClearPool();
    if (!pool) pool = PoolManager::CreateNewPool<Coin>(prefab, 8, nullptr, nullptr, 0);
    if (pool) pool->PreGenerateObjectsImmediately(kFlyingCoinsAtLoad, true);
    // They fly in the camera's space, as its children.
    if (Engine::Camera* view = Engine::Camera::Main()) view->transform().ReserveChildren(kFlyingCoinsAtLoad + 8);
}

void PlayerCar::SendFlyingCoin() {
    Engine::GameObject* prefab = flyingCoinPrefab.Get();
    Engine::Camera* view = Engine::Camera::Main();
    GameManager* manager = GameManager::Instance();
    // If any of these is missing only the visual is skipped, since Update has already added the
    // coins.
    if (!prefab || !view || !manager) return;
    Engine::Transform& eye = view->transform();
    // The coins fly in the camera's space, toward a point under the HUD's coin counter (top right).
    if (!manager->InventoryTransform) {
        // Made on the first payout and kept in the manager, so later coins reuse it. As a child of
        // the camera it holds its place on screen.
        Engine::GameObject* target = GetWorld().CreateGameObject("CoinTarget", &eye);
        target->transform().SetLocalPosition(flyingCoinTarget);
        manager->InventoryTransform = target;
    }
    // Covers the case where no coin pool exists yet.
    if (!PoolManager::GetPool<Coin>()) PrepareFlyingCoins();
    Coin* coin = PoolManager::Take<Coin>();
    if (!coin) return;
    coin->transform().SetParent(&eye, false);
    // The world position is set after parenting, so the coin starts 1.6 units above the car even
    // though it then moves in the camera's space.
    coin->transform().SetPosition(transform().Position() + Engine::Vector3(0.0f, 1.6f, 0.0f));
    // A reused coin starts at full size whatever its last flight left behind.
    coin->transform().SetLocalScale(Engine::Vector3(1.0f));
    // The payout has counted already: the coin only shows it.
    coin->nominal = 0;
    coin->flyTime = 0.8f;
    // Activated last, once parent, position, value and flight time are all set.
    coin->Activate(nullptr);
}

void PlayerCar::EndRun() {
    StorageData::PlayerInfo* profile = InternalMember::playerInfo.get();
    if (profile) {
        if (GameManager* manager = GameManager::Instance()) profile->coinsCount = manager->CoinsCount();
        // Advances for won and lost runs alike, and before the save so that the new level is
        // stored with the coins. From level 7 the profile moves to 8, and the delayed analytics
        // call subtracts one to report 7.
        profile->currentLevel += 1;
        InternalMember::SavePlayerInfo();
    }
    // Runs without a profile too, so the result is still raised; only the saving and the level
    // analytics depend on one.
    StartCoroutine(ResultRoutine(0.1f));
    if (profile) PublisherAnalytics::PlayerLevel(profile->currentLevel);
}

Engine::Coroutine PlayerCar::ResultRoutine(float delay) {
    // Set before the wait, so that Update stays out of the way during the delay.
    state = UnitState::Dying;
    co_await Engine::WaitForSeconds(delay);
    try {
        SendWinLoseAnalyticsInfo();
    } catch (const std::exception& error) {
        Core::Loggers::Debug::LogError(std::string("PlayerCar [SendWinLoseAnalyticsInfo] ") + error.what());
        // The error is logged and passed on, so after a failure the run is not marked finished and
        // no result event is raised.
        throw;
    }
    runCounts.finished = true;
#ifdef PLAYER_HAS_RESULT_CONTAINER
    LevelResultDataContainer container;
    container.collectedCoins = coinsCache;
    // A won run says so: the win panel shows the run's coins only for a container marked as won.
    container.isWin = isWinFly;
    container.isOpenNextLevel = isWinFly;
    Raise(isWinFly ? Constants::WIN_LEVEL : Constants::LOSE_LEVEL, {Utilities::GameEventArg::Record(container)});
#else
    // In builds without the result container, listeners receive the bare coin total in place of a
    // record.
    Raise(isWinFly ? Constants::WIN_LEVEL : Constants::LOSE_LEVEL, {coinsCache});
#endif
}

void PlayerCar::SendWinLoseAnalyticsInfo() {
    StorageData::PlayerInfo* profile = InternalMember::playerInfo.get();
    if (!profile) return;
    // The level counter has already advanced: the level just played is one below it.
    if (isWinFly) {
        PublisherAnalytics::LevelComplete(profile->currentLevel - 1, profile->AttemptNumPassLevel,
                                          static_cast<int32_t>(RoadGameField::cacheFlyDist));
        // Cleared after the report that needs it, and on a win alone; a loss leaves the attempt
        // number standing.
        profile->AttemptNumPassLevel = 0;
    } else {
        PublisherAnalytics::LevelFail(profile->currentLevel - 1, profile->AttemptNumPassLevel);
    }
}

// --- Leaving the road, finish and flight ---

void PlayerCar::SetOutOfRoad(bool isWin) {
    // Only the first departure decides the result: a contact in the air after the jump is no loss.
    if (state == UnitState::Default) isWinFly = isWin;
    // Lets the body tumble once it has left the road.
    if (Engine::Rigidbody* body = rigidbody.Get()) body->SetFreezeRotation(false);
    // Stays below the isWinFly line, which has to see the state as it was before the base call can
    // change it.
    Car::SetOutOfRoad(isWin);
    if (policeRadioCoroutine) StopCoroutine(policeRadioCoroutine);
    policeRadioCoroutine = {};
    if (!isWin) {
        // After a loss the engine falls silent; on a winning jump it keeps running.
        if (Engine::AudioSource* engine = engineSoundSource.Get()) engine->Stop();
    }
    StopBooster();
}

void PlayerCar::OnFinish() {
    // Ends the booster's effect at the finish line and clears the action so it is not repeated
    // from here. The timer keeps its own copy, so an undo can run twice, and any new one has to
    // tolerate that.
    if (stopBoosterAction) {
        stopBoosterAction();
        stopBoosterAction = nullptr;
    }
    if (MergeIndicator* indicator = mergeIndicator.Get()) indicator->gameObject()->SetActive(false);
    Car::OnFinish();
}

void PlayerCar::OnSpringboard() { Sound::Play(finishSetting, &transform(), {}, 0.0f); }

void PlayerCar::OnWinStartFly() {
    Car::OnWinStartFly();
    // Five payouts a second during the flight. Update applies the shorter period after the payout
    // already scheduled, so the faster pace can start up to a second late.
    coinDispensingFrequency = 0.2f;
}

void PlayerCar::OnWinEndFly() {
    Car::OnWinEndFly();
    Sound::Play(crashSoundSetting);
    // Set after the base call so that it has the last word. Stunned is not a paying state, so
    // payouts stop here and Update waits for the body to rest.
    state = UnitState::Stunned;
}

// --- Police radio ---

void PlayerCar::StartPoliceRadio(bool on) {
    // A repeated request changes nothing, so a second routine is not started beside a running one.
    if (on == policeRadio) return;
    policeRadio = on;
    if (on) {
        policeRadioCoroutine = StartCoroutine(PoliceRadioRoutine());
        return;
    }
    if (policeRadioCoroutine) StopCoroutine(policeRadioCoroutine);
    // Stopping the routine prevents the next message; the one now playing has to be stopped
    // separately.
    if (Sound* radio = policeRadioS.Get()) radio->Stop();
    policeRadioS.Reset();
    policeRadioCoroutine = {};
}

Engine::Coroutine PlayerCar::PoliceRadioRoutine() {
    while (true) {
        // Checked once per round, so a deactivated car stops asking for new messages.
        if (!gameObject()->ActiveInHierarchy()) co_return;
        policeRadioS = Sound::Play(policeSoundSetting);
        // The random pause is measured from the start of one message to the start of the next, not
        // from its end.
        co_await Engine::WaitForSeconds(Engine::Random::Range(15.0f, 30.0f));
    }
}

void PlayerCar::OnPoliceCarStartPursuit(Utilities::GameEvent&) {
    // The policeRadio test lets several pursuing cars share one radio.
    if (isAlive && !policeRadio) StartPoliceRadio(true);
}

void PlayerCar::OnPoOnPoliceCrashliceCrash(Utilities::GameEvent&) {
    // One police crash silences the radio however many cars are in pursuit; the next pursuit event
    // turns it on again.
    if (policeRadio) StartPoliceRadio(false);
}

void PlayerCar::Reflect(Engine::FieldVisitor& v) {
    Car::Reflect(v);
    v("mergeParts", mergeParts);
#ifdef PLAYER_HAS_COINS_LABEL
    // Visited only in builds that have the label's header, so the set of fields can differ between
    // builds.
    v("coinsLabel", coinsLabel);
#endif
    v("testBoosterCar", testBoosterCar);
    v("mergeEffect", mergeEffect);
    v("shield", shield);
    v("crashSound", crashSound);
    v("boosterCollectSound", boosterCollectSound);
    v("policeRadioSound", policeRadioSound);
    v("finishSound", finishSound);
    v("mergePopSound", mergePopSound);
    v("engineTiming", engineTiming);
    v("enginePitch", enginePitch);
    v("mergeIndicator", mergeIndicator);
    v("coinsValue", coinsValue);
    v("coinDispensingFrequency", coinDispensingFrequency);
    v("startEngineTiming", startEngineTiming);
    v("flyingCoinPrefab", flyingCoinPrefab);
    v("flyingCoinTarget", flyingCoinTarget);
}
