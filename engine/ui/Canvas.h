#pragma once
// Root of a screen-space UI. Its rectangle covers the game viewport; one canvas unit is
// `ScaleFactor()` pixels, chosen so the reference resolution (1080 × 1920) fits the screen.
// Canvases draw in order of sortOrder (higher on top), after the 3D scene.

#include "engine/scene/Component.h"
#include "engine/math/Math.h"

namespace Engine {

class Canvas : public Component {
public:
    Vector2 referenceResolution{1080.0f, 1920.0f};
    /// 0 matches the width, 1 the height, values between blend them (logarithmically).
    float matchWidthOrHeight = 0.5f;
    int sortOrder = 0;

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    /// Pixels per canvas unit for a screen of the given pixel size.
    float ScaleFactor(float screenWidth, float screenHeight) const;

    int registrySlot = -1;
};

/// Fades a UI subtree and controls whether it takes touches. Groups multiply down the tree.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    /// Controls inside react to touches.
    bool interactable = true;
    /// Graphics inside catch touches (otherwise touches go through to what lies below).
    bool blocksRaycasts = true;

    void Reflect(FieldVisitor& v) override;
};

}  // namespace Engine
