#pragma once
// An axis-aligned rectangle in screen pixels or interface units.

#include "engine/math/Math.h"

namespace Engine {

/// Corner (x, y) is the lower-left one; width and height grow right and up.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    friend constexpr bool operator==(const Rect&, const Rect&) = default;

    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    /// True when the point lies inside or on the lower/left edges (the upper/right edges are outside).
    bool Contains(const Vector2& point) const {
        return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    }
};

}  // namespace Engine
