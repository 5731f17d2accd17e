#pragma once
// Something of the kit that has a placement in the scene.

#include "engine/scene/Transform.h"

namespace QUILLMARK {

class ITransform {
public:
    virtual ~ITransform() = default;
    /// Its own placement.
    virtual Engine::Transform& GetTransform() = 0;
};

}  // namespace QUILLMARK
