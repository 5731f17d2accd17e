#pragma once
// Component helpers for vectors, rectangles and numbers.

#include <cmath>

#include "engine/math/Math.h"
#include "utils/Converter.h"
#include "utils/FloatRange.h"
#include "utils/SizeRange.h"

namespace Utils {

/// Static helpers; each returns a new value and leaves its argument alone.
class StructExtensions {
public:
    static Engine::Vector2 Divide(const Engine::Vector2& target, const Engine::Vector2& other) { return target / other; }
    static Engine::Vector3 Divide(const Engine::Vector3& target, const Engine::Vector3& other) { return target / other; }
    static Engine::Vector2 Multiply(const Engine::Vector2& target, const Engine::Vector2& other) { return target * other; }
    static Engine::Vector3 Multiply(const Engine::Vector3& target, const Engine::Vector3& other) { return target * other; }

    /// 0 below 0, 1 above 1, else target (NaN stays NaN).
    static double Clamp01(double target) { return target < 0.0 ? 0.0 : (target > 1.0 ? 1.0 : target); }
    /// min when target < min, else max when target > max, else target.
    static double Clamp(double target, double min, double max) { return target < min ? min : (target > max ? max : target); }
    static Decimal Clamp(Decimal target, Decimal min, Decimal max) { return target < min ? min : (target > max ? max : target); }
    /// Each component clamped to its own [min, max].
    static Engine::Vector2 Clamp(const Engine::Vector2& target, const Engine::Vector2& min, const Engine::Vector2& max) {
        return {static_cast<float>(Clamp(target.x, min.x, max.x)), static_cast<float>(Clamp(target.y, min.y, max.y))};
    }

    /// A copy with one component replaced.
    static Engine::Vector2 SetX(Engine::Vector2 target, float x) { target.x = x; return target; }
    static Engine::Vector2 SetY(Engine::Vector2 target, float y) { target.y = y; return target; }
    static Engine::Vector3 SetX(Engine::Vector3 target, float x) { target.x = x; return target; }
    static Engine::Vector3 SetY(Engine::Vector3 target, float y) { target.y = y; return target; }

    /// Every component equal to target.
    static Engine::Vector2 ToVector2(float target) { return {target, target}; }
    static Engine::Vector3 ToVector3(float target) { return {target, target, target}; }

    /// True when no component is NaN or infinite.
    static bool IsNormal(double x) { return std::isfinite(x); }
    static bool IsNormal(float x) { return std::isfinite(x); }
    static bool IsNormal(const FloatRange& x) { return IsNormal(x.min) && IsNormal(x.max); }
    static bool IsNormal(const SizeRange& x) { return IsNormal(x.w) && IsNormal(x.h); }
    static bool IsNormal(const Engine::Vector2& x) { return IsNormal(x.x) && IsNormal(x.y); }
    static bool IsNormal(const Engine::Vector3& x) { return IsNormal(x.x) && IsNormal(x.y) && IsNormal(x.z); }
    static bool IsNormal(const Engine::Vector4& x) { return IsNormal(x.x) && IsNormal(x.y) && IsNormal(x.z) && IsNormal(x.w); }

    /// A copy of a rectangle (any type with x, y, width, height; x, y the lower-left corner)
    /// resized to size about its centre: the corner moves by (old size − new size) × 0.5.
    template <class Rect>
    static Rect ChangeSize(Rect target, const Engine::Vector2& size) {
        target.x += (target.width - size.x) * 0.5f;
        target.y += (target.height - size.y) * 0.5f;
        target.width = size.x;
        target.height = size.y;
        return target;
    }
};

}  // namespace Utils
