#pragma once
// Destroys its own object `duration` seconds of game time after its first update (short-lived
// effects, debris).

#include "engine/scene/Component.h"
#include "engine/time/Coroutine.h"

class DoDestroyOrPutInPoolByTime : public Engine::Component {
public:
    /// Seconds of game time from the first update to the destruction.
    float duration = 0.0f;

    void Start() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    Engine::Coroutine WaitAndDestroy();
};
