#pragma once
// A light that flares when a shock wave of power p (× powerShockCoef) reaches it from closer
// than p: for pulsaringPeriod seconds the effects run every frame with a multiplier falling from
// 1 + strength to 1, where strength = (p − distance) / p. A flare stronger than powerForTurnOff
// leaves the light off. Registers in the kit game manager's shakable register while it lives.

#include "engine/time/Coroutine.h"
#include "kit/IShakable.h"
#include "kit/LightEffects.h"

namespace QUILLMARK {

class ShockableLightEffect : public LightEffects, public IShakable {
public:
    float powerShockCoef = 1.0f;
    float powerForTurnOff = 0.9f;
    /// The last multiplier of a flare.
    float tempVal = 0.0f;

    Engine::Transform& GetTransform() override { return transform(); }
    void ShockWave(const Engine::Vector3& epicenter, float power, Engine::GameObject* by) override;
    void Register() override;
    void UnRegister() override;
    bool IsFlaring() const;
    /// Strength of the last flare (0 before the first).
    float LastStrength() const { return strength_; }

    void Start() override;
    void OnDestroy() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    Engine::Coroutine Flare(float duration, float strength);

    Engine::CoroutineHandle flare_;
    float strength_ = 0.0f;
};

}  // namespace QUILLMARK
