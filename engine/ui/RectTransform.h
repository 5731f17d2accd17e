#pragma once
// Placement of a UI element inside its parent's rectangle, in canvas units (the canvas is
// 1080 × 1920 units at the reference resolution; origin bottom-left, Y up).
//
// The anchors mark a region of the parent (0..1 on each axis); the element's size is that
// region's size plus `sizeDelta`; `anchoredPosition` places the pivot relative to the anchor
// point chosen by the pivot. The object's local scale (X, Y) scales the element about its pivot.

#include "engine/scene/Component.h"
#include "engine/math/Math.h"

namespace Engine {

/// An axis-aligned rectangle: bottom-left corner and size.
struct UiRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool Contains(const Vector2& p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

/// Canvas-to-screen mapping of one element: screen = origin + scale * local.
struct UiMapping {
    Vector2 origin{0.0f};
    Vector2 scale{1.0f};

    Vector2 Apply(const Vector2& p) const { return origin + scale * p; }
    UiRect Apply(const UiRect& r) const {
        const Vector2 a = Apply(Vector2(r.x, r.y));
        return {a.x, a.y, r.width * scale.x, r.height * scale.y};
    }
};

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0.0f, 0.0f};
    Vector2 sizeDelta{100.0f, 100.0f};

    void Reflect(FieldVisitor& v) override;

    /// This element's rectangle inside a parent rectangle (both in the parent's units).
    UiRect LayoutIn(const UiRect& parent) const;
    /// Mapping of this element's units to screen pixels, given its parent's mapping and its
    /// rectangle from LayoutIn.
    UiMapping MappingIn(const UiMapping& parent, const UiRect& rect) const;

    /// Rectangle in game-viewport pixels (origin bottom-left), through the parents up to the
    /// canvas; the local rectangle alone when there is no canvas above.
    UiRect ScreenRect() const;
    /// Size of the rectangle in canvas units.
    Vector2 Size() const;

    /// Shortcut for the common full-stretch placement (fills the parent, offsets zero).
    void Stretch();
};

}  // namespace Engine
