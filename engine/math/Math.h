#pragma once
// The engine's float value types and the small math helpers every layer uses.
// Coordinates: Y up, Z forward, X right. Angles are degrees unless a name says otherwise.

#include <algorithm>
#include <cmath>
#include <cstdint>

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

/// Linear colour with components in 0..1.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f)
        : r(red), g(green), b(blue), a(alpha) {}

    friend constexpr bool operator==(const Color&, const Color&) = default;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }

    static Color Lerp(const Color& from, const Color& to, float t);
};

namespace Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1e-6f;

inline float Clamp(float value, float low, float high) { return std::clamp(value, low, high); }
inline int Clamp(int value, int low, int high) { return std::clamp(value, low, high); }
inline float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }
/// Interpolates with t clamped to 0..1.
inline float Lerp(float from, float to, float t) { return from + (to - from) * Clamp01(t); }
inline float LerpUnclamped(float from, float to, float t) { return from + (to - from) * t; }
/// Where value lies between from and to, clamped to 0..1; 0 when the range is empty.
inline float InverseLerp(float from, float to, float value) {
    return from == to ? 0.0f : Clamp01((value - from) / (to - from));
}
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-7f);
}
/// Wraps t into 0..length.
inline float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
inline float Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

}  // namespace Mathf

inline Vector3 Forward() { return {0, 0, 1}; }
inline Vector3 Up() { return {0, 1, 0}; }
inline Vector3 Right() { return {1, 0, 0}; }

/// Rotation from Euler angles in degrees, applied Z first, then X, then Y.
Quaternion Euler(float x, float y, float z);
inline Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
/// Euler angles in degrees (each in 0..360) of a rotation, the inverse of Euler().
Vector3 EulerAngles(const Quaternion& rotation);
/// Rotation whose forward axis points along forward with the given up hint.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Up());
/// Rotation of angle degrees about axis.
Quaternion AngleAxis(float degrees, const Vector3& axis);

inline float Magnitude(const Vector3& v) { return glm::length(v); }
inline float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }
/// Unit vector along v, or zero for a (near) zero vector.
Vector3 Normalized(const Vector3& v);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance);
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }

}  // namespace Engine
