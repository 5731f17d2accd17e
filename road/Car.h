#pragma once
// Every vehicle on the road: traffic cars, the player's car (PlayerCar) and the police car derive
// from Car. A car drives itself along the road spline at its own speed, keeps a lateral offset
// that follows its lane, changes lane smoothly, slows down behind a slower car and tries to
// overtake, reacts to contacts with other cars (loss of heal points, loss of a merge level,
// knock-out; merging is the player car's), leaves the road as a free physics body when it is
// knocked out or jumps from the springboard, and picks the emoji its face shows.
//
// Motion: every physics step while the state is Default, the car advances bitSpeedMove metres
// along the spline and its rigid body is driven (MovePosition/MoveRotation, gravity off) to the
// spline point plus its right-hand direction times rightShift. Leaving the road hands the body
// over to physics (CarFlyController).
//
// The face (TrollFace) is asked for emotions when the car has one; the HUD's info label and the
// speedometer are called when they are in the scene.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/BoosterType.h"
#include "data/CarMergeParams.h"
#include "engine/scene/Component.h"
#include "engine/time/Coroutine.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "engine/math/SplinePath.h"
#include "engine/animation/Tween.h"
#include "events/GameEvent.h"
#include "road/IObserverUser.h"
#include "road/TrollFace.h"
#include "road/UnitState.h"

namespace Engine {
class Animator;
class AudioSource;
class Collider;
class Rigidbody;
struct Collision;
}  // namespace Engine
class CarFlyController;
class ObserverTrigger;
class RoadGameField;
class Roadway;

class Car : public Engine::Component, public IObserverUser {
public:
    /// Colour class of a car: two cars merge only when their types are equal.
    enum class CarType : int32_t {
        Red = 0, Yellow = 1, White = 2, Green = 3, Blue = 4, Orange = 5, Purple = 6, Black = 7, Police = 8, Rocket = 9
    };
    /// Which model a car shows: its own or the gold one.
    enum class ColorType : int32_t { Native = 0, Gold = 1 };
    /// The booster kinds (shared with the pickups and the level records).
    using BoosterType = ::BoosterType;
    /// The face's emotions.
    using TrollEmotion = TrollFace::TrollEmotion;

    /// One visual upgrade group of the player's car (shown per car level).
    class UpgradeParts {
    public:
        std::vector<Engine::Ref<Engine::GameObject>> parts;
        void Reflect(Engine::FieldVisitor& v) { v("parts", parts); }
    };

    // Physics layers of cars.
    static constexpr int LAYER_TRAFFIC = 8;
    static constexpr int LAYER_PLAYER = 10;
    static constexpr int LAYER_OFF_ROAD = 11;
    static constexpr int LAYER_POLICE = 14;

    /// A new instance of `prefab` under the current field's unit container, world position kept;
    /// nullptr (one error line) when the template has no Car.
    static Car* CreateCar(const Car& prefab);

    // --- Fields, in declaration order (authored unless marked runtime) ---

