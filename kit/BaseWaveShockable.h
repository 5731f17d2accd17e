#pragma once
// Base of the local shake effects: a wave of power p (× poverCoef) shakes the object when its
// epicenter is closer than p, with strength p − distance (or p with ignoreDist, at any
// distance). One effect runs at a time; a new shock restarts it from the rest position.
// Registers in the kit game manager's shakable register while it lives.

#include "engine/time/Coroutine.h"
#include "kit/IShakable.h"

namespace QUILLMARK {

class BaseWaveShockable : public Engine::Component, public IShakable {
public:
    float poverCoef = 1.0f;
    bool ignoreDist = false;
    /// Seconds one shake lasts.
    float duration = 0.75f;
    /// Rest local position, taken again at each new shock.
    Engine::Vector3 nativeLocalPosition{0.0f};

    Engine::Transform& GetTransform() override { return transform(); }
    void ShockWave(const Engine::Vector3& epicenter, float power, Engine::GameObject* by) override;
    void Register() override;
    void UnRegister() override;
    /// The last shake's strength (0 before the first).
    float LastStrength() const { return lastStrength_; }
    bool IsShaking() const;

    void Start() override;
    void OnDestroy() override;
    void Reflect(Engine::FieldVisitor& v) override;

protected:
    /// The per-frame shake of strength `power`.
    virtual Engine::Coroutine PlayShockEffect(float power) = 0;

    Engine::CoroutineHandle effect_;

private:
    float lastStrength_ = 0.0f;
    bool registered_ = false;
};

}  // namespace QUILLMARK
