#pragma once
// The ground of a crowd level: a rectangle of `size` (x across, z along) whose corner stands at
// the object's position. The level field takes its borders from it.

#include "engine/scene/Component.h"
#include "engine/math/Math.h"

class Terrain : public Engine::Component {
public:
    /// Width (x), height (y) and length (z) in metres.
    Engine::Vector3 size{100.0f, 10.0f, 100.0f};

    void Reflect(Engine::FieldVisitor& v) override;
};
