/*
 * Drives a car along the road's path, lets it follow and overtake others, and decides what a crash
 * costs it. ReInit brings a car into its starting state; from then on FixedUpdate moves it and
 * Update handles following, faces and engine pitch, both only while state is Default. Observer
 * volumes supply forwardCar, which sets the speed and may start a lane change that Turning then
 * carries out step by step. A collision goes through CrashWith, which may end in SetOutOfRoad;
 * that hands the car to its fly controller until the next ReInit.
 */
#include "road/Car.h"

#include <cmath>

#include "core/GameManager.h"
#include "data/LevelSettings.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/math/Random.h"
#include "engine/time/Time.h"
#include "engine/scene/World.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "events/Constants.h"
#include "events/EventManager.h"
#include "loggers/Debug.h"
#include "road/CarFlyController.h"
#include "road/ObserverTrigger.h"
#include "road/RoadGameField.h"
#include "road/Roadway.h"
#include "road/Speedometer.h"
#include "road/TrollFace.h"
#include "services/HapticFeedback.h"
#include "ui/InfoLabel.h"
#include "ui/UiManager.h"

ENGINE_REGISTER_COMPONENT(Car);

using Utilities::Constants;
using Utilities::EventManager;
using Utilities::GameEvent;
using Utilities::GameEventHandler;

// Gives null both when no player object is set and when that object has no Car on it.
Car* GameManager::Player() const {
    Engine::GameObject* object = player.Get();
    return object ? object->GetComponent<Car>() : nullptr;
}

