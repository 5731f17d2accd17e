/*
 * Runs a small state machine whose states move, scale or rotate the object around a stored rest
 * pose. Start records that pose, and each motion is computed from it and the time in the state,
 * not from the previous frame. Update picks at most one transition, advances the clock, follows
 * the state's `next` when a run ends, and then applies the motion. Every state change goes through
 * Enter, which puts the rest pose back first, so nothing of the old motion remains.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(Animator);

void AnimatorState::Reflect(FieldVisitor& v) {
    v("name", name);
    v("motion", motion);
    v("duration", duration);
    v("amplitude", amplitude);
    v("loop", loop);
    v("next", next);
}

void AnimatorTransition::Reflect(FieldVisitor& v) {
    v("from", from);
    v("to", to);
    v("trigger", trigger);
    v("parameter", parameter);
    v("equals", equals);
}

void Animator::Reflect(FieldVisitor& v) {
    v("states", states);
    v("transitions", transitions);
    v("defaultState", defaultState);
}

void Animator::OnValidate() {
    for (const AnimatorTransition& t : transitions) {
        // Only reported, not removed: Update ignores a fired transition whose target can't be
        // found.
        if (FindState(t.to) < 0 || (!t.from.empty() && FindState(t.from) < 0)) {
            Log::Error("Animator on '" + gameObject()->Name() + "': transition " + t.from + " -> " + t.to +
                       " names a state that does not exist");
        }
    }
    for (AnimatorState& s : states) {
        if (s.duration <= 0.0f) {
            Log::Error("Animator on '" + gameObject()->Name() + "': state " + s.name + " has duration " +
                       std::to_string(s.duration) + "; set to 0.3 s");
            s.duration = 0.3f;
        }
    }
}

int Animator::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

void Animator::Start() {
    // The pose has to be recorded before Enter, which writes it back to the transform.
    basePosition_ = transform().LocalPosition();
    baseScale_ = transform().LocalScale();
    baseRotation_ = transform().LocalRotation();
    haveBase_ = true;
    // A state already entered through Play is kept. Otherwise the default state is used, or the
    // first one when the name is empty or unknown.
    if (current_ < 0 && !states.empty()) {
        const int index = defaultState.empty() ? 0 : FindState(defaultState);
        Enter(index < 0 ? 0 : index);
    }
}

// Puts the object back at rest but keeps the current state and its time.
void Animator::OnDisable() { RestorePose(); }

void Animator::SetInteger(std::string_view name, int value) {
    for (Parameter& p : parameters_) {
        if (p.name == name) {
            p.value = value;
            return;
        }
    }
    parameters_.push_back({std::string(name), value});
}

int Animator::GetInteger(std::string_view name) const {
    for (const Parameter& p : parameters_) {
        if (p.name == name) return p.value;
    }
    return 0;
}

void Animator::SetTrigger(std::string_view name) {
    // A trigger is held at most once, so setting it twice before it is used fires one transition.
    if (std::find(triggers_.begin(), triggers_.end(), name) == triggers_.end()) triggers_.emplace_back(name);
}

void Animator::ResetTrigger(std::string_view name) { std::erase(triggers_, name); }

bool Animator::Play(std::string_view state) {
    const int index = FindState(state);
    if (index < 0) {
        Log::Error("Animator on '" + gameObject()->Name() + "': no state named \"" + std::string(state) + "\"");
        return false;
    }
    Enter(index);
    return true;
}

std::string_view Animator::CurrentState() const {
    return current_ >= 0 ? std::string_view(states[static_cast<size_t>(current_)].name) : std::string_view();
}

// Entering the state that is already current restarts it from time 0.
void Animator::Enter(int index) {
    RestorePose();
    current_ = index;
    stateTime_ = 0.0f;
}

void Animator::Update() {
    if (states.empty()) return;
    // Transitions: the first one that applies, checked in authored order.
    for (const AnimatorTransition& t : transitions) {
        // Tested before the trigger is looked up, so a trigger meant for another state stays set
        // until that state is current.
        if (!t.from.empty() && t.from != CurrentState()) continue;
        bool fire = false;
        if (!t.trigger.empty()) {
            auto it = std::find(triggers_.begin(), triggers_.end(), t.trigger);
            if (it != triggers_.end()) {
                triggers_.erase(it);
                fire = true;
            }
        } else if (!t.parameter.empty()) {
            // A parameter transition into the state we are in would restart it every frame.
            fire = GetInteger(t.parameter) == t.equals && t.to != CurrentState();
        }
        if (fire) {
            const int target = FindState(t.to);
            if (target >= 0) Enter(target);
            // Ends the search even when the target is unknown, and a trigger used by that
            // transition is gone as well.
            break;
        }
    }
    if (current_ < 0) return;
    stateTime_ += Time::DeltaTime();
    const AnimatorState& state = states[static_cast<size_t>(current_)];
    // A run of 0.3 s that goes from 0.29 to 0.31 enters `next` at time 0; the extra 0.01 s is
    // dropped. This frame shows the rest pose and the new motion begins with the next Update.
    if (!state.loop && stateTime_ >= state.duration && !state.next.empty()) {
        const int next = FindState(state.next);
        if (next >= 0) {
            Enter(next);
            return;
        }
    }
    ApplyMotion();
}

void Animator::ApplyMotion() {
    if (!haveBase_ || current_ < 0) return;
    const AnimatorState& state = states[static_cast<size_t>(current_)];
    if (state.motion == AnimatorMotion::None) return;
    // The lower bound guards the divisions below against a duration of 0 set after validation.
    const float d = std::max(state.duration, 1e-4f);
    float t = state.loop ? std::fmod(stateTime_, d) / d : Mathf::Clamp01(stateTime_ / d);
    if (!state.loop && stateTime_ >= d) t = 1.0f;
    switch (state.motion) {
        // Half a sine wave, back at the base scale at the end: amplitude 0.2 gives a factor of 1.2
        // at t = 0.5.
        case AnimatorMotion::ScalePop:
            transform().SetLocalScale(baseScale_ * (1.0f + state.amplitude * std::sin(Mathf::PI * t)));
            break;
        // The floor term is 0 in the first half and 1 in the second, so the peaks are the full
        // amplitude at t = 0.25 and half of it at t = 0.75.
        case AnimatorMotion::Bounce:
            // Two hops, the second lower.
            transform().SetLocalPosition(basePosition_ + Vector3(0, state.amplitude * std::fabs(std::sin(2.0f * Mathf::PI * t)) *
                                                                       (1.0f - 0.5f * std::floor(t * 2.0f)), 0));
            break;
        case AnimatorMotion::Shake: {
            // A single run dies out linearly. A loop needs no fade, since four whole waves fit
            // into one run and the offset is 0 at both ends.
            const float fade = state.loop ? 1.0f : 1.0f - t;
            const float wave = std::sin(8.0f * Mathf::PI * t);
            transform().SetLocalPosition(basePosition_ + Vector3(state.amplitude * wave * fade, 0, 0));
            // The tilt follows the same wave but isn't scaled by the amplitude.
            transform().SetLocalRotation(baseRotation_ * Euler(0, 0, 10.0f * wave * fade));
            break;
        }
        case AnimatorMotion::None: break;
    }
}

void Animator::RestorePose() {
    // Before Start there is no recorded pose, and writing the defaults would move the object to
    // its local origin.
    if (!haveBase_) return;
    transform().SetLocalPosition(basePosition_);
    transform().SetLocalScale(baseScale_);
    transform().SetLocalRotation(baseRotation_);
}

}  // namespace Engine
