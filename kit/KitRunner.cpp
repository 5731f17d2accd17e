/*
 * Turns keys, pointer strokes and bus events into lane changes and sprints on top of
 * RunnerCharacterController. Lane steering meets in Turn, which lets the base class try the swap
 * and announces it only if it started. Forward movement goes through UpdateMove, which the base
 * class calls from LateUpdate; a stun holds it back, and the finish check follows it. Contacts
 * arrive in OnTriggerEnter, directly or through KitRunnerBody, and the base class's pick-up
 * routine later runs the counting callback.
 */
#include "kit/KitRunner.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/input/Input.h"
#include "engine/reflection/MethodRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/World.h"
#include "engine/physics/Collider.h"
#include "events/EventManager.h"
#include "kit/GameManager.h"

namespace QUILLMARK {

ENGINE_REGISTER_COMPONENT(KitRunner);
ENGINE_REGISTER_METHOD(KitRunner, SetStun);
ENGINE_REGISTER_COMPONENT(KitRunnerBody);

void KitRunnerBody::OnTriggerEnter(Engine::Collider& other) {
    // The runner itself hears contacts of its own object only when the body's collider has no
    // body of its own; with one, they arrive here.
    if (KitRunner* runner = gameObject()->GetComponentInParent<KitRunner>()) {
        if (runner->gameObject() != gameObject()) runner->OnTriggerEnter(other);
    }
}

void KitRunner::SetStun(bool val) {
    stunned = val;
    if (Engine::GameObject* marker = stunMarker.Get()) marker->SetActive(val);
}

void KitRunner::UpdateMove() {
    // Returning before the base class call stops the forward run; the stay state is set again each
    // frame until SetStun(false).
    if (stunned) {
        SetNewState(RunnerState::Stay);
        return;
    }
    RunnerCharacterController::UpdateMove();
    // This is the straight-line distance from the position stored in Start, not the path length:
    // with trackLength 100 and a start at z = 5, a straight run along z wins at z = 105.
    if (!finished_ && trackLength > 0.0f && Engine::Distance(transform().Position(), startPosition_) >= trackLength) {
        // Once per run: a reload clears the game over before the old scene has gone.
        finished_ = true;
        GameManager::GameOver(true, false);
    }
}

void KitRunner::Turn(float side) {
    if (stunned) return;
    OnJoysticSwap({side, 0.0f});
    // OnJoysticSwap sets moveToLineNum even when a border blocks the swap, so this flag must be
    // checked before the lane is announced.
    if (lastSwapStarted) {
        if (Utilities::EventManager* bus = Utilities::EventManager::Instance())
            bus->TriggerEvent("OnRunnerLane", {static_cast<int32_t>(moveToLineNum)});
    }
}

void KitRunner::OnTriggerEnter(Engine::Collider& other) {
    Engine::GameObject* object = other.gameObject();
    if (!object->CompareTag(pickUpTag)) return;
    other.SetEnabled(false);  // picked once
    // The count rises when the base class runs this callback: after the pick-up time, or at once
    // when another pick-up interrupts this one.
    PickUp(&object->transform(), [this] {
        ++pickUps;
        if (Utilities::EventManager* bus = Utilities::EventManager::Instance())
            bus->TriggerEvent("OnRunnerPickUp", {static_cast<int32_t>(pickUps)});
    });
}

void KitRunner::Start() {
    RunnerCharacterController::Start();
    startPosition_ = transform().Position();
    if (Engine::GameObject* marker = stunMarker.Get()) marker->SetActive(false);
    if (Utilities::EventManager* bus = Utilities::EventManager::Instance()) {
        bus->StartListening("OnRunnerLeft", Utilities::GameEventHandler::Bind<&KitRunner::OnLeft>(this));
        bus->StartListening("OnRunnerRight", Utilities::GameEventHandler::Bind<&KitRunner::OnRight>(this));
        bus->StartListening("OnRunnerSprint", Utilities::GameEventHandler::Bind<&KitRunner::OnSprint>(this));
    }
    // In this mode OnMouseDrag2 only shifts targetX; the coroutine started here is what moves the
    // body towards it.
    if (!discreteMove && runningUpTo) StartStrafeToTargetX();
}

void KitRunner::Update() {
    using Engine::Input;
    using Engine::KeyCode;
    if (keySteering) {
        if (Input::GetKeyDown(KeyCode::LeftArrow) || Input::GetKeyDown(KeyCode::A)) Turn(-1.0f);
        if (Input::GetKeyDown(KeyCode::RightArrow) || Input::GetKeyDown(KeyCode::D)) Turn(1.0f);
        if (Input::GetKeyDown(KeyCode::UpArrow) || Input::GetKeyDown(KeyCode::W) ||
            Input::GetKeyDown(KeyCode::LeftShift))
            Sprint(sprintTime);
    }
    if (!swipeSteering) {
        // Dropping the stroke here means that steering switched back on in mid-drag waits for a
        // new press.
        stroking_ = false;
        return;
    }
    if (!discreteMove) {
        if (Input::PointerHeld()) OnMouseDrag2();
        return;
    }
    // Horizontal strokes: one lane per stroke of swipeDistance screen widths.
    const float width = static_cast<float>(Engine::Screen::Width());
    if (Input::PointerPressed()) {
        // Both axes are divided by the width, so x and y stay comparable below. On a
        // 1000-pixel-wide screen the default swipeDistance of 0.08 is 80 pixels.
        strokeStart_ = Input::PointerPosition() / width;
        stroking_ = true;
    } else if (stroking_ && Input::PointerHeld()) {
        const Engine::Vector2 stroke = Input::PointerPosition() / width - strokeStart_;
        if (std::abs(stroke.x) >= swipeDistance && std::abs(stroke.x) > std::abs(stroke.y)) {
            Turn(stroke.x > 0.0f ? 1.0f : -1.0f);
            // Ending the stroke limits it to one turn; the next one needs a new press, however far
            // the pointer goes on.
            stroking_ = false;
        }
    } else if (!Input::PointerHeld()) {
        stroking_ = false;
    }
}

void KitRunner::Reflect(Engine::FieldVisitor& v) {
    RunnerCharacterController::Reflect(v);
    v("pickUpTag", pickUpTag);
    v("trackLength", trackLength);
    v("stunMarker", stunMarker);
    v("swipeDistance", swipeDistance);
    v("swipeSteering", swipeSteering);
    v("keySteering", keySteering);
}

}  // namespace QUILLMARK
