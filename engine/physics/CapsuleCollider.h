#pragma once
// A capsule collider: a cylinder with half-sphere caps along one of the object's axes. `height`
// is the full length including the caps.

#include <array>
#include <utility>

#include "engine/reflection/Reflection.h"
#include "engine/physics/Collider.h"

namespace Engine {

enum class CapsuleDirection { X = 0, Y = 1, Z = 2 };

template <>
struct EnumNames<CapsuleDirection> {
    static constexpr std::array<std::pair<CapsuleDirection, const char*>, 3> values{{
        {CapsuleDirection::X, "X"},
        {CapsuleDirection::Y, "Y"},
        {CapsuleDirection::Z, "Z"},
    }};
};

class CapsuleCollider : public Collider {
public:
    ColliderShape Shape() const override { return ColliderShape::Capsule; }

    /// Metres before the object's scale; defaults 0.5 and 2, along Y.
    float Radius() const { return radius_; }
    void SetRadius(float radius);
    float Height() const { return height_; }
    void SetHeight(float height);
    CapsuleDirection Direction() const { return direction_; }
    void SetDirection(CapsuleDirection direction);

    void Reflect(FieldVisitor& v) override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    CapsuleDirection direction_ = CapsuleDirection::Y;
};

}  // namespace Engine