namespace {

// Horizontal (x, z) squared distance.
float FlatDistanceSquared(const Engine::Vector3& a, const Engine::Vector3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

void Raise(std::string_view name, Utilities::GameEventObjects objects) {
    if (EventManager* bus = EventManager::Instance()) bus->TriggerEvent(name, std::move(objects));
}

// A one-value payload, stored in place: raised every frame (speed tweens) it allocates nothing.
void RaiseOne(std::string_view name, const Utilities::GameEventArg& value) {
    if (EventManager* bus = EventManager::Instance()) bus->TriggerEventWith(name, value);
}

}  // namespace

// --- Static ---

Car* Car::CreateCar(const Car& prefab) {
    Engine::World& world = prefab.GetWorld();
    // Without a manager, field or container the parent stays null and the copy is still made.
    Engine::Transform* parent = nullptr;
    if (GameManager* manager = GameManager::Instance()) {
        if (GameField* field = manager->CurrentGameField.Get()) {
            if (Engine::GameObject* container = field->unitContainer.Get()) parent = &container->transform();
        }
    }
    Engine::GameObject* copy = world.Instantiate(*prefab.gameObject(), parent);
    Car* car = copy ? copy->GetComponent<Car>() : nullptr;
    if (!car) {
        Core::Loggers::Debug::LogError("Car [CreateCar] template \"" + prefab.gameObject()->Name() +
                                       "\" gave no Car; give the template's root a Car component");
    }
    return car;
}

Car* Car::PlayerCarOrNull() {
    GameManager* manager = GameManager::Instance();
    return manager ? manager->Player() : nullptr;
}

// The test is by identity against the manager's current player, so without a manager no car counts
// as the player's.
bool Car::IsPlayerCar() const { return PlayerCarOrNull() == this; }

// --- Properties ---

void Car::SetCurrentMergeIndex(int32_t value) {
    if (currentMergeIndex == value) return;
    currentMergeIndex = value;
    OnCurrentMergeIndexChange(value);
}

bool Car::IsGold() const {
    Engine::GameObject* gold = goldCar.Get();
    return gold && gold->ActiveSelf();
}

// Null means there is no field or CarIndex lies outside the level's merge table, so callers must
// check before reading.
const CarMergeParams* Car::GetCurrentMergeParams() const {
    const RoadGameField* field = myGameField.Get();
    if (!field) return nullptr;
    const auto& merges = field->LevelRecord().mergeSettings;
    if (CarIndex < 0 || CarIndex >= static_cast<int32_t>(merges.size())) return nullptr;
    return &merges[static_cast<size_t>(CarIndex)];
}

// --- Speed ---

void Car::SetSpeedMove(float value) {
    if (value == speedMove) return;
    speedMove = value;
    // Distance covered in one fixed step, worked out here so that UpdateMoveOnRoad only has to add
    // it. At speed 12 and a step of 0.02 s it is 0.24. Writing speedMove directly would leave this
    // value, the speedometer and the event behind.
    bitSpeedMove = Engine::Time::FixedDeltaTime() * value;
    if (IsPlayerCar()) {
        if (Speedometer* speedometer = Speedometer::Instance()) speedometer->SetSpeed(value);
        RaiseOne("OnPlayerChangeSpeed", value);
    }
}

// --- Creation and set-up ---

void Car::OnValidate() {
    // Only empty references are filled in, so those set in the data stay. Awake calls this as
    // well, before it looks for the remaining parts.
    if (!rigidbody) rigidbody = gameObject()->GetComponent<Engine::Rigidbody>();
    if (!carFlyController) carFlyController = gameObject()->GetComponent<CarFlyController>();
    if (!modelContainer && animatorManager) modelContainer = animatorManager->gameObject();
}

void Car::Awake() {
    OnValidate();
    if (!engineSoundSource) engineSoundSource = gameObject()->GetComponentInChildren<Engine::AudioSource>(true);
    if (!trollFace) trollFace = gameObject()->GetComponentInChildren<TrollFace>(true);
    if (ObserverTrigger* observer = forwardObserver.Get()) observer->user = this;
}

void Car::Start() { ReInit(); }

// Start calls this, and it also readies a car that has left the road. The order matters: the field
// comes before the road taken from it, the nominal speed before SetSpeedMove, and isAlive before
// the engine sound, which a dead car does not start.
void Car::ReInit() {
    if (!myGameField) {
        GameManager* manager = GameManager::Instance();
        GameField* field = manager ? manager->CurrentGameField.Get() : nullptr;
        // A car that starts before the field has taken over the manager finds it all the same.
        if (!field) field = GameField::Instance();
        myGameField = dynamic_cast<RoadGameField*>(field);
    }
    if (RoadGameField* field = myGameField.Get()) myRoad = field->road;

    SetOutPosBeforeInit();
    ListenCarOutOfRoad();

    isAlive = true;
    SetEnabled(true);
    soundCounter = 0;
    // CreateCar may have placed the car under the unit container. Detaching it first makes the
    // local scale set next its whole scale.
    if (transform().Parent()) transform().SetParent(nullptr, true);
    transform().SetLocalScale({1.0f, 1.0f, 1.0f});

    needTurn = false;
    heals = maxHeals;
    SetActiveCrashObjects(false);
    turnAngle = 0.0f;
    state = UnitState::Default;

    if (Engine::Animator* animator = animatorManager.Get(); animator && animator->GetInteger("Emotion") != 0) {
        animator->SetInteger("Emotion", 0);
    }

    if (CarFlyController* fly = carFlyController.Get()) fly->ReInit();
    if (Engine::Collider* trigger = activateTrigger.Get()) trigger->SetEnabled(true);
    cacheCarCollision.Reset();
    EnableCheckersAndObserver(true);
    // The player's car remembers the last car it hit and ignores further contact with it.
    // Forgetting this one lets a reused car be hit again.
    if (Car* playerCar = PlayerCarOrNull(); playerCar && playerCar != this && playerCar->cacheCarCollision == this) {
        playerCar->cacheCarCollision.Reset();
    }

    InitLayer();

    InitNativeSpeed();
    SetSpeedMove(nominalSpeed);
    nativeSpeed = nominalSpeed;

    HideFaceImmediately();
    // The random delay of up to 17 s keeps cars that start together from showing their first faces
    // together.
    nextTimeShowDefaultFace = Engine::Time::GameTime() + Engine::Random::Range(0.0f, 17.0f);

    Car* playerCar = PlayerCarOrNull();
    // A car set up while the player's gold booster is running turns gold at once, so it matches
    // those already on the road.
    SetMaterial(playerCar && playerCar->activeBooster == BoosterType::GoldCar ? ColorType::Gold : ColorType::Native);

    TurnOnEngineSoundSource();
}

void Car::SetOutPosBeforeInit() {
    // The player's car keeps its place. Others wait far below the scene, and the long way back up
    // makes UpdateMoveOnRoad teleport them on their first step.
    if (IsPlayerCar()) return;
    transform().SetPosition({0.0f, -10000.0f, 0.0f});
}

void Car::InitLayer() { SetLayerRecursive(IsPlayerCar() ? LAYER_PLAYER : LAYER_TRAFFIC); }

void Car::InitNativeSpeed() {
    GameManager* manager = GameManager::Instance();
    if (!manager) {
        nominalSpeed = 12.0f;
        return;
    }
    nominalSpeed = IsPlayerCar() ? manager->playerStartSpeed : manager->botsSpeed;
}

void Car::SetLayerRecursive(int layer) {
    struct Walk {
        static void Apply(Engine::Transform& t, int layer) {
            t.gameObject()->SetLayer(layer);
            for (int i = 0; i < t.ChildCount(); ++i) Apply(*t.GetChild(i), layer);
        }
    };
    Walk::Apply(transform(), layer);
}

void Car::ListenCarOutOfRoad() {
    // ReInit may run many times between disables, and the flag keeps the handler from being added
    // twice. If there is no event bus yet the flag stays false, so the next ReInit tries again.
    if (listeningCarOutOfRoad_) return;
    if (EventManager* bus = EventManager::Instance()) {
        bus->StartListening(Constants::CAR_OUT_OF_ROAD, GameEventHandler::Bind<&Car::OnCarOutOfRoad>(this));
        listeningCarOutOfRoad_ = true;
    }
}

void Car::OnDisable() {
    if (listeningCarOutOfRoad_) {
        if (EventManager* bus = EventManager::Instance()) {
            bus->StopListening(Constants::CAR_OUT_OF_ROAD, GameEventHandler::Bind<&Car::OnCarOutOfRoad>(this));
        }
        listeningCarOutOfRoad_ = false;
    }
    // A coroutine that never reached its end would leave its flag set. OnFinish and
    // UpdateEnginePitch, or the return from an emotion, would then stay blocked after the car is
    // used again.
    pitchRampRunning_ = false;
    emotionReturnPending_ = false;
}

// --- Movement ---

Engine::Vector3 Car::RoadPosition(float distance, float shift, const Engine::Quaternion& rotation) const {
    const Roadway* road = myRoad.Get();
    if (!road) return transform().Position();
    const Engine::Vector3 point = road->Path().PointAtDistance(distance, endOfPathInstruction);
    // The shift runs along the right axis of the given rotation, so positive values lie to the
    // right of the path. Without a road the car's present position is returned.
    return point + (rotation * Engine::Right()) * shift;
}

Engine::Quaternion Car::RoadRotation(float distance, float yaw) const {
    const Roadway* road = myRoad.Get();
    if (!road) return transform().Rotation();
    return RoadRotation(road->Path().FrameAtDistance(distance, endOfPathInstruction), yaw);
}

Engine::Quaternion Car::RoadRotation(const Engine::SplinePath::Frame& frame, float yaw) const {
    const Engine::Vector3 euler = Engine::EulerAngles(Engine::LookRotation(frame.direction, frame.normal));
    // angle90 is a fixed correction added to the path's heading, and yaw then turns the car about
    // the vertical on top of it.
    return Engine::Euler(euler + angle90 + Engine::Vector3(0.0f, yaw, 0.0f));
}

void Car::FixedUpdate() {
    if (state == UnitState::Default) UpdateMoveOnRoad();
}

void Car::UpdateMoveOnRoad() {
    distanceOnRoad += bitSpeedMove;
    Engine::Vector3 position;
    if (const Roadway* road = myRoad.Get()) {
        // One look-up of the road gives the place (shifted sideways along the last heading) and
        // the new heading.
        const Engine::SplinePath::Frame frame = road->Path().FrameAtDistance(distanceOnRoad, endOfPathInstruction);
        position = frame.point + (roadRotation_ * Engine::Right()) * rightShift;
        roadRotation_ = RoadRotation(frame, turnAngle);
    } else {
        position = transform().Position();
        roadRotation_ = transform().Rotation();
    }
    Engine::Rigidbody* body = rigidbody.Get();
    // A car placed far away (pooled, or parked out of sight before the spawner placed it) is
    // teleported rather than driven there, so its body does not sweep through the scene.
    const bool far = Engine::Distance(position, transform().Position()) > 20.0f;
    // MovePosition and MoveRotation are used only with an active body. In the other cases the
    // transform is set directly, so the car still gets to its place.
    if (body && body->IsActiveAndEnabled() && !far) {
        body->MovePosition(position);
        body->MoveRotation(roadRotation_);
    } else {
        transform().SetPositionAndRotation(position, roadRotation_);
    }
    // Turning comes last, so the shift and yaw it works out take effect in the next fixed step.
    Turning();
}

void Car::Turning() {
    if (!turning) return;
    // turnTime runs from 0 to 1, which makes turnSpeedCoef the inverse of the turn's length: a
    // value of 2 gives half a second.
    turnTime += Engine::Time::FixedDeltaTime() * turnSpeedCoef;
    if (turnTime >= 1.0f) {
        turning = false;
        turnTime = 1.0f;
        // The last step sets the exact target rather than the curve's value, so no error builds up
        // over many lane changes. Clearing the yaw straightens the car in the next step.
        rightShift = oldRightShift + totalRightShiftDiff;
        turnAngle = 0.0f;
        return;
    }
    GameManager* manager = GameManager::Instance();
    // With no manager or an empty curve, the car crosses at an even rate.
    const float a = manager && !manager->turnCurve.Empty() ? manager->turnCurve.Evaluate(turnTime) : turnTime;
    turnProgress = a;
    prevRightShift = rightShift;
    rightShift = oldRightShift + a * totalRightShiftDiff;
    // The yaw follows the sideways distance covered in this step, so the car points into the lane
    // change most where the curve is steepest. With a coefficient of 10, a step of 0.1 gives a yaw
    // of 1, and moving left gives a negative one.
    turnAngle = turnRotateCoef * (rightShift - prevRightShift);
}

// Lanes run from 0 on the left to lanes - 1. With three lanes, a car in lane 2 cannot turn right
// and one in lane 0 cannot turn left; both get false and nothing changes. On success
// currentRoadLine names the new lane at once, while the car is still crossing.
bool Car::Turn(bool right) {
    const Roadway* road = myRoad.Get();
    const int32_t lanes = road ? static_cast<int32_t>(road->linesPos.size()) : 0;
    if (right) {
        if (currentRoadLine >= lanes - 1) return false;
        ++currentRoadLine;
    } else {
        if (currentRoadLine < 1) return false;
        --currentRoadLine;
    }
    MoveRightCar(false);
    return true;
}

void Car::MoveRightCar(bool immediately) {
    const Roadway* road = myRoad.Get();
    const float target = road ? road->LinePos(currentRoadLine) : 0.0f;
    if (immediately) {
        rightShift = target;
        return;
    }
    turnTime = 0.0f;
    turning = true;
    // The turn starts from where the car is, not from a lane's centre, so a new turn during an old
    // one makes no jump. At shift 1 with a target of 3, the distance to cover is 2.
    oldRightShift = rightShift;
    totalRightShiftDiff = target - rightShift;
}

// --- Following and overtaking ---

void Car::Update() {
    if (state != UnitState::Default) return;
    UpdateTrollFaceDefaultView();
    if (forwardCar) OnForwardCar();
    UpdateEnginePitch();
}

void Car::OnObserverSpotted(Engine::Transform& target) {
    // A newly spotted car replaces the one followed so far. The car itself and objects without a
    // Car are passed over.
    if (Car* car = target.gameObject()->GetComponent<Car>(); car && car != this) forwardCar = car;
}

void Car::OnObserverLost(Engine::Transform&) {
    // The target is not compared with forwardCar: losing any target ends the following and
    // restores the nominal speed.
    forwardCar.Reset();
    SetSpeedMove(nominalSpeed);
    needTurn = false;
}

void Car::OnForwardCar() {
    Car* ahead = forwardCar.Get();
    if (!ahead) return;
    // With a nominal speed of 12, a car ahead doing 12 or more is no hindrance. One doing 10 holds
    // this car at 10 and makes it look for a way past. This runs each frame, and SetSpeedMove
    // returns early while the speed stays the same.
    if (nominalSpeed <= ahead->speedMove) {
        SetSpeedMove(nominalSpeed);
        return;
    }
    SetSpeedMove(ahead->speedMove);
    EnableSideChecker();
    TryTurn();
}

bool Car::SelectSideIfForwardCar() { return Engine::Random::Range(0, 2) == 1; }

bool Car::TryTurn() { return TryTurn(SelectSideIfForwardCar(), true); }

bool Car::TryTurn(bool right, bool inOtherSideIfBlocked) {
    const float now = Engine::Time::GameTime();
    if (now < nextTryTurn) return false;
    // The wait is set before the outcome is known, so a blocked attempt also has to wait
    // maxFrequencyTimeForTurn before the next.
    nextTryTurn = now + maxFrequencyTimeForTurn;
    const ObserverTrigger* first = right ? rightChecker.Get() : leftChecker.Get();
    const ObserverTrigger* second = right ? leftChecker.Get() : rightChecker.Get();
    // A side without a checker counts as free. Turn must stay behind the count test, because
    // calling it already changes the lane.
    if ((!first || first->Count() == 0) && Turn(right)) return true;
    if (inOtherSideIfBlocked && (!second || second->Count() == 0) && Turn(!right)) return true;
    return false;
}

void Car::EnableCheckersAndObserver(bool val) {
    if (ObserverTrigger* left = leftChecker.Get()) left->SetEnabled(val);
    if (ObserverTrigger* right = rightChecker.Get()) right->SetEnabled(val);
    // Off the road the forward volume sees nothing either, so a flying car neither follows
    // anyone nor takes what passes its volumes for a landing.
    if (ObserverTrigger* forward = forwardObserver.Get()) forward->SetEnabled(val);
    // Without this, a reference to the car ahead would outlast the volume that can report it lost.
    if (!val) forwardCar.Reset();
}

void Car::EnableSideChecker() {
    if (!isAlive) return;
    // This switches on the checkers' objects, whereas EnableCheckersAndObserver switches only the
    // components. A checker needs both to work.
    if (ObserverTrigger* left = leftChecker.Get()) left->gameObject()->SetActive(true);
    if (ObserverTrigger* right = rightChecker.Get()) right->gameObject()->SetActive(true);
}

// --- Faces ---

void Car::ShowFace(TrollEmotion emotion, int32_t priority, float seconds) {
    if (TrollFace* face = trollFace.Get()) face->ShowEmotion(emotion, priority, seconds);
}

bool Car::FaceShowsNothing() const {
    const TrollFace* face = trollFace.Get();
    return !face || face->currentEmotion == TrollEmotion::None;
}

void Car::HideFaceImmediately() {
    if (TrollFace* face = trollFace.Get()) face->HideImmediately();
}

void Car::UpdateTrollFaceDefaultView() {
    if (!trollFace) return;  // no face on this car: nothing to pick
    const float now = Engine::Time::GameTime();
    if (!FaceShowsNothing() || now < nextTimeShowDefaultFace) return;
    Car* playerCar = PlayerCarOrNull();
    const bool playerShamed = playerCar && playerCar->ShameTimeLeft() > 0.0f;
    // While the player's shame lasts, cars within 12 units react to it with priority 2. Farther
    // ones pick from their own list with priority 0.
    if (playerShamed && playerCar && FlatDistanceSquared(playerCar->transform().Position(), transform().Position()) < 144.0f) {
        ShowFace(Engine::Random::Range(0, 2) == 0 ? TrollEmotion::Shy : TrollEmotion::HeavySmile, 2, 2.0f);
    } else if (!defaultEmotions.empty()) {
        const int32_t pick = Engine::Random::Range(0, static_cast<int32_t>(defaultEmotions.size()));
        ShowFace(defaultEmotions[static_cast<size_t>(pick)], 0, 2.0f);
    }
    // The next pick is timed from this one, 4 to 7 s later, even if the list was empty and nothing
    // was shown.
    nextTimeShowDefaultFace = now + Engine::Random::Range(4.0f, 7.0f);
}

void Car::OnCarOutOfRoad(GameEvent& event) {
    Car* car = event.At(0).Object<Car>();
    // The car that left, the player's car as the one leaving, and inactive cars bring no reaction.
    if (!car || car == this || car == PlayerCarOrNull() || !car->gameObject()->ActiveInHierarchy()) return;
    // Within 10 units the car is shocked, with priority 50; farther off it shows fear, with
    // priority 40.
    if (FlatDistanceSquared(car->transform().Position(), transform().Position()) < 100.0f) {
        ShowFace(TrollEmotion::Shocked, 50, 2.0f);
    } else {
        ShowFace(TrollEmotion::Fear, 40, 2.0f);
    }
}

void Car::PlayEmotionTemporarily(int32_t emotion, float seconds) {
    Engine::GameObject* model = modelContainer.Get();
    Engine::Animator* animator = animatorManager.Get();
    if (!model || !model->ActiveInHierarchy() || !animator) return;
    animator->SetInteger("Emotion", emotion);
    // Only one return is pending at a time. If a 3 s emotion is replaced after 2 s, the new one
    // still ends when the first would have, 1 s later.
    if (!emotionReturnPending_) {
        emotionReturnPending_ = true;
        StartCoroutine(ReturnEmotion(seconds));
    }
}

Engine::Coroutine Car::ReturnEmotion(float seconds) {
    co_await Engine::WaitForSeconds(seconds);
    emotionReturnPending_ = false;
    if (Engine::Animator* animator = animatorManager.Get()) animator->SetInteger("Emotion", 0);
}

// --- Collisions ---

void Car::OnCollisionEnter(const Engine::Collision& collision) {
    if (!isAlive) return;
    Engine::GameObject* other = collision.gameObject();
    Car* car = other ? other->GetComponentInParent<Car>() : nullptr;
    if (!car || car == this || !isAlive || cacheCarCollision == car) return;
    // Remembered before the outcome is known, so repeated contact with the same car counts once
    // even if CrashWith turns it down. Hitting a different car replaces the entry.
    cacheCarCollision = car;
    if (CrashWith(*car, collision)) OnCrashCar(*car, collision);
}

void Car::OnCrashCar(Car&, const Engine::Collision&) {
    // CrashWith has already run, so a car it just knocked out is in this state and keeps its
    // engine sound. A car that stays on the road has it stopped.
    if (state == UnitState::FreeImpulseFly) return;
    if (Engine::AudioSource* engine = engineSoundSource.Get()) engine->Stop();
}

bool Car::CheckCrash(Car& withCar) {
    // False only when this car is on the road, the other is the player's, and this one is gold or
    // of the same type: that contact is a merge. Called on the player's own car, the last term is
    // true, as the other car is never the player's.
    return (!IsGold() && type != withCar.type) || state != UnitState::Default || &withCar != PlayerCarOrNull();
}

void Car::OnCurrentMergeIndexChange(int32_t) {}

// Returns true when the crash had an effect, which is what lets OnCrashCar run. The player under
// playerLostLevelOnCrash pays with merges, then with car levels, then with the run; other cars
// lose heals.
bool Car::CrashWith(Car& car, const Engine::Collision&) {
    if (!CheckCrash(car) || Immortality()) return false;
    GameManager* manager = GameManager::Instance();
    const bool player = IsPlayerCar();
    const auto otherMass = [&car] {
        const Engine::Rigidbody* body = car.rigidbody.Get();
        return body ? body->Mass() : 1.0f;
    };

    bool knockOut = false;
    if (player && manager && manager->playerLostLevelOnCrash) {
        // Police end the run at once, whatever merges or levels the player still has.
        if (car.type == CarType::Police) {
            SetOutOfRoad(false);
            return true;
        }
        const RoadGameField* field = myGameField.Get();
        const std::vector<CarMergeParams>* merges = field ? &field->LevelRecord().mergeSettings : nullptr;
        // The row at CarIndex is read below, so a missing or too short table has to stop here.
        if (!merges || merges->empty() || CarIndex >= static_cast<int32_t>(merges->size())) {
            Core::Loggers::Debug::LogError("merge settings not init!");
            return false;
        }
        const bool somethingToLose = currentMergeIndex > 0 || CarIndex > 0;
        // With nothing left to lose, or against an immortal car or one with a mass of 10000 or
        // more, the player goes straight to the knock-out.
        if (somethingToLose && otherMass() < 10000.0f && !car.Immortality()) {
            if (currentMergeIndex >= 1) {
                currentMergeIndex -= 1;
                OnCurrentMergeIndexChange(currentMergeIndex);
                if (Speedometer* speedometer = Speedometer::Instance()) {
                    speedometer->SetCarMerge(currentMergeIndex, (*merges)[static_cast<size_t>(CarIndex)].mergeForNextLevel);
                }
            } else {
                CarIndex -= 1;
                // CarIndex is already lowered, so this reads the row of the level the player drops
                // to and leaves it one merge short of rising again. From level 1 with no merges,
                // and 3 needed at level 0, the player lands at level 0 with 2.
                SetCurrentMergeIndex((*merges)[static_cast<size_t>(CarIndex)].mergeForNextLevel - 1);
                UpdateVisualModelAndSpeed();
            }
            ShowInfo("Crash", Engine::Color(1.0f, 0.6f, 0.0f, 1.0f));
            HapticFeedback::Instance().Trigger(HapticTypes::MediumImpact);
            return true;
        }
        knockOut = true;
    }

    if (!knockOut) {
        if (car.Immortality()) {
            heals = 0.0f;
        } else {
            // The other car's mass decides the damage: 40 costs 0.5. Starting from heals of 1, the
            // first such hit leaves 0.5 and the car drives on, while the second leaves 0 and
            // knocks it out.
            heals = std::max(0.0f, heals - otherMass() / 80.0f);
        }
        if (Speedometer* speedometer = Speedometer::Instance()) speedometer->SetLife(heals);
        if (heals > 0.1f) {
            // Rebuilt from nativeSpeed so that repeated hits do not pile up. With 12, a step of 2
            // and CarIndex 2 it gives 16. The present speed is only ever lowered to it here, not
            // raised.
            nominalSpeed = nativeSpeed + (manager ? manager->speedUpEveryLevel : 2.0f) * static_cast<float>(CarIndex);
            if (speedMove > nominalSpeed) SetSpeedMove(nominalSpeed);
            if (player) HapticFeedback::Instance().Trigger(HapticTypes::MediumImpact);
            return true;
        }
    }

    // Knock-out.
    if (player) {
        HapticFeedback::Instance().Trigger(HapticTypes::HeavyImpact);
        ShowInfo("Wasted", Engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
        const Engine::Rigidbody* own = rigidbody.Get();
        const float ownMass = own ? own->Mass() : 1.0f;
        // Unless the other car is heavier, the player's body carries on forward at driving speed.
        // A heavier car leaves the velocity from the collision as it is.
        if (!(otherMass() > ownMass)) {
            if (Engine::Rigidbody* body = rigidbody.Get()) body->SetVelocity(transform().Forward() * speedMove);
        }
    }
    SetOutOfRoad(false);
    return true;
}

void Car::UpdateVisualModelAndSpeed() {}

// --- Leaving the road ---

void Car::SetOutOfRoad(bool isWin) {
    // Only a car on the road can leave it, so a second call before the next ReInit does nothing.
    if (state != UnitState::Default) return;
    isAlive = false;
    if (moveRightTweener.IsPlaying()) moveRightTweener.Kill();
    const bool player = IsPlayerCar();
    if (isWin) {
        ShowFace(TrollEmotion::BigSmile, 3, 2.0f);
        if (player) {
            if (Engine::GameObject* target = cameraTarget.Get()) target->transform().SetLocalPosition({12.0f, 0.0f, 25.0f});
            Raise(Constants::ON_PLAYER_JUMP, {});
        }
    } else {
        SetActiveCrashObjects(true);
        ShowFace(TrollEmotion::Sad, 80, 2.0f);
        // Raised while state is still Default and before the observers are switched off, so
        // listeners see the car as it was on the road. A win does not raise this event.
        RaiseOne(Constants::CAR_OUT_OF_ROAD, this);
        if (Car* playerCar = PlayerCarOrNull()) playerCar->PlayCrashSound(*this);
    }
    EnableCheckersAndObserver(false);
    SetLayerRecursive(LAYER_OFF_ROAD);
    state = UnitState::FreeImpulseFly;
    if (CarFlyController* fly = carFlyController.Get()) fly->SetEnabled(true);
    if (isWin && player) {
        // The manager hears of the exit before OnSpringboard runs, and by then the state and fly
        // controller are already set for flight.
        if (GameManager* manager = GameManager::Instance()) manager->OnPlayerExitFromLevel();
        OnSpringboard();
        ShowFlightLabel(0.0f);
    }
}

void Car::OnFinish() {
    // One ramp at a time: a second one would save an already changed pitch as the native one.
    if (!engineSoundSource || pitchRampRunning_) return;
    pitchRampRunning_ = true;
    pitchRamp_ = StartCoroutine(FinishPitchRamp());
}

Engine::Coroutine Car::FinishPitchRamp() {
    Engine::AudioSource* engine = engineSoundSource.Get();
    if (!engine) {
        pitchRampRunning_ = false;
        co_return;
    }
    // Kept so that OnWinEndFly can put it back after the ramp has moved the pitch.
    nativePitch = engine->pitch;
    const float end = Engine::Time::GameTime() + 8.0f;
    while (Engine::Time::GameTime() < end) {
        const float remaining = end - Engine::Time::GameTime();
        // For the first 2 s the pitch climbs by 0.125 a second, then for 6 s it falls by 0.0625 a
        // second. From 1 it rises to about 1.25 and ends near 0.875.
        const float k = remaining > 6.0f ? 0.5f : -0.25f;
        // The source is looked up again each frame, since it may be gone by the time the coroutine
        // resumes.
        if (Engine::AudioSource* source = engineSoundSource.Get()) source->pitch += 0.25f * Engine::Time::DeltaTime() * k;
        co_await Engine::NextFrame();
    }
    pitchRampRunning_ = false;
}

void Car::OnSpringboard() {}

void Car::OnWinStartFly() { state = UnitState::FreeWinImpulseFly; }

void Car::TurnOnEngineSoundSource() {
    Engine::AudioSource* engine = engineSoundSource.Get();
    if (!GameManager::CanPlaySound() || !engine || !engine->gameObject()->ActiveInHierarchy() || !isAlive) return;
    if (!engine->IsPlaying()) engine->Play();
}

void Car::UpdateEnginePitch() {
    Engine::AudioSource* engine = engineSoundSource.Get();
    // The finish ramp owns the pitch while it runs. A nominal speed of zero or less would make the
    // division below meaningless.
    if (!engine || pitchRampRunning_ || nominalSpeed <= 0.0f) return;
    // At 6 of a nominal 12 the pitch is half the cruise value. At 3 the ratio of 0.25 is held at
    // 0.5.
    engine->pitch = enginePitchAtCruise * Engine::Mathf::Clamp(speedMove / nominalSpeed, 0.5f, 2.0f);
}

void Car::OnWinEndFly() {
    if (Engine::AudioSource* engine = engineSoundSource.Get()) {
        // A value above zero means that a finish ramp has saved the pitch.
        if (nativePitch > 0.0f) engine->pitch = nativePitch;
        engine->Stop();
    }
    // State stays as it is, so later contacts call this again. With a maximum of 3, three landings
    // play the crash sound and the fourth switches the trigger off until ReInit.
    if (soundCounter >= maxSoundCounter) {
        if (Engine::Collider* trigger = activateTrigger.Get()) trigger->SetEnabled(false);
    } else {
        if (Car* playerCar = PlayerCarOrNull()) playerCar->PlayCrashSound(*this);
        ++soundCounter;
    }
}

void Car::OnTriggerEnter(Engine::Collider& other) {
    Engine::GameObject& volume = *other.gameObject();
    // What passes the car's own observer volumes, and other cars' volumes, is not a volume the
    // car drove into.
    if (volume.GetComponent<ObserverTrigger>()) return;
    if (volume.CompareTag("Fin")) OnFinish();
    // The springboard is left out because the car touches it while taking off, which is not yet a
    // landing.
    if (state == UnitState::FreeWinImpulseFly && !volume.CompareTag("Springboard")) OnWinEndFly();
}

// --- Look ---

void Car::PrepareEffects() {
    // The true argument takes in effects on inactive children as well.
    for (Engine::ParticleSystem* effect : gameObject()->GetComponentsInChildren<Engine::ParticleSystem>(true)) {
        effect->Prepare();
    }
}

void Car::SetActiveCrashObjects(bool val) {
    for (const auto& object : objectsOnCrash) {
        if (Engine::GameObject* o = object.Get()) o->SetActive(val);
    }
}

void Car::SetMaterial(ColorType colorType) {
    Engine::GameObject* gold = goldCar.Get();
    // Leaving before the model is touched means that a car without a gold version is never hidden.
    if (!gold) return;
    Engine::GameObject* model = modelContainer.Get();
    const bool isGold = colorType == ColorType::Gold;
    gold->SetActive(isGold);
    if (model) model->SetActive(!isGold);
}

void Car::ShowInfo(const std::string& text, const Engine::Color& color) { InfoLabel::Show(text, color); }

void Car::ShowFlightLabel(float distance) {
    UiManager* hud = UiManager::Existing();
    Engine::Label* label = hud ? hud->flyDist.Get() : nullptr;
    if (!label) return;
    // The label shows only if its parent is active, so the parent is switched on before the text
    // is set.
    if (Engine::Transform* parent = label->transform().Parent()) parent->gameObject()->SetActive(true);
    label->SetText("Fly Dist\n {0:1}", distance);
}

// The quoted names are the keys for the data and need not match the members: type goes under
// "carType". Renaming one cuts it off from values stored under the old name. Running state such as
// heals, state and the turn's progress is left out, as ReInit and MoveRightCar set it.
void Car::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("currentRoadLine", currentRoadLine);
    v("endOfPathInstruction", endOfPathInstruction);
    v("substituteCar", substituteCar);
    v("carType", type);
    v("carTypeByLevel", carTypeByLevel);
    v("activateTrigger", activateTrigger);
    v("CarIndex", CarIndex);
    v("currentMergeIndex", currentMergeIndex);
    v("animatorManager", animatorManager);
    v("objectsOnCrash", objectsOnCrash);
    v("modelContainer", modelContainer);
    v("goldCar", goldCar);
    v("maxHeals", maxHeals);
    v("leftChecker", leftChecker);
    v("rightChecker", rightChecker);
    v("cameraTarget", cameraTarget);
    v("cameraLookTarget", cameraLookTarget);
    v("rigidbody", rigidbody);
    v("carFlyController", carFlyController);
    v("defaultEmotions", defaultEmotions);
    v("engineSoundSource", engineSoundSource);
    v("maxFrequencyTimeForTurn", maxFrequencyTimeForTurn);
    v("currentEngineTime", currentEngineTime);
    v("modelPitch", modelPitch);
    v("distanceOnRoad", distanceOnRoad);
    v("angle90", angle90);
    v("rightShift", rightShift);
    v("turnSpeedCoef", turnSpeedCoef);
    v("turnRotateCoef", turnRotateCoef);
    v("maxSoundCounter", maxSoundCounter);
    v("forwardObserver", forwardObserver);
    v("enginePitchAtCruise", enginePitchAtCruise);
}
