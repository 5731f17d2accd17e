#pragma once
// A local shake: for `duration` seconds the object is pushed off its rest position along
// oscillationAmplitude × strength by a saw tooth of `frequency` teeth per second whose height
// falls from full to none, then it returns to rest.

#include "kit/BaseWaveShockable.h"

namespace QUILLMARK {

class ShockWaveShaking : public BaseWaveShockable {
public:
    Engine::Vector3 oscillationAmplitude{0.0f, 0.1f, 0.0f};
    float frequency = 100.0f;
    bool ignoreMainShockCoef = false;

    void Start() override;
    void Reflect(Engine::FieldVisitor& v) override;

protected:
    Engine::Coroutine PlayShockEffect(float power) override;
};

}  // namespace QUILLMARK
