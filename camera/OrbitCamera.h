#pragma once
// A camera orbiting a FocusPoint at `distance`: Move turns the wanted yaw and pitch (pulled back
// inside the focus point's limits), and every frame the camera turns towards the wanted rotation
// (smoothed by _damping) and stands `distance` behind the target along it. Without a target it
// reports once and stays where it is.

#include "camera/FocusPoint.h"
#include "engine/scene/Ref.h"

class OrbitCamera : public Engine::Component {
public:
    Engine::Ref<FocusPoint> _target;
    float distance = 5.0f;
    /// Rotation smoothing rate, per second.
    float _damping = 2.0f;
    Engine::Quaternion _pitch{1.0f, 0.0f, 0.0f, 0.0f};
    Engine::Quaternion _yaw{1.0f, 0.0f, 0.0f, 0.0f};
    Engine::Quaternion _targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Engine::Vector3 _targetPosition{0.0f};

    FocusPoint* Target() const { return _target.Get(); }
    void SetTarget(FocusPoint* target);
    /// Wanted yaw and pitch in degrees.
    float Yaw() const;
    void SetYaw(float degrees);
    float Pitch() const;
    void SetPitch(float degrees);

    /// Turns the wanted rotation by the deltas (degrees), then applies the target's limits.
    void Move(float yawDelta, float pitchDelta);
    /// Angle in degrees between two rotations (0 when equal).
    static float AngleBetween(const Engine::Quaternion& a, const Engine::Quaternion& b);

    void Awake() override;
    void LateUpdate() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    bool reported_ = false;
};
