#pragma once
// An object that reacts to shock waves. Registered objects are told about every wave that the
// kit game manager relays ("OnShokWave"); waves also tell the ones they sweep over directly.

#include "engine/scene/GameObject.h"
#include "engine/math/Math.h"
#include "engine/scene/Transform.h"

namespace QUILLMARK {

class IShakable {
public:
    virtual ~IShakable() = default;
    /// Its placement.
    virtual Engine::Transform& GetTransform() = 0;
    /// A wave of `power` from `epicenter` (world) reached it; `by` is whoever caused it (may be null).
    virtual void ShockWave(const Engine::Vector3& epicenter, float power, Engine::GameObject* by) = 0;
    /// Joins / leaves the kit game manager's register.
    virtual void Register() = 0;
    virtual void UnRegister() = 0;
};

}  // namespace QUILLMARK
