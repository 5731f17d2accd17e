#pragma once
// Adds `value` to an animated progress bar on its bus event, and resets the bar at once on a
// second event, doResetOnEvent (empty = none; it is heard also while the object is inactive).

#include <string>

#include "behaviours/DoBaseOnEvent.h"
#include "engine/scene/Ref.h"

class AnimatedSlider;

class DoAddValueToProgressBar : public DoBaseOnEvent {
public:
    Engine::Ref<AnimatedSlider> progressBar;
    float value = 0.0f;
    std::string doResetOnEvent;

    void Awake() override;
    void Do(Utilities::GameEvent* event) override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    void OnReset(Utilities::GameEvent& event);
    bool reported_ = false;
};
