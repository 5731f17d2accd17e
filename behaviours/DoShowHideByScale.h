#pragma once
// Shows and hides its object by tweening the local scale between zero and `nativeLocalScale`
// over `duration` seconds of game time, or sets the scale from a value between two thresholds
// (UpdateScaleByValue). A new Show or Hide replaces the running tween from the current scale.

#include "behaviours/IVisualizable.h"
#include "engine/scene/Component.h"
#include "engine/math/Math.h"
#include "engine/animation/Tween.h"

class DoShowHideByScale : public Engine::Component, public IVisualizable {
public:
    /// Seconds of game time of a show or hide.
    float duration = 0.0f;
    /// Scale when shown.
    Engine::Vector3 nativeLocalScale{1.0f, 1.0f, 1.0f};
    /// (x, y): at or below x the native scale, at or above y hidden, linear in between.
    Engine::Vector2 controlQuantity{0.0f, 0.0f};
    bool isView = false;

    /// Tweens to the native scale unless already shown.
    void Show() override;
    /// Tweens to zero scale (also when already hidden).
    void Hide() override;
    bool IsView() const override { return isView; }
    /// Sets the scale for `val` at once; false when `val` hides the object.
    bool UpdateScaleByValue(float val);

    void Reflect(Engine::FieldVisitor& v) override;

private:
    void ScaleTo(const Engine::Vector3& scale);

    Engine::Tween tween_;
};
