#pragma once
// An object that the kit game manager ticks every `tickFrequent` seconds while it is registered.

#include "engine/scene/Transform.h"

namespace QUILLMARK {

class ITikable {
public:
    virtual ~ITikable() = default;
    virtual Engine::Transform& GetTransform() = 0;
    /// One tick.
    virtual void Tick() = 0;
    /// Joins / leaves the kit game manager's tick list.
    virtual void Register() = 0;
    virtual void Unregister() = 0;
};

}  // namespace QUILLMARK
