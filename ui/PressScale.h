#pragma once
// The press feel of a button: while the finger holds it the control shrinks to pressedScale, and
// it eases back when released, over `duration` seconds of real time (it works in a frozen game).

#include "engine/scene/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/PointerEvents.h"

class PressScale : public Engine::Component, public Engine::IPointerDownHandler, public Engine::IPointerUpHandler {
public:
    float pressedScale = 0.95f;
    float duration = 0.08f;

    /// Scale factor now (1 at rest).
    float Current() const { return current_; }

    void OnPointerDown(const Engine::PointerEventData& data) override;
    void OnPointerUp(const Engine::PointerEventData& data) override;
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    void Apply();
    Engine::Vector3 restScale_{1.0f};
    float current_ = 1.0f;
    bool held_ = false;
};
