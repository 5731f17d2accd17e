/*
 * Moves a runner forward and its body sideways, in one of two modes. The object's own transform
 * advances in UpdateMove, called from LateUpdate until the game is over, while lane changes and
 * drags shift the local position of `body`. In discrete mode OnJoysticSwap tweens the body one
 * lane over; otherwise OnMouseDrag2 moves it directly or shifts targetX for the StrafeToTargetX
 * coroutine. Sprints are kept as an end time that UpdateMove compares with the clock, and pick-ups
 * run as a coroutine with a completion callback.
 */
#include "kit/RunnerCharacterController.h"

#include <cmath>

#include "engine/time/CoroutineScheduler.h"
#include "engine/input/Input.h"
#include "engine/reflection/Reflection.h"
#include "engine/time/Time.h"
#include "engine/scene/World.h"
#include "engine/physics/PhysicsQueries.h"
#include "engine/physics/PhysicsWorld.h"
#include "kit/GameManager.h"
#include "kit/TuningControls.h"
#include "loggers/Debug.h"

namespace QUILLMARK {

namespace {
bool NearlyZero(const Engine::Vector3& degrees) {
    auto near = [](float a) {
        // Angles just below a full turn count as zero too: 359.9995 is 0.0005 short of 360, which
        // is within the tolerance.
        const float wrapped = std::fmod(std::fabs(a), 360.0f);
        return wrapped < 1e-3f || 360.0f - wrapped < 1e-3f;
    };
    return near(degrees.x) && near(degrees.y) && near(degrees.z);
}
}  // namespace

bool RunnerCharacterController::canSprint() const { return Engine::Time::GameTime() < endSprintTime; }

bool RunnerCharacterController::isHasTimeForSprint() const {
    return Engine::Time::GameTime() < endTimeForTouchAgainForSprint;
}

bool RunnerCharacterController::SetNewState(RunnerState newState) {
    // The animator is written only on a real change, so callers may ask for the same state every
    // frame. The result tells whether it changed.
    if (newState == state) return false;
    state = newState;
    if (Engine::Animator* a = animator.Get()) a->SetInteger(stateAnimParam, static_cast<int>(newState));
    return true;
}

// A new sprint replaces the end time instead of adding to it: asking for 5 s with 3 s left gives 5
// s from now.
void RunnerCharacterController::Sprint(float sprintDuration) { endSprintTime = Engine::Time::GameTime() + sprintDuration; }

Engine::Transform* RunnerCharacterController::Body() const {
    Engine::GameObject* b = body.Get();
    return b ? &b->transform() : nullptr;
}

int RunnerCharacterController::CurrentLane() const {
    const Engine::Transform* b = Body();
    // The nearest lane counts, also in mid-move: with lineStep 2, x = 0.8 is lane 0 and x = 1.2 is
    // lane 1. A zero lineStep would divide by zero, so it gives lane 0.
    return b && lineStep != 0.0f ? static_cast<int>(std::lround(b->LocalPosition().x / lineStep)) : 0;
}

bool RunnerCharacterController::BorderAhead(float sign) const {
    const Engine::Transform* b = Body();
    if (!b) return false;
    const auto* physics = GetWorld().GetSystem<Engine::PhysicsWorld>();
    const int layer = physics ? physics->Layers().NameToLayer("Borders") : -1;
    if (layer < 0) {
        // The check runs on every swap and every followed frame, so the missing layer is reported
        // just once per program run.
        static bool reported = false;
        if (!reported) {
            reported = true;
            Core::Loggers::Debug::LogError(
                "RunnerCharacterController: no physics layer is named \"Borders\"; lanes have no borders "
                "(name one in Settings/Physics)");
        }
        return false;
    }
    // The ray starts at the body and is one lane long, so it finds a border between this lane and
    // the next. Trigger colliders count as borders too.
    return Engine::Physics::Raycast(b->Position(), transform().Right() * sign, lineStep,
                                    Engine::PhysicsLayers::MaskOf(layer), Engine::QueryTriggers::Collide);
}

void RunnerCharacterController::OnJoysticSwap(const Engine::Vector2& val) {
    // Cleared first, so that each early return below reads as "no swap started" to the caller.
    lastSwapStarted = false;
    if (!discreteMove) return;
    Engine::Transform* b = Body();
    if (!b) return;
    const int current = CurrentLane();
    // An x of exactly 0 goes left, so callers must pass a real direction.
    const int side = val.x > 0.0f ? 1 : -1;
    moveToLineNum = current + side;
    if (BorderAhead(static_cast<float>(side))) return;
    // The old tween has to stop, or two would move the same body. The new target counts from the
    // nearest lane: a second right swap at x = 0.8 with lineStep 2 aims at lane 1 again, and at x
    // = 1.2 it aims at lane 2.
    if (turnTweener.IsPlaying()) turnTweener.Kill(false);
    turnTweener = Engine::Tween::LocalMove(*b, {lineStep * static_cast<float>(current + side), 0.0f, 0.0f},
                                           strafeDuration);
    turnTweener.SetTarget(*b->gameObject());
    lastSwapStarted = true;
}

void RunnerCharacterController::OnJoysticMove(const Engine::Vector2& val) {
    if (discreteMove) joysticDirrection = val;
}

void RunnerCharacterController::OnMouseDrag2() {
    if (discreteMove) return;
    const float dx = Engine::Input::GetAxis("Mouse X") * 100.0f;
    if (runningUpTo) {
        targetX += dx;
        return;
    }
    if (Engine::Transform* b = Body()) {
        Engine::Vector3 p = b->LocalPosition();
        // The clamped value is a speed, scaled by the frame time, so a fast drag moves the body by
        // at most maxStrafeSpeed units per second.
        p.x += Engine::Mathf::Clamp(dx, -maxStrafeSpeed, maxStrafeSpeed) * Engine::Time::DeltaTime();
        b->SetLocalPosition(p);
    }
}

void RunnerCharacterController::DiscreteMove(bool value) {
    discreteMove = value;
    // Changing the mode only ends the follower; following targetX again takes a call to
    // StartStrafeToTargetX.
    StopFollowing();
}

void RunnerCharacterController::RunningUpTo(bool value) {
    runningUpTo = value;
    StopFollowing();
}

void RunnerCharacterController::StopFollowing() {
    if (IsFollowing()) StopCoroutine(follow_);
    follow_ = {};
}

bool RunnerCharacterController::IsFollowing() const { return follow_ && GetWorld().Coroutines().IsRunning(follow_); }
bool RunnerCharacterController::IsPickingUp() const { return pickUp_ && GetWorld().Coroutines().IsRunning(pickUp_); }

void RunnerCharacterController::StartStrafeToTargetX() {
    // Two followers would both move the body and change targetX, so a running one is kept.
    if (!IsFollowing()) follow_ = StartCoroutine(StrafeToTargetX());
}

Engine::Coroutine RunnerCharacterController::StrafeToTargetX() {
    while (runningUpTo && !discreteMove) {
        Engine::Transform* b = Body();
        if (!b) break;
        Engine::Vector3 p = b->LocalPosition();
        const float wanted = targetX - p.x;
        const float moveOn = Engine::Mathf::Clamp(wanted, -maxStrafeSpeed, maxStrafeSpeed);
        if (BorderAhead(wanted > 0.0f ? 1.0f : -1.0f)) {
            // The rest of the wish is dropped at a border; otherwise drag stored against it would
            // have to be undone before the body could turn back.
            targetX = p.x;
            // The wait must come before `continue`, or the loop would spin within one frame and
            // never hand control back.
            co_await Engine::NextFrame();
            continue;
        }
        targetX -= moveOn;
        p.x += moveOn * Engine::Time::DeltaTime();
        b->SetLocalPosition(p);
        co_await Engine::NextFrame();
    }
    follow_ = {};
}

void RunnerCharacterController::PickUp(Engine::Transform* t, std::function<void()> onDone) {
    if (IsPickingUp()) {
        // An interrupted pick-up still gets its callback, at once. The action is moved out and the
        // routine stopped beforehand, so a callback that calls PickUp itself finds no old pick-up
        // in progress.
        std::function<void()> previous = std::move(pickUpAction);
        pickUpAction = nullptr;
        StopCoroutine(pickUp_);
        pickUp_ = {};
        if (previous) previous();
    }
    // The action must be in place before the coroutine starts, as the routine takes it from this
    // field.
    pickUpAction = std::move(onDone);
    pickUp_ = StartCoroutine(PickUpRoutine(t ? t->gameObject() : nullptr));
}

Engine::Coroutine RunnerCharacterController::PickUpRoutine(Engine::Ref<Engine::GameObject> picked) {
    SetState(RunnerState::PickUp);
    // The pick-up lasts as long as the runner needs for one unit of distance: 0.25 s at speed 4. A
    // speed of zero skips the division and waits 0 s.
    co_await Engine::WaitForSeconds(currentSpeed > 0.0f ? 1.0f / currentSpeed : 0.0f);
    SetState(RunnerState::Run);
    std::function<void()> done = std::move(pickUpAction);
    // Field and handle are cleared before the callback runs, so a pick-up started inside it is not
    // overwritten afterwards.
    pickUpAction = nullptr;
    pickUp_ = {};
    if (done) done();
    // The object is held as a Ref and looked up after the wait, since it may be gone by then.
    if (Engine::GameObject* object = picked.Get()) GetWorld().Destroy(object);
}

void RunnerCharacterController::UpdateMove() {
    const float now = Engine::Time::GameTime();
    moveForward = Engine::Input::PointerHeld() || now < endTimeForTouchAgainForSprint;
    // Without `unstoppable` the runner advances only while a key or the pointer is held, or the
    // touch-again time is still running.
    if (!Engine::Input::AnyKey() && !moveForward && !unstoppable) {
        SetNewState(RunnerState::Stay);
        return;
    }
    // Starting from speedMove each frame keeps the sprint factor from piling up: speed 5 with a
    // factor of 2 stays at 10.
    currentSpeed = speedMove;
    if (now < endSprintTime) {
        SetNewState(RunnerState::Sprint);
        currentSpeed *= sprintCoef;
    } else {
        SetNewState(RunnerState::Run);
    }
    speedMoveParameter = currentSpeed;
    if (Engine::Transform* b = Body()) {
        const Engine::Vector3 position = b->Position();
        const Engine::Vector3 back = prevPos - position;
        // A body that has barely moved has no usable direction, so it gets the identity rotation,
        // which the next check treats as "do not turn".
        lookRot = glm::dot(back, back) > 1e-12f ? Engine::LookRotation(back) : Engine::Quaternion(1, 0, 0, 0);
        // The target lies ahead along the last movement: from z = 0 to z = 1 the body looks at z =
        // 3. The step covers both the run and the sideways shift, so the body leans into lane
        // changes.
        if (!NearlyZero(Engine::EulerAngles(lookRot))) b->LookAt(position + 2.0f * (position - prevPos));
        prevPos = b->Position();
    }
    const float dt = Engine::Time::DeltaTime();
    // Only x and z of vectorMove are used, so the run never changes height through this call. The
    // step shows in the body's direction on the next frame.
    transform().Translate({vectorMove.x * currentSpeed * dt, 0.0f, vectorMove.z * currentSpeed * dt});
}

void RunnerCharacterController::LateUpdate() {
    GameManager* manager = GameManager::Instance();
    // The state is set here because UpdateMove, which normally picks it, no longer runs after the
    // game is over.
    if (manager && manager->isGameOver) {
        SetNewState(RunnerState::Stay);
        return;
    }
    UpdateMove();
}

void RunnerCharacterController::Awake() {
    halfLineStep = lineStep / 2.0f;
    if (!animator) animator = gameObject()->GetComponentInChildren<Engine::Animator>();
    // Without this the first UpdateMove would measure a movement from the field's initial value
    // and turn the body towards it.
    if (Engine::Transform* b = Body()) prevPos = b->Position();
}

void RunnerCharacterController::Start() {
    if (showSettingsInAdminPanel) RegisterAdminControls();
}

void RunnerCharacterController::RegisterAdminControls() {
    // A scene without the panel simply has no tuning controls.
    if (!TuningControls::Available()) return;
    // Each control restores its stored value and writes it to the field at once.
    TuningControls::CheckBox(adminControls[0].caption, [this](bool v) { Unstoppable(v); }, unstoppable, true);
    // Captions, ranges and formats are taken by index, so the order of adminControls must match
    // these calls: unstoppable, speed, sprint factor, sprint time, strafe speed.
    TuningControls::Slider(adminControls[1].caption, [this](float v) { SetForwardSpeed(v); }, speedMove,
                           adminControls[1].min, adminControls[1].max, 0.0f, adminControls[1].format, true);
    TuningControls::Slider(adminControls[2].caption, [this](float v) { SetSprintCoefSpeed(v); }, sprintCoef,
                           adminControls[2].min, adminControls[2].max, 0.0f, adminControls[2].format, true);
    TuningControls::Slider(adminControls[3].caption, [this](float v) { SetSprintTime(v); }, sprintTime,
                           adminControls[3].min, adminControls[3].max, 0.0f, adminControls[3].format, true);
    TuningControls::Slider(adminControls[4].caption, [this](float v) { SetStrafeSpeed(v); }, maxStrafeSpeed,
                           adminControls[4].min, adminControls[4].max, 0.0f, adminControls[4].format, true);
}

void RunnerCharacterController::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("unstoppable", unstoppable);
    v("runningUpTo", runningUpTo);
    v("discreteMove", discreteMove);
    v("showSettingsInAdminPanel", showSettingsInAdminPanel);
    v("maxStrafeSpeed", maxStrafeSpeed);
    v("speedMove", speedMove);
    v("sprintCoef", sprintCoef);
    v("strafeDuration", strafeDuration);
    v("lineStep", lineStep);
    v("vectorMove", vectorMove);
    v("timeForTouchAgainForSprint", timeForTouchAgainForSprint);
    v("sprintTime", sprintTime);
    v("animator", animator);
    v("body", body);
}

}  // namespace QUILLMARK
