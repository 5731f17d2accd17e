#pragma once
// A free-fly camera: the pointer axes turn it (pitch kept within minimumY..maximumY), the
// movement axes ("Horizontal", "Vertical": arrows or WASD) fly it along its own axes, or only
// horizontally with lockHeight.

#include <array>
#include <cstdint>
#include <utility>

#include "engine/scene/Component.h"
#include "engine/reflection/Reflection.h"

class FreeCam : public Engine::Component {
public:
    enum class RotationAxes : int32_t { MouseXAndY = 0, MouseX = 1, MouseY = 2 };

    RotationAxes axes = RotationAxes::MouseXAndY;
    float sensitivityX = 15.0f;
    float sensitivityY = 15.0f;
    float minimumX = -360.0f;
    float maximumX = 360.0f;
    float minimumY = -60.0f;
    float maximumY = 60.0f;
    /// Movement per unit of the movement axes, per frame.
    float moveSpeed = 1.0f;
    bool lockHeight = false;
    /// Accumulated pitch, degrees.
    float rotationY = 0.0f;
    /// Turn only while the primary pointer is held (a touch screen or a mouse over a window).
    bool turnOnlyWhileHeld = false;

    void Start() override;
    void Update() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    float yaw_ = 0.0f;
};

template <>
struct Engine::EnumNames<FreeCam::RotationAxes> {
    static constexpr std::array<std::pair<FreeCam::RotationAxes, const char*>, 3> values{
        {{FreeCam::RotationAxes::MouseXAndY, "MouseXAndY"},
         {FreeCam::RotationAxes::MouseX, "MouseX"},
         {FreeCam::RotationAxes::MouseY, "MouseY"}}};
};
