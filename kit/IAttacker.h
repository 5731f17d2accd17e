#pragma once
// A combat unit that can be drawn into attacking a target (the provocation trigger uses it).

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace QUILLMARK {

class IAttacker {
public:
    virtual ~IAttacker() = default;
    virtual int ActionPriority() const = 0;
    virtual void SetActionPriority(int priority) = 0;
    virtual Engine::GameObject* GetGameObject() = 0;
    /// Attacks `target` at once; false when it can't.
    virtual bool Attack(Engine::Transform& target, float additionalSize) = 0;
    virtual void StartAttacking(Engine::Transform& target, int priority, float additionalSize) = 0;
    virtual void StopAttack() = 0;
    virtual bool IsAttacking() const = 0;
};

}  // namespace QUILLMARK
