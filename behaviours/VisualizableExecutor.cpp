/*
 * Show and Hide go through StartChange, which drops the running coroutine, sets the transitional
 * state and picks a way to reach the end value. Both coroutines and the immediate path end in
 * Finish, which alone sets the Showed or Hided state during a change. The handle change_ keeps it
 * to one change at a time.
 */
#include "behaviours/VisualizableExecutor.h"

#include <algorithm>

#include "engine/time/CoroutineScheduler.h"
#include "engine/time/Time.h"
#include "engine/scene/World.h"

void VisualizableExecutor::Show() { StartChange(true); }

void VisualizableExecutor::Hide() { StartChange(false); }

void VisualizableExecutor::ShowHide(bool val) {
    if (val)
        Show();
    else
        Hide();
}

void VisualizableExecutor::ShowHideImmediately(bool val) {
    if (IsChanging()) StopCoroutine(change_);
    change_ = {};
    Finish(val);
}

void VisualizableExecutor::Finish(bool shown) {
    progress = shown ? 1.0f : 0.0f;
    SetBinaryValue(progress);
    state = shown ? State::Showed : State::Hided;
}

bool VisualizableExecutor::IsChanging() const {
    // The object is checked before GetWorld is used, so the question can also be asked without
    // one.
    return change_ && gameObject() && GetWorld().Coroutines().IsRunning(change_);
}

void VisualizableExecutor::StartChange(bool show) {
    if (IsChanging()) StopCoroutine(change_);
    change_ = {};
    // Set before the branches below, since Finish may overwrite it at once with the final state.
    state = show ? State::Showing : State::Hiding;
    // An inactive object runs no timed sequences: it takes the end value at once instead of
    // being left half-way for ever.
    if (!IsActiveAndEnabled()) {
        Finish(show);
        return;
    }
    switch (executeType) {
        case ExecuteType::Speed:
            change_ = StartCoroutine(ChangeBySpeed(show));
            break;
        case ExecuteType::Duration:
            // Nothing to wait for: a zero duration (the default) finishes at once.
            if (duration <= 0.0f) {
                ShowHideImmediately(show);
                break;
            }
            change_ = StartCoroutine(ChangeByDuration(show));
            break;
        default:
            ShowHideImmediately(show);
            break;
    }
}

Engine::Coroutine VisualizableExecutor::ChangeBySpeed(bool show) {
    // Equality keeps the loop going, so progress overshoots before the end: from 0.9 at speed 2
    // and a 0.1 s frame it reaches 1.1, is applied so, and Finish sets 1 a frame later.
    while (show ? progress <= 1.0f : progress >= 0.0f) {
        progress += (show ? speed : -speed) * Engine::Time::DeltaTime();
        SetBinaryValue(progress);
        co_await Engine::NextFrame();
    }
    Finish(show);
}

Engine::Coroutine VisualizableExecutor::ChangeByDuration(bool show) {
    // Starts from what is on screen, so a change begun half-way takes only the rest of the time.
    progress = std::clamp(GetBinaryValue(), 0.0f, 1.0f);
    const float target = show ? 1.0f : 0.0f;
    // A duration of 2 s gives a step of 0.5 per second, so hiding from 0.6 takes about 1.2 s.
    const float step = 1.0f / duration;
    while (progress != target) {
        co_await Engine::NextFrame();
        const float delta = step * Engine::Time::DeltaTime();
        // Limiting to the exact end value is what lets the loop's inequality test finish.
        progress = show ? std::min(progress + delta, 1.0f) : std::max(progress - delta, 0.0f);
        // The end value is left to Finish, so it is applied only once.
        if (progress != target) SetBinaryValue(progress);
    }
    Finish(show);
}

// Any value strictly between 0 and 1 is given the state Hiding, which IsView counts as visible; no
// change is started.
void VisualizableExecutor::OnValidate() {
    if (progress == 0.0f)
        state = State::Hided;
    else if (progress == 1.0f)
        state = State::Showed;
    else
        state = State::Hiding;
    SetBinaryValue(progress);
}

void VisualizableExecutor::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("progress", progress);
    v("state", state);
    v("executeType", executeType);
    v("speed", speed);
    v("duration", duration);
}
