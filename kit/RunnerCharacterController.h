#pragma once
// A character that runs forward by itself along vectorMove and moves sideways: in lane mode
// (discreteMove) a flick moves its body one lane (lineStep) unless a "Borders" collider is closer
// than a lane on that side; in free mode drags move the body, or accumulate into a target offset
// that the follow routine (StrafeToTargetX) chases. Sprint(d) runs sprintCoef times faster for d
// seconds; PickUp pauses for 1 / speed seconds and then removes what was picked up. The state
// (and the animation integer "State") follows it all; while the kit game manager reports game
// over the runner stays. The motion runs late in the frame, after the other updates.
//
// Concrete characters supply the two contact handlers and decide when the follow routine runs.

#include <array>
#include <functional>
#include <string>

#include "engine/time/Coroutine.h"
#include "engine/scene/Ref.h"
#include "engine/animation/Tween.h"
#include "engine/animation/Animator.h"
#include "kit/ITransform.h"
#include "kit/RunnerState.h"

namespace Engine {
class Collider;
struct Collision;
}  // namespace Engine

namespace QUILLMARK {

class RunnerCharacterController : public Engine::Component, public ITransform {
public:
    // Bounds of the tuning sliders.
    static constexpr float e_minStrafeSpeed = 10.0f;
    static constexpr float e_maxStrafeSpeed = 2000.0f;
    static constexpr float e_minSpeed = 1.0f;
    static constexpr float e_maxSpeed = 25.0f;
    static constexpr float e_minSprintCoef = 1.1f;
    static constexpr float e_maxSprintCoef = 3.0f;
    static constexpr float e_minSprintTime = 0.5f;
    static constexpr float e_maxSprintTime = 5.0f;
    static constexpr const char* stateAnimParam = "State";

    /// One tuning control of the admin panel.
    struct AdminControl {
        const char* caption;
        bool checkBox;
        float min, max;
        const char* format;
    };
    /// The tuning controls, in the order they are registered.
    static constexpr std::array<AdminControl, 5> adminControls{{
        {"Unstoppable", true, 0.0f, 0.0f, ""},
        {"FrontSpeed", false, e_minSpeed, e_maxSpeed, "F01"},
        {"SprintCoef", false, e_minSprintCoef, e_maxSprintCoef, "F01"},
        {"SprintTime", false, e_minSprintTime, e_maxSprintTime, "F01"},
        {"StrafeSpeed", false, e_minStrafeSpeed, e_maxStrafeSpeed, "F01"},
    }};

    // Settings.
    bool unstoppable = true;
    bool runningUpTo = true;
    bool discreteMove = true;
    bool showSettingsInAdminPanel = true;
    /// Bound of one frame's sideways step in free mode, units per second.
    float maxStrafeSpeed = 200.0f;
    /// Forward speed, units per second.
    float speedMove = 10.0f;
    float sprintCoef = 1.5f;
    /// Seconds of one lane change.
    float strafeDuration = 0.5f;
    /// Lane width.
    float lineStep = 1.0f;
    /// Direction of forward motion (x and z used).
    Engine::Vector3 vectorMove{0.0f, 0.0f, 1.0f};
    float timeForTouchAgainForSprint = 0.5f;
    /// Sprint length offered to callers and to the admin panel.
    float sprintTime = 2.0f;
    Engine::Ref<Engine::Animator> animator;
    /// The visible body, a child; all sideways motion is on its local x.
    Engine::Ref<Engine::GameObject> body;

    // Run-time state.
    RunnerState state = RunnerState::Stay;
    float currentSpeed = 0.0f;
    bool moveForward = false;
    Engine::Vector2 joysticDirrection{0.0f};
    Engine::Quaternion lookRot{1.0f, 0.0f, 0.0f, 0.0f};
    Engine::Vector3 prevPos{0.0f};
    float endSprintTime = 0.0f;
    float endTimeForTouchAgainForSprint = 0.0f;
    float targetX = 0.0f;
    int moveToLineNum = 0;
    Engine::Tween turnTweener;
    std::function<void()> pickUpAction;
    float halfLineStep = 0.5f;
    /// The last value given to the animation's "SpeedMove" (the engine's animator keeps integers only).
    float speedMoveParameter = 0.0f;
    /// The last flick started a lane change (false when the lane mode was off or a border stopped it).
    bool lastSwapStarted = false;

    RunnerState State() const { return state; }
    void SetState(RunnerState value) { SetNewState(value); }
    bool canSprint() const;
    bool isHasTimeForSprint() const;

    /// False when `newState` is the current state; otherwise sets it and the animation's "State".
    virtual bool SetNewState(RunnerState newState);
    /// The sprint ends `sprintDuration` seconds from now (replacing a running one's end).
    void Sprint(float sprintDuration);
    /// Pauses for a pick-up of `t`; `onDone` runs at its end, or at once if another pick-up starts.
    void PickUp(Engine::Transform* t, std::function<void()> onDone);
    /// Lane change by a flick (lane mode only); x > 0 goes right, otherwise left.
    void OnJoysticSwap(const Engine::Vector2& val);
    void OnJoysticMove(const Engine::Vector2& val);
    /// Free-mode drag step from the pointer's "Mouse X" (ignored in lane mode).
    void OnMouseDrag2();
    void SetStrafeSpeed(float value) { maxStrafeSpeed = value; }
    void SetForwardSpeed(float value) { speedMove = value; }
    void SetSprintCoefSpeed(float value) { sprintCoef = value; }
    void SetSprintTime(float value) { sprintTime = value; }
    void Unstoppable(bool value) { unstoppable = value; }
    void DiscreteMove(bool value);
    void RunningUpTo(bool value);
    /// One frame of motion.
    virtual void UpdateMove();

    /// Starts the free-mode follow routine when it is not running (concrete characters decide when).
    void StartStrafeToTargetX();
    bool IsFollowing() const;
    bool IsPickingUp() const;
    /// Lane of the body now (its local x in lanes, rounded).
    int CurrentLane() const;

    Engine::Transform& GetTransform() override { return transform(); }

    // Contact handlers of the concrete character.
    void OnTriggerEnter(Engine::Collider& other) override = 0;
    void OnCollisionEnter(const Engine::Collision& collision) override = 0;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void Reflect(Engine::FieldVisitor& v) override;

protected:
    Engine::Transform* Body() const;
    /// A "Borders" collider lies within a lane along right × sign from the body.
    bool BorderAhead(float sign) const;

private:
    Engine::Coroutine PickUpRoutine(Engine::Ref<Engine::GameObject> picked);
    Engine::Coroutine StrafeToTargetX();
    void StopFollowing();
    void RegisterAdminControls();

    Engine::CoroutineHandle pickUp_;
    Engine::CoroutineHandle follow_;
};

}  // namespace QUILLMARK
