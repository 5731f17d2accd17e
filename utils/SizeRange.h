#pragma once
// A width and a height that behave like a 2-D vector (see FloatRange), and also convert to and
// from a 3-D vector (z dropped, or 0) and combine with 2-D and 3-D vectors.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/Math.h"

namespace Utils {

/// Pair of floats (w, h).
struct SizeRange {
    float w = 0.0f;
    float h = 0.0f;

    /// (0, 0).
    static const SizeRange zeroSize;
    static SizeRange zero() { return zeroSize; }

    constexpr SizeRange() = default;
    constexpr SizeRange(float width, float height) : w(width), h(height) {}
    constexpr SizeRange(const Engine::Vector2& v) : w(v.x), h(v.y) {}
    /// z is dropped.
    constexpr SizeRange(const Engine::Vector3& v) : w(v.x), h(v.y) {}
    operator Engine::Vector2() const { return {w, h}; }
    /// (w, h, 0).
    operator Engine::Vector3() const { return {w, h, 0.0f}; }

    friend SizeRange operator+(SizeRange a, SizeRange b) { return {a.w + b.w, a.h + b.h}; }
    friend SizeRange operator-(SizeRange a, SizeRange b) { return {a.w - b.w, a.h - b.h}; }
    friend SizeRange operator*(SizeRange a, SizeRange b) { return {a.w * b.w, a.h * b.h}; }
    friend SizeRange operator/(SizeRange a, SizeRange b) { return {a.w / b.w, a.h / b.h}; }
    friend SizeRange operator+(SizeRange a, float d) { return {a.w + d, a.h + d}; }
    friend SizeRange operator-(SizeRange a, float d) { return {a.w - d, a.h - d}; }
    friend SizeRange operator*(SizeRange a, float d) { return {a.w * d, a.h * d}; }
    friend SizeRange operator/(SizeRange a, float d) { return {a.w / d, a.h / d}; }
    /// With a vector: (w op v.x, h op v.y); a 3-D vector's z is ignored.
    friend SizeRange operator+(SizeRange a, const Engine::Vector2& v) { return {a.w + v.x, a.h + v.y}; }
    friend SizeRange operator-(SizeRange a, const Engine::Vector2& v) { return {a.w - v.x, a.h - v.y}; }
    friend SizeRange operator*(SizeRange a, const Engine::Vector2& v) { return {a.w * v.x, a.h * v.y}; }
    friend SizeRange operator/(SizeRange a, const Engine::Vector2& v) { return {a.w / v.x, a.h / v.y}; }
    friend SizeRange operator+(SizeRange a, const Engine::Vector3& v) { return {a.w + v.x, a.h + v.y}; }
    friend SizeRange operator-(SizeRange a, const Engine::Vector3& v) { return {a.w - v.x, a.h - v.y}; }
    friend SizeRange operator*(SizeRange a, const Engine::Vector3& v) { return {a.w * v.x, a.h * v.y}; }
    friend SizeRange operator/(SizeRange a, const Engine::Vector3& v) { return {a.w / v.x, a.h / v.y}; }
    friend SizeRange operator-(SizeRange a) { return {-a.w, -a.h}; }

    /// True when the squared distance is below 1e-10.
    friend bool operator==(SizeRange a, SizeRange b);
    friend bool operator!=(SizeRange a, SizeRange b) { return !(a == b); }
    /// Exact comparison; a NaN component equals NaN.
    bool Equals(const SizeRange& other) const;
    /// hash(w) XOR (hash(h) << 2).
    int32_t GetHashCode() const;

    static float SqrMagnitude(SizeRange value) { return value.SqrMagnitude(); }
    float SqrMagnitude() const;
    float sqrMagnitude() const { return SqrMagnitude(); }

    /// "(width:1.5, height:3.0)": one decimal, current culture.
    std::string ToString() const;
    /// "(width:{0}, height:{1})" with each component written with format.
    std::string ToString(std::string_view format) const;
};

inline constexpr SizeRange SizeRange::zeroSize{0.0f, 0.0f};

}  // namespace Utils
