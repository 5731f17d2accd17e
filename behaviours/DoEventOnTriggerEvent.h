#pragma once
// Raises an authored bus event when a collider enters its object's trigger volume, with the
// entering collider as the one payload entry. An empty name raises nothing.

#include <string>

#include "engine/scene/Component.h"

class DoEventOnTriggerEvent : public Engine::Component {
public:
    /// Event to raise; empty = none.
    std::string eventName;

    void OnTriggerEnter(Engine::Collider& other) override;
    void Reflect(Engine::FieldVisitor& v) override;
};
