/*
 * Implements the rotation, vector and colour helpers on top of GLM. Rotations are built from
 * AngleAxis or from three perpendicular axes, and the near-zero rule of Normalized decides when a
 * direction counts as missing.
 */
#include "engine/math/Math.h"

#include <glm/gtc/quaternion.hpp>

namespace Engine {

Color Color::Lerp(const Color& from, const Color& to, float t) {
    t = Mathf::Clamp01(t);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * Mathf::Deg2Rad, Normalized(axis));
}

Quaternion Euler(float x, float y, float z) {
    return AngleAxis(y, Up()) * AngleAxis(x, Right()) * AngleAxis(z, Forward());
}

Vector3 EulerAngles(const Quaternion& q) {
    // Inverse of R = Ry * Rx * Rz: the matrix element m[2][1] (row 1, column 2) is -sin(x).
    const glm::mat3 m = glm::mat3_cast(q);
    // Rounding can push the element slightly past 1, where asin would return NaN.
    const float sinX = Mathf::Clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y;
    float z;
    // Near 90 degrees of x both atan2 arguments shrink towards zero. The limit is reached at about
    // 89.2 degrees.
    if (std::fabs(sinX) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put the whole turn about the vertical axis.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    // Turns -30 into 330. The second test catches a tiny negative angle that rounds to exactly 360
    // after the addition.
    auto wrap = [](float radians) {
        float degrees = radians * Mathf::Rad2Deg;
        if (degrees < 0.0f) degrees += 360.0f;
        if (degrees >= 360.0f) degrees -= 360.0f;
        return degrees;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

Vector3 Normalized(const Vector3& v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : Vector3(0.0f);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
    const Vector3 delta = target - current;
    const float distance = glm::length(delta);
    // Returning the target prevents overshoot, and the zero test prevents a division by zero when
    // maxDistance is negative.
    if (distance <= maxDistance || distance == 0.0f) return target;
    return current + delta / distance * maxDistance;
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = Normalized(forward);
    if (glm::length(f) == 0.0f) return Quaternion(1, 0, 0, 0);
    Vector3 r = glm::cross(up, f);
    // Looking straight up with the default hint, this gives +X as the right axis.
    if (glm::length(r) < 1e-5f) r = glm::cross(Vector3(0, 0, -1), f);  // forward parallel to up
    r = Normalized(r);
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m;
    // The columns are the images of the X, Y and Z axes.
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::quat_cast(m);
}

}  // namespace Engine
