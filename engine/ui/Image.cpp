/*
 * Turns an image component into textured triangles. Populate looks up the sprite, maps the
 * rectangle to pixels, shrinks it if the aspect must be kept, and picks the texture and tint. It
 * then emits nine slices, a single quad, a cropped quad or a radial fan, depending on the border
 * and fill settings. The shapes are described in fractions of the rectangle, so positions and
 * texture coordinates are derived from the same numbers. The shared base class's reflection is
 * defined here too.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/platform/Log.h"
#include "engine/reflection/Reflection.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UiDrawList.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(Image);

void Graphic::Reflect(FieldVisitor& v) {
    v("color", color);
    v("raycastTarget", raycastTarget);
}

void Image::Reflect(FieldVisitor& v) {
    Graphic::Reflect(v);
    v("sprite", sprite);
    v("fillMethod", fillMethod);
    v("fillAmount", fillAmount);
    v("fillReversed", fillReversed);
    v("preserveAspect", preserveAspect);
    v("sliceBorder", sliceBorder);
    v("sliceUv", sliceUv);
}

void Image::OnValidate() {
    fillAmount = Mathf::Clamp01(fillAmount);
    if (!sprite.empty() && !SpriteRegistry::Instance().Find(sprite)) {
        Log::Error("Image on '" + gameObject()->Name() + "': no sprite named \"" + sprite + "\"");
    }
}

// Searches the registry only when the name differs from the last one resolved. A failed search is
// remembered as well, and the image then draws as plain colour.
const Sprite* Image::Resolve() {
    if (resolvedName_ != sprite) {
        resolved_ = sprite.empty() ? nullptr : SpriteRegistry::Instance().Find(sprite);
        resolvedName_ = sprite;
    }
    return resolved_;
}

void Image::Populate(UiDrawList& list, const UiRect& localRect, const UiMapping& mapping, float alpha) {
    const Sprite* image = Resolve();
    UiRect rect = mapping.Apply(localRect);
    if (preserveAspect && image && rect.height > 0) {
        const float aspect = image->aspect, boxAspect = rect.width / rect.height;
        // The box is wider than the sprite, so the width shrinks and the rest is split between
        // both sides: a 200 x 100 box with aspect 1 becomes 100 wide and moves right by 50.
        if (boxAspect > aspect) {
            const float w = rect.height * aspect;
            rect.x += (rect.width - w) * 0.5f;
            rect.width = w;
        } else {
            const float h = rect.width / aspect;
            rect.y += (rect.height - h) * 0.5f;
            rect.height = h;
        }
    }
    Color tint = color;
    tint.a *= alpha;
    Texture* texture = image ? image->texture.get() : nullptr;
    // A solid white sprite is plain colour, unless it can join the call drawn just before it
    // (its own atlas): one draw beats a cheaper pixel there.
    if (image && image->solid &&
        (list.calls.empty() || list.calls.back().texture != texture || list.calls.back().shade != UiShade::Image)) {
        texture = nullptr;
    }
    // Sprite v runs from the top row down; screen y runs up.
    const Vector2 uvBottomLeft = image ? Vector2(image->uvMin.x, image->uvMax.y) : Vector2(0, 0);
    const Vector2 uvTopRight = image ? Vector2(image->uvMax.x, image->uvMin.y) : Vector2(1, 1);
    // Clamped again because the field is public and can be set without SetFillAmount or
    // OnValidate.
    const float amount = fillMethod == FillMethod::None ? 1.0f : Mathf::Clamp01(fillAmount);
    if (amount <= 0.0f) return;

    // u and v are fractions from the bottom-left corner. Because the texture coordinates follow
    // the same fractions, a partial fill uncovers the sprite rather than squeezing it: 0.25
    // reversed horizontally draws u from 0.75 to 1.
    auto point = [&](float u, float v) {
        return UiVertex{{rect.x + rect.width * u, rect.y + rect.height * v},
                        {Mathf::LerpUnclamped(uvBottomLeft.x, uvTopRight.x, u),
                         Mathf::LerpUnclamped(uvBottomLeft.y, uvTopRight.y, v)},
                        tint};
    };
    auto quad = [&](float u0, float v0, float u1, float v1) {
        const UiVertex a = point(u0, v0), b = point(u1, v0), c = point(u1, v1), d = point(u0, v1);
        list.AddTriangle(texture, a, b, c);
        list.AddTriangle(texture, a, c, d);
    };
    // Both sizes must be positive here, as the border fractions below divide by them.
    if (fillMethod == FillMethod::None && sliceBorder > 0.0f && rect.width > 0.0f && rect.height > 0.0f) {
        // Nine slices: positions as fractions of the rectangle, texture coordinates of the sprite.
        const float bx = std::min(sliceBorder * std::fabs(mapping.scale.x), rect.width * 0.5f) / rect.width;
        // Limiting the border to half the rectangle stops opposite corners from overlapping. A
        // border of 20 units at scale 2 on a 60 pixel side gives min(40, 30) / 60 = 0.5, and the
        // middle slice shrinks to nothing.
        const float by = std::min(sliceBorder * std::fabs(mapping.scale.y), rect.height * 0.5f) / rect.height;
        const float cut = Mathf::Clamp(sliceUv, 0.0f, 0.5f);
        const float xs[4] = {0, bx, 1 - bx, 1}, ys[4] = {0, by, 1 - by, 1};
        // Pairs with `xs` and `ys`: the corner bands take `cut` of the sprite whatever their size
        // on screen, and only the bands between them stretch with the rectangle.
        const float us[4] = {0, cut, 1 - cut, 1};
        auto at = [&](int i, int j) {
            return UiVertex{{rect.x + rect.width * xs[i], rect.y + rect.height * ys[j]},
                            {Mathf::LerpUnclamped(uvBottomLeft.x, uvTopRight.x, us[i]),
                             Mathf::LerpUnclamped(uvBottomLeft.y, uvTopRight.y, us[j])},
                            tint};
        };
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                const UiVertex a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
                list.AddTriangle(texture, a, b, c);
                list.AddTriangle(texture, a, c, d);
            }
        }
        return;
    }
    switch (fillMethod) {
        case FillMethod::None: quad(0, 0, 1, 1); return;
        case FillMethod::Horizontal:
            fillReversed ? quad(1 - amount, 0, 1, 1) : quad(0, 0, amount, 1);
            return;
        case FillMethod::Vertical:
            fillReversed ? quad(0, 1 - amount, 1, 1) : quad(0, 0, 1, amount);
            return;
        case FillMethod::Radial360: {
            // A fan from the centre, starting at the top, clockwise (or counter-clockwise),
            // with the outer points on the rectangle's edge.
            constexpr int kSegments = 32;
            const float sweep = amount * 2.0f * Mathf::PI;
            // The segments scale with the filled part: 0.25 uses 8 steps of 11.25 degrees, and a
            // tiny amount still gets one.
            const int steps = std::max(1, static_cast<int>(std::ceil(amount * kSegments)));
            auto edge = [&](float angle) {
                const float dx = std::sin(angle) * (fillReversed ? -1.0f : 1.0f), dy = std::cos(angle);
                // Stretches the direction until its larger component is 0.5, which puts the point
                // on the rectangle's edge. At 45 degrees both are about 0.707, so the point lands
                // on the corner (1, 1). The larger one cannot be 0, as sine and cosine never
                // vanish together.
                const float reach = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
                return point(0.5f + dx * reach, 0.5f + dy * reach);
            };
            const UiVertex centre = point(0.5f, 0.5f);
            for (int i = 0; i < steps; ++i) {
                const float a0 = sweep * static_cast<float>(i) / static_cast<float>(steps);
                const float a1 = sweep * static_cast<float>(i + 1) / static_cast<float>(steps);
                list.AddTriangle(texture, centre, edge(a0), edge(a1));
            }
            return;
        }
    }
}

}  // namespace Engine