    /// Lane index (0 = the most negative lane offset).
    int32_t currentRoadLine = 1;
    /// The road field; taken from GameManager::CurrentGameField on ReInit when unset.
    Engine::Ref<RoadGameField> myGameField;
    /// The field's road, refreshed on ReInit.
    Engine::Ref<Roadway> myRoad;
    /// How distances past the end of the spline are treated for this car.
    Engine::EndOfPathInstruction endOfPathInstruction = Engine::EndOfPathInstruction::Loop;
    bool substituteCar = true;
    CarType type = CarType::Red;
    /// The player car's type per car level.
    std::vector<CarType> carTypeByLevel;
    /// The car's trigger collider (pickups, landing); enabled on ReInit.
    Engine::Ref<Engine::Collider> activateTrigger;
    /// Car level, 0-based: fixed per traffic template, changes for the player.
    int32_t CarIndex = 0;
    /// Merges collected at the current car level (see CurrentMergeIndex).
    int32_t currentMergeIndex = 0;
    /// Runtime: the car takes part in collisions.
    bool isAlive = false;
    /// The model's animation controller (integer parameter "Emotion").
    Engine::Ref<Engine::Animator> animatorManager;
    /// Shown when the car is knocked off the road.
    std::vector<Engine::Ref<Engine::GameObject>> objectsOnCrash;
    /// The normal model; the animation controller's object when unset.
    Engine::Ref<Engine::GameObject> modelContainer;
    /// The gold model, may be unset.
    Engine::Ref<Engine::GameObject> goldCar;
    float maxHeals = 100.0f;
    /// Runtime: current heal points.
    float heals = 0.0f;
    /// Side volumes counting what drives beside the car.
    Engine::Ref<ObserverTrigger> leftChecker;
    Engine::Ref<ObserverTrigger> rightChecker;
    /// Anchor points for the game camera.
    Engine::Ref<Engine::GameObject> cameraTarget;
    Engine::Ref<Engine::GameObject> cameraLookTarget;
    /// The car's physics body; found on this object when validated.
    Engine::Ref<Engine::Rigidbody> rigidbody;
    /// Switches free flight on and off; found on this object when validated.
    Engine::Ref<CarFlyController> carFlyController;
    /// Idle faces.
    std::vector<TrollEmotion> defaultEmotions;
    /// Runtime: metres per physics step (fixed step × speedMove).
    float bitSpeedMove = 0.0f;
    /// Runtime: current speed, m/s (see SpeedMove).
    float speedMove = 0.0f;
    /// The emoji face; found among the children when created.
    Engine::Ref<TrollFace> trollFace;
    /// Runtime: booster in effect (only the player's car collects boosters).
    BoosterType activeBooster = BoosterType::None;
    /// Runtime: see State.
    UnitState state = UnitState::Default;
    /// The looping engine sound; found on this object or its children when created.
    Engine::Ref<Engine::AudioSource> engineSoundSource;
    /// Shortest time between two automatic lane-change attempts, seconds.
    float maxFrequencyTimeForTurn = 2.0f;
    float currentEngineTime = 5.0f;
    float modelPitch = 1.0f;
    /// Runtime: the car this one collided with last; a second contact with it is ignored.
    Engine::Ref<Car> cacheCarCollision;
    /// Distance along the spline, metres.
    float distanceOnRoad = 0.0f;
    /// Euler angles added to the road's rotation, degrees.
    Engine::Vector3 angle90{0.0f, 0.0f, 90.0f};
    /// Runtime: time of the next idle face.
    float nextTimeShowDefaultFace = 0.0f;
    /// Runtime: earliest time of the next automatic lane-change attempt.
    float nextTryTurn = 0.0f;
    /// Current lateral offset from the centre line, metres.
    float rightShift = 0.0f;
    /// Killed when the car leaves the road.
    Engine::Tween moveRightTweener;
    float prevX = 0.0f;
    float turnDelay = 0.0f;
    /// Runtime lane-change state: yaw added (degrees), in progress, lateral distance, offset at
    /// the start, last curve value, progress 0..1.
    float turnAngle = 0.0f;
    bool turning = false;
    float totalRightShiftDiff = 0.0f;
    float oldRightShift = 0.0f;
    float turnProgress = 0.0f;
    float turnTime = 0.0f;
    /// Lane-change progress per second (2: a lane change lasts 0.5 s).
    float turnSpeedCoef = 2.0f;
    float prevRightShift = 0.0f;
    /// Degrees of yaw per metre of lateral movement in one step.
    float turnRotateCoef = 30.0f;
    /// Runtime: engine pitch before the finish pitch ramp.
    float nativePitch = 0.0f;
    /// Landing sounds allowed after a springboard jump.
    int32_t maxSoundCounter = 15;
    int32_t soundCounter = 0;
    /// Runtime: cruise speed and base speed (fixed on ReInit).
    float nominalSpeed = 0.0f;
    float nativeSpeed = 0.0f;
    bool needTurn = false;
    /// Runtime: the car seen ahead by the forward volume.
    Engine::Ref<Car> forwardCar;
    /// The forward volume (bound to OnObserverSpotted / OnObserverLost when created).
    Engine::Ref<ObserverTrigger> forwardObserver;
    /// Pitch of the engine sound at cruise speed; the pitch follows speedMove ÷ nominalSpeed.
    float enginePitchAtCruise = 1.0f;

