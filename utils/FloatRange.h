#pragma once
// A minimum and a maximum that behave like a 2-D vector: converts to and from one, component-wise
// arithmetic, comparison with a tolerance, and a fixed print format. No order between min and
// max is enforced.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/Math.h"

namespace Utils {

/// Pair of floats (min, max).
struct FloatRange {
    float min = 0.0f;
    float max = 0.0f;

    /// (0, 0).
    static const FloatRange zeroRange;
    static FloatRange zero() { return zeroRange; }

    constexpr FloatRange() = default;
    constexpr FloatRange(float minimum, float maximum) : min(minimum), max(maximum) {}
    /// min = x, max = y.
    constexpr FloatRange(const Engine::Vector2& v) : min(v.x), max(v.y) {}
    /// x = min, y = max.
    operator Engine::Vector2() const { return {min, max}; }

    friend FloatRange operator+(FloatRange a, FloatRange b) { return {a.min + b.min, a.max + b.max}; }
    friend FloatRange operator-(FloatRange a, FloatRange b) { return {a.min - b.min, a.max - b.max}; }
    friend FloatRange operator*(FloatRange a, FloatRange b) { return {a.min * b.min, a.max * b.max}; }
    /// A zero component gives an infinite or NaN component; nothing is raised.
    friend FloatRange operator/(FloatRange a, FloatRange b) { return {a.min / b.min, a.max / b.max}; }
    friend FloatRange operator+(FloatRange a, float d) { return {a.min + d, a.max + d}; }
    friend FloatRange operator-(FloatRange a, float d) { return {a.min - d, a.max - d}; }
    friend FloatRange operator*(FloatRange a, float d) { return {a.min * d, a.max * d}; }
    friend FloatRange operator/(FloatRange a, float d) { return {a.min / d, a.max / d}; }
    friend FloatRange operator-(FloatRange a) { return {-a.min, -a.max}; }

    /// True when the squared distance is below 1e-10 (so a NaN component is never equal).
    friend bool operator==(FloatRange a, FloatRange b);
    friend bool operator!=(FloatRange a, FloatRange b) { return !(a == b); }
    /// Exact comparison; a NaN component equals NaN.
    bool Equals(const FloatRange& other) const;
    /// hash(min) XOR (hash(max) << 2), the hash of a float being 0 for ±0 and its bits otherwise.
    int32_t GetHashCode() const;

    /// min² + max² (computed in double precision).
    static float SqrMagnitude(FloatRange value) { return value.SqrMagnitude(); }
    float SqrMagnitude() const;
    float sqrMagnitude() const { return SqrMagnitude(); }

    /// "(min:1.5, max:3.0)": one decimal, current culture.
    std::string ToString() const;
    /// "(min:{0}, max:{1})" with each component written with format (current culture);
    /// FormatError for a bad format.
    std::string ToString(std::string_view format) const;
};

inline constexpr FloatRange FloatRange::zeroRange{0.0f, 0.0f};

}  // namespace Utils
