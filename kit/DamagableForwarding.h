#pragma once
// A damage taker that passes every hit on to another one (a body part passing hits to its
// owner); its own collider follows the owner's stun.

#include "engine/scene/Ref.h"
#include "engine/physics/Collider.h"
#include "kit/Damageable.h"

namespace QUILLMARK {

class DamagableForwarding : public Engine::Component, public IDamageable, public IStunAutoSubscribe {
public:
    /// Who takes the hits; authored.
    Engine::Ref<Damageable> damageable;

    void Damage(float val, const Engine::Vector3& from, Engine::GameObject* author, float bloodCoef,
                BlowType scatteringFragmentsType) override;
    bool IsAlive() const override;
    Engine::Transform& AimingPoint() override;
    Engine::Transform& GetTransform() override { return transform(); }
    Engine::Collider* Collider() const override;
    /// The own collider is enabled exactly when not stunned.
    void SetStun(bool val) override;

    void Start() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    bool reported_ = false;
};

}  // namespace QUILLMARK
