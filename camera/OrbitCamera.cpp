/*
 * Holds the wanted yaw and pitch as two separate rotations and eases the transform towards their
 * product in LateUpdate. Awake takes both from the transform, and the setters and Move change
 * them; Move alone applies the target's limits. The position is rebuilt from the smoothed rotation
 * instead of being eased itself, which keeps the camera exactly `distance` from the target during
 * a turn.
 */
#include "camera/OrbitCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/time/Time.h"
#include "loggers/Debug.h"

ENGINE_REGISTER_COMPONENT(OrbitCamera);

namespace {
Engine::Quaternion AboutX(float degrees) { return Engine::AngleAxis(degrees, {1.0f, 0.0f, 0.0f}); }
Engine::Quaternion AboutY(float degrees) { return Engine::AngleAxis(degrees, {0.0f, 1.0f, 0.0f}); }

/// `q` pulled towards `limit` so that it is at most `maxAngle` degrees away from it.
Engine::Quaternion Limit(const Engine::Quaternion& q, const Engine::Quaternion& limit, float maxAngle) {
    const float a = OrbitCamera::AngleBetween(q, limit);
    // The second test prevents a division by zero when the rotations match and maxAngle is
    // negative.
    if (a <= maxAngle || a <= 0.0f) return q;
    // Covers just the excess: 50 degrees away with a maximum of 30 gives (50 - 30) / 50 = 0.4,
    // leaving 30.
    return glm::slerp(q, limit, (a - maxAngle) / a);
}
}  // namespace

float OrbitCamera::AngleBetween(const Engine::Quaternion& a, const Engine::Quaternion& b) {
    // A quaternion and its negative are the same rotation, hence the absolute value; the cap stops
    // rounding above 1 from making acos return NaN.
    const float dot = std::min(1.0f, std::fabs(glm::dot(a, b)));
    return 2.0f * std::acos(dot) * Engine::Mathf::Rad2Deg;
}

void OrbitCamera::SetTarget(FocusPoint* target) { _target = target; }

float OrbitCamera::Yaw() const { return Engine::EulerAngles(_yaw).y; }
void OrbitCamera::SetYaw(float degrees) { _yaw = AboutY(degrees); }
float OrbitCamera::Pitch() const { return Engine::EulerAngles(_pitch).x; }
void OrbitCamera::SetPitch(float degrees) { _pitch = AboutX(degrees); }

void OrbitCamera::Awake() {
    const Engine::Vector3 angles = transform().EulerAngles();
    _pitch = AboutX(angles.x);
    _yaw = AboutY(angles.y);
}

void OrbitCamera::Move(float yawDelta, float pitchDelta) {
    _yaw = _yaw * AboutY(yawDelta);
    _pitch = _pitch * AboutX(pitchDelta);
    FocusPoint* target = _target.Get();
    if (!target) return;
    const Engine::Vector3 facing = target->transform().EulerAngles();
    _yaw = Limit(_yaw, AboutY(facing.y), target->YawLimit());
    _pitch = Limit(_pitch, AboutX(facing.x), target->PitchLimit());
}

void OrbitCamera::LateUpdate() {
    FocusPoint* target = _target.Get();
    if (!target) {
        if (!reported_) {
            reported_ = true;
            Core::Loggers::Debug::LogError("OrbitCamera \"" + gameObject()->Name() +
                                           "\" has no target; set _target to a FocusPoint (the camera stays put)");
        }
        return;
    }
    // Rearms the report, so losing the target again is logged once more.
    reported_ = false;
    const Engine::Vector3 centre = target->transform().Position();
    // Pitch on the right turns about the already yawed X axis, which adds no roll.
    _targetRotation = _yaw * _pitch;
    _targetPosition = centre + _targetRotation * Engine::Vector3(0.0f, 0.0f, -distance);
    // A 0.02 s frame at damping 2 covers 0.04 of the way; the clamp stops a long frame from
    // overshooting.
    const float fraction = Engine::Mathf::Clamp01(Engine::Time::DeltaTime() * _damping);
    // Negating the target when the dot product is negative takes the shorter way round, and
    // normalizing restores the unit length that lerp loses.
    const Engine::Quaternion rotation = glm::normalize(glm::lerp(transform().Rotation(),
        glm::dot(transform().Rotation(), _targetRotation) < 0.0f ? -_targetRotation : _targetRotation, fraction));
    transform().SetRotation(rotation);
    transform().SetPosition(centre + rotation * Engine::Vector3(0.0f, 0.0f, -distance));
}

void OrbitCamera::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("_target", _target);
    v("distance", distance);
    v("_damping", _damping);
}
