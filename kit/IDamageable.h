#pragma once
// Something that takes damage.

#include "engine/scene/GameObject.h"
#include "engine/math/Math.h"
#include "kit/BlowType.h"
#include "kit/ITransform.h"

namespace Engine {
class Collider;
}

namespace QUILLMARK {

class IDamageable : public ITransform {
public:
    /// A hit of `val` from direction `from` by `author` (may be null); `bloodCoef` and
    /// `scatteringFragmentsType` shape the visible blow.
    virtual void Damage(float val, const Engine::Vector3& from, Engine::GameObject* author, float bloodCoef,
                        BlowType scatteringFragmentsType) = 0;
    virtual bool IsAlive() const = 0;
    /// Where attackers aim.
    virtual Engine::Transform& AimingPoint() = 0;
    /// The collider that receives hits; nullptr when none.
    virtual Engine::Collider* Collider() const = 0;
};

}  // namespace QUILLMARK
