#pragma once
// Something worth orbiting: how far an orbit camera may turn away from its facing, and the range
// of orbit distances.

#include "engine/scene/Component.h"
#include "engine/math/Math.h"

class FocusPoint : public Engine::Component {
public:
    /// Degrees the orbit may turn away from the point's own yaw / pitch.
    float _yawLimit = 180.0f;
    float _pitchLimit = 80.0f;
    /// Least and greatest orbit distance, metres.
    Engine::Vector2 minMaxScale{2.0f, 40.0f};

    float YawLimit() const { return _yawLimit; }
    float PitchLimit() const { return _pitchLimit; }

    void Reflect(Engine::FieldVisitor& v) override;
};
