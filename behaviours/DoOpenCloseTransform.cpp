/*
 * Open and Close both go through StartMove, which replaces the running Move coroutine. Move
 * advances progress once a frame and places the part through SetPositionByProgress, then sets the
 * final state when it passes an end.
 */
#include "behaviours/DoOpenCloseTransform.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/time/CoroutineScheduler.h"
#include "engine/time/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

ENGINE_REGISTER_COMPONENT(DoOpenCloseTransform);

void DoOpenCloseTransform::Awake() {
    if (!openCloseObject) openCloseObject = gameObject();
}

void DoOpenCloseTransform::Open() { StartMove(true); }

void DoOpenCloseTransform::Close() { StartMove(false); }

void DoOpenCloseTransform::SetPositionByProgress(float p) {
    // Linear and not clamped: from y 0 closed to y 2 open, 0.25 gives y 0.5.
    if (openCloseObject) openCloseObject->transform().SetLocalPosition(posToClose + (posToOpen - posToClose) * p);
}

void DoOpenCloseTransform::StartMove(bool open) {
    // Two running moves would both change progress in the same frame.
    if (move_ && GetWorld().Coroutines().IsRunning(move_)) StopCoroutine(move_);
    move_ = {};
    // Set before the coroutine starts, so that the final state written by Move comes later and is
    // kept.
    state = open ? State::Opening : State::Closing;
    move_ = StartCoroutine(Move(open));
}

Engine::Coroutine DoOpenCloseTransform::Move(bool open) {
    for (;;) {
        // The end is noticed one pass after progress goes beyond it: a step to 1.02 is shown for a
        // frame, then set back to exactly 1.
        if (open && progress > 1.0f) {
            progress = 1.0f;
            SetPositionByProgress(progress);
            state = State::Open;
            co_return;
        }
        if (progress < 0.0f) {
            progress = open ? 1.0f : 0.0f;
            SetPositionByProgress(progress);
            state = open ? State::Open : State::Close;
            co_return;
        }
        progress += (open ? Speed : -Speed) * Engine::Time::DeltaTime();
        SetPositionByProgress(progress);
        co_await Engine::NextFrame();
    }
}

void DoOpenCloseTransform::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("openCloseObject", openCloseObject);
    v("posToOpen", posToOpen);
    v("posToClose", posToClose);
    v("Speed", Speed);
    v("progress", progress);
    v("state", state);
}