    // --- Properties ---

    float SpeedMove() const { return speedMove; }
    void SetSpeedMoveProperty(float value) { SetSpeedMove(value); }
    int32_t CurrentMergeIndex() const { return currentMergeIndex; }
    /// Stores the value; OnCurrentMergeIndexChange(value) only when it changed.
    void SetCurrentMergeIndex(int32_t value);
    UnitState State() const { return state; }
    void SetState(UnitState value) { state = value; }
    /// activeBooster is Immortality or Shield.
    bool Immortality() const { return activeBooster == BoosterType::Immortality || activeBooster == BoosterType::Shield; }
    /// goldCar is set and active.
    bool IsGold() const;
    /// The field's level record's mergeSettings[CarIndex]; nullptr when there is none.
    const CarMergeParams* GetCurrentMergeParams() const;
    /// This car is GameManager's player car.
    bool IsPlayerCar() const;

    // --- Virtual operations (in slot order) ---

    /// Sets speedMove and bitSpeedMove; for the player's car also tells the speedometer and
    /// raises "OnPlayerChangeSpeed" with the new speed.
    virtual void SetSpeedMove(float value);
    void OnValidate() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnCollisionEnter(const Engine::Collision& collision) override;
    /// After a contact counted as a crash: stops the engine sound unless flying off the road.
    virtual void OnCrashCar(Car& car, const Engine::Collision& contact);
    /// Makes the car ready to drive: alive, full heal points, Default state, layers, speeds,
    /// model, engine sound. Distance, lane and offset are left as they are.
    virtual void ReInit();
    /// Puts the car out of sight until the spawner places it.
    virtual void SetOutPosBeforeInit();
    /// Layer of the car and all its descendants: traffic here.
    virtual void InitLayer();
    /// nominalSpeed for this kind of car: GameManager::botsSpeed here.
    virtual void InitNativeSpeed();
    void Start() override;
    /// Enables or disables both side checkers (the forward volume too when off the road).
    virtual void EnableCheckersAndObserver(bool val);
    /// Idle faces: every 4 to 7 s a default emotion, shy near a shamed player.
    virtual void UpdateTrollFaceDefaultView();
    void Update() override;
    /// Behind a slower car: take its speed and try to overtake.
    virtual void OnForwardCar();
    /// Which side to overtake on: a coin toss here.
    virtual bool SelectSideIfForwardCar();
    virtual bool TryTurn();
    /// At most once per maxFrequencyTimeForTurn: a lane change to the free side.
    virtual bool TryTurn(bool right, bool inOtherSideIfBlocked);
    /// The contact counts as a crash for this car.
    virtual bool CheckCrash(Car& withCar);
    virtual void OnCurrentMergeIndexChange(int32_t value);
    /// Handles a contact as a crash (downgrade, heal loss, knock-out); true when it did.
    virtual bool CrashWith(Car& car, const Engine::Collision& contact);
    /// Restores speed, type and model after a car level change (the player's car).
    virtual void UpdateVisualModelAndSpeed();
    /// Leaves the road as a free physics body: knocked out, or (isWin) jumping from the
    /// springboard.
    virtual void SetOutOfRoad(bool isWin);
    /// At the finish: starts the engine's pitch ramp.
    virtual void OnFinish();
    virtual void OnSpringboard();
    /// Left the springboard: state FreeWinImpulseFly.
    virtual void OnWinStartFly();
    /// Plays the engine sound when sound is allowed and the car is alive.
    virtual void TurnOnEngineSoundSource();
    /// Landed after the jump: engine off, landing sounds up to maxSoundCounter.
    virtual void OnWinEndFly();
    /// One physics step of driving along the road.
    virtual void UpdateMoveOnRoad();
    void OnObserverSpotted(Engine::Transform& target) override;
    void OnObserverLost(Engine::Transform& target) override;

    // --- Hooks of the player's car (nothing here) ---

    /// Seconds of shame left; nearby traffic mocks the player while it is above 0.
    virtual float ShameTimeLeft() const { return 0.0f; }
    /// Plays the crash sound at `at` (a car that crashed or landed).
    virtual void PlayCrashSound(Car& at) { (void)at; }

