#pragma once
// Sets, on its bus event, the animation trigger named after its own scene object.

#include "behaviours/DoBaseOnEvent.h"
#include "engine/scene/Ref.h"
#include "engine/animation/Animator.h"

class PlayAnimOnEvent : public DoBaseOnEvent {
public:
    /// The object's own animation controller when not authored.
    Engine::Ref<Engine::Animator> animator;

    void Do(Utilities::GameEvent* event) override;
    void OnValidate() override;
    void Reflect(Engine::FieldVisitor& v) override;
};
