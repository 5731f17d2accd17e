#pragma once
// The tutorial's swiping hand: moves its element left and right about where it was placed,
// `reach` canvas units each way, one back-and-forth every `period` seconds of real time, easing
// at the ends.

#include "engine/scene/Component.h"
#include "engine/math/Math.h"

class SwipeHint : public Engine::Component {
public:
    float reach = 220.0f;
    float period = 1.6f;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    Engine::Vector2 rest_{0.0f};
    bool haveRest_ = false;
    float phase_ = 0.0f;
};