    // --- Other operations ---

    /// One lane to the right (higher index) or left; false on the outermost lane.
    bool Turn(bool right);
    /// Advances a lane change by one physics step.
    void Turning();
    /// Puts the car on its lane's offset at once, or starts a lane move to it.
    void MoveRightCar(bool immediately);
    void EnableSideChecker();
    void SetActiveCrashObjects(bool val);
    /// Gives its effects (the crash smoke, which first wakes mid-run) their particle storage now.
    void PrepareEffects();
    /// Gold model or the normal one (only when the car has a gold model).
    void SetMaterial(ColorType colorType);
    /// Plays a model emotion (animation parameter "Emotion") and returns to 0 after `seconds`.
    void PlayEmotionTemporarily(int32_t emotion, float seconds);
    /// Asks the face to show `emotion`; nothing without a face.
    void ShowFace(TrollEmotion emotion, int32_t priority, float seconds);
    /// The face shows nothing now (also true without a face).
    bool FaceShowsNothing() const;
    /// Hides the face at once.
    void HideFaceImmediately();
    /// The spline point at `distance` (with endOfPathInstruction) plus the right-hand direction
    /// of `rotation` times `shift`; the car's own position without a road.
    Engine::Vector3 RoadPosition(float distance, float shift, const Engine::Quaternion& rotation) const;
    /// Orientation on the road at `distance` with the given yaw added.
    Engine::Quaternion RoadRotation(float distance, float yaw) const;
    /// Orientation on the road at a frame of its path with the given yaw added.
    Engine::Quaternion RoadRotation(const Engine::SplinePath::Frame& frame, float yaw) const;
    /// The rotation set by the last road step (its right-hand direction places the car).
    const Engine::Quaternion& LastRoadRotation() const { return roadRotation_; }

    // --- Bus handlers ---

    /// "CarOutOfRoad": a shocked or fearful face when another traffic car is knocked out.
    void OnCarOutOfRoad(Utilities::GameEvent& event);

    // --- IObserverUser ---

    ObserverTrigger* GetObserverTrigger() const override { return nullptr; }
    void SetObserverTrigger(ObserverTrigger*) override {}

    // --- Lifecycle ---

    void Awake() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void Reflect(Engine::FieldVisitor& v) override;

protected:
    /// The player's car, or nullptr.
    static Car* PlayerCarOrNull();
    /// Starts listening to "CarOutOfRoad" (once).
    void ListenCarOutOfRoad();
    /// Applies `layer` to this object and all descendants.
    void SetLayerRecursive(int layer);
    /// Shows `text` on the HUD's info label in `color`; nothing without a HUD.
    static void ShowInfo(const std::string& text, const Engine::Color& color);
    /// Sets the HUD's flight label to the distance and shows its parent.
    static void ShowFlightLabel(float distance);
    /// The engine pitch follows the speed, except while the finish ramp runs.
    void UpdateEnginePitch();

private:
    Engine::Coroutine FinishPitchRamp();
    Engine::Coroutine ReturnEmotion(float seconds);

    Engine::Quaternion roadRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    bool listeningCarOutOfRoad_ = false;
    bool pitchRampRunning_ = false;
    bool emotionReturnPending_ = false;
    Engine::CoroutineHandle pitchRamp_;
};

template <>
struct Engine::EnumNames<Car::CarType> {
    using E = Car::CarType;
    static constexpr std::array<std::pair<E, const char*>, 10> values{{
        {E::Red, "Red"}, {E::Yellow, "Yellow"}, {E::White, "White"}, {E::Green, "Green"}, {E::Blue, "Blue"},
        {E::Orange, "Orange"}, {E::Purple, "Purple"}, {E::Black, "Black"}, {E::Police, "Police"}, {E::Rocket, "Rocket"},
    }};
};

template <>
struct Engine::EnumNames<Car::ColorType> {
    using E = Car::ColorType;
    static constexpr std::array<std::pair<E, const char*>, 2> values{{{E::Native, "Native"}, {E::Gold, "Gold"}}};
};
