#pragma once
// Draws attackers: a combat unit on physics layer `layer` entering its trigger volume is told to
// attack this object with `priority` (unless it is already attacking something with a priority
// above 0 that is not above this one); it is told to stop when it leaves, or on StopProvocation.

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "kit/IAttacker.h"

class DoProvocation : public Engine::Component {
public:
    int layer = 30;
    int priority = 50;
    float additionalSize = 0.0f;

    /// A drawn attacker, held weakly through its component.
    struct Attacker {
        Engine::Ref<Engine::Component> component;
        QUILLMARK::IAttacker* attacker = nullptr;
        QUILLMARK::IAttacker* Get() const { return component ? attacker : nullptr; }
    };
    std::vector<Attacker> attackers;

    /// Every drawn attacker stops attacking; the list is emptied.
    void StopProvocation();

    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
    void Reflect(Engine::FieldVisitor& v) override;
};
