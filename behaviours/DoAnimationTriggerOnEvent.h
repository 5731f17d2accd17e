#pragma once
// Sets an animation trigger on its bus event and resets it again after a while (so a trigger
// that no transition used does not linger).

#include <string>

#include "behaviours/DoBaseOnEvent.h"
#include "engine/time/Coroutine.h"
#include "engine/scene/Ref.h"
#include "engine/animation/Animator.h"

class DoAnimationTriggerOnEvent : public DoBaseOnEvent {
public:
    Engine::Ref<Engine::Animator> animator;
    std::string triggerName;
    /// Seconds after which the trigger is reset.
    float resetThisTriggerByDuration = 0.5f;

    void Do(Utilities::GameEvent* event) override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    Engine::Coroutine ResetLater(std::string trigger);
    bool reported_ = false;
};
