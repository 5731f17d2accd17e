#pragma once
// A UI image: a sprite (or plain colour) stretched over its rectangle, optionally filled only
// partly (progress bars, radial timers).

#include <string>

#include "engine/reflection/Reflection.h"
#include "engine/ui/Graphic.h"

namespace Engine {

struct Sprite;

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

template <>
struct EnumNames<FillMethod> {
    static constexpr std::array<std::pair<FillMethod, const char*>, 4> values{{{FillMethod::None, "None"},
                                                                              {FillMethod::Horizontal, "Horizontal"},
                                                                              {FillMethod::Vertical, "Vertical"},
                                                                              {FillMethod::Radial360, "Radial360"}}};
};

class Image : public Graphic {
public:
    /// Sprite name in the SpriteRegistry; empty = plain colour.
    std::string sprite;
    FillMethod fillMethod = FillMethod::None;
    /// Part shown, 0..1.
    float fillAmount = 1.0f;
    /// Horizontal: fill from the right instead of the left; vertical: from the top; radial:
    /// counter-clockwise instead of clockwise.
    bool fillReversed = false;
    /// Keep the sprite's aspect inside the rectangle.
    bool preserveAspect = false;
    /// Nine-slice drawing (rounded panels): corners of this many canvas units keep their shape
    /// while the edges and the middle stretch; 0 stretches the whole sprite. Unfilled images only.
    float sliceBorder = 0.0f;
    /// Part of the sprite's width and height that each corner takes (0..0.5).
    float sliceUv = 0.4f;

    void Reflect(FieldVisitor& v) override;
    void OnValidate() override;
    void Populate(UiDrawList& list, const UiRect& rect, const UiMapping& mapping, float alpha) override;

    void SetFillAmount(float amount) { fillAmount = Mathf::Clamp01(amount); }

private:
    const Sprite* Resolve();
    const Sprite* resolved_ = nullptr;
    std::string resolvedName_;
};

}  // namespace Engine
