#pragma once
// A pooled, expanding shock wave: a sphere trigger that grows from nothing to its reach in
// reach / speedWaves seconds (the manager's speed). Each object it sweeps over is reached once:
// shaken with the power left at that moment (falling linearly from full at the centre to none at
// the edge) and damaged with power × damageCoef. Nothing beyond the reach is touched. At the end
// of its expansion the wave goes back to its pool for the next spawn.

#include <vector>

#include "engine/time/Coroutine.h"
#include "engine/scene/Ref.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"

namespace QUILLMARK {

class ShockWave : public Engine::Component {
public:
    /// The growing trigger; the object's own sphere collider when not authored (radius 1 at the
    /// end, in the wave's scale, which Spawn sets to the reach).
    Engine::Ref<Engine::SphereCollider> trigger;
    Engine::Ref<Engine::ParticleSystem> shockWaveEffect;
    Engine::Ref<Engine::GameObject> author;
    /// Reach in metres.
    float distance = 1.0f;
    float power = 1.0f;
    float damageCoef = 0.0f;
    /// Stored for callers; the wave itself hurts everyone it reaches.
    std::vector<Engine::Ref<Engine::GameObject>> damageIgnore;
    /// Power a shakable reached now is shaken with.
    float currentPower = 0.0f;

    /// A wave from the ShockWavesManager's pool at `pos`, reaching `Distance` metres on physics
    /// layer `Layer`. A reach that is not above 0 or a scene without a manager: one error line
    /// and nullptr.
    static ShockWave* Spawn(const Engine::Vector3& pos, float Power, float Distance, Engine::GameObject* Author,
                            int Layer, float DamageCoef, const std::vector<Engine::GameObject*>& DamageIgnore);

    /// Starts the expansion (Spawn does it).
    void Begin();
    /// Expanding now.
    bool IsExpanding() const { return expanding_; }
    /// Fraction of the expansion done, 0..1.
    float Progress() const { return progress_; }

    void Awake() override;
    void OnDisable() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    Engine::Coroutine Expand(float duration);
    void SetProgress(float t);
    /// Reaches every collider within the current reach not reached yet.
    void Sweep();
    /// Shakes and damages what `other` belongs to, once per expansion.
    void Reach(Engine::Collider& other);

    std::vector<Engine::Ref<Engine::GameObject>> reached_;

    Engine::CoroutineHandle expansion_;
    bool expanding_ = false;
    float progress_ = 0.0f;
};

}  // namespace QUILLMARK
