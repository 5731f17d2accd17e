#pragma once
// Something that deals damage.

#include "engine/scene/GameObject.h"
#include "kit/BlowType.h"
#include "kit/IDamageable.h"

namespace QUILLMARK {

class IDamaging {
public:
    virtual ~IDamaging() = default;
    virtual float VisualDamagePower() const = 0;
    virtual BlowType VisualDamageType() const = 0;
    virtual float DamageValue() const = 0;
    virtual Engine::Transform& GetTransform() = 0;
    /// Who is credited with the hits.
    virtual Engine::GameObject* AuthorshipMurderer() const = 0;
    virtual void SetAuthorshipMurderer(Engine::GameObject* author) = 0;
    virtual void DoDamaging(IDamageable* target) = 0;
};

}  // namespace QUILLMARK
