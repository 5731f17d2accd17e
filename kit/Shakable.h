#pragma once
// A physics push from shock waves: a free (non-kinematic) body gains, on each axis,
// power × 0.0055 / (its offset from the epicenter on that axis + 0.01), the offset counted as at
// least minAxisOffset metres (sign kept) so a body in line with the epicenter is not flung away.

#include "engine/scene/Ref.h"
#include "engine/physics/Rigidbody.h"
#include "kit/IDamageable.h"
#include "kit/IShakable.h"

namespace QUILLMARK {

class Shakable : public Engine::Component, public IShakable {
public:
    Engine::Ref<Engine::Rigidbody> rigidbody;
    /// Least per-axis offset the push is computed with, metres.
    float minAxisOffset = 0.25f;
    /// The damage taker on the object; found when created, not used further.
    IDamageable* damageable = nullptr;

    Engine::Transform& GetTransform() override { return transform(); }
    void ShockWave(const Engine::Vector3& epicenter, float power, Engine::GameObject* by) override;
    void ShockWave(const Engine::Vector3& epicenter, float power, Engine::Transform* by);
    /// Not supported: a physics push needs no register. One error line.
    void Register() override;
    void UnRegister() override;

    void Awake() override;
    void Reflect(Engine::FieldVisitor& v) override;
};

}  // namespace QUILLMARK
