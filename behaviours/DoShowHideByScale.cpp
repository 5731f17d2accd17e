/*
 * Drives the local scale either by tween (Show, Hide) or directly from a value
 * (UpdateScaleByValue). Both ways kill the running tween first, so two writers never compete for
 * the scale, and both keep isView up to date.
 */
#include "behaviours/DoShowHideByScale.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/Transform.h"

ENGINE_REGISTER_COMPONENT(DoShowHideByScale);

void DoShowHideByScale::Show() {
    if (isView) return;
    ScaleTo(nativeLocalScale);
    // Set when the tween starts, not when it ends, so a second Show during the growth does not
    // restart it.
    isView = true;
}

void DoShowHideByScale::Hide() {
    ScaleTo(Engine::Vector3(0.0f));
    isView = false;
}

void DoShowHideByScale::ScaleTo(const Engine::Vector3& scale) {
    tween_.Kill();
    tween_ = Engine::Tween::Scale(transform(), scale, duration);
}

bool DoShowHideByScale::UpdateScaleByValue(float val) {
    tween_.Kill();
    // Testing y first means that equal thresholds hide at that value and never reach the division
    // below.
    if (val >= controlQuantity.y) {
        transform().SetLocalScale(Engine::Vector3(0.0f));
        isView = false;
        return false;
    }
    isView = true;
    if (val <= controlQuantity.x) {
        transform().SetLocalScale(nativeLocalScale);
    } else {
        // Here x < val < y, so the span is positive.
        const float share = (controlQuantity.y - val) / (controlQuantity.y - controlQuantity.x);
        // With thresholds (2, 6), a val of 3 gives (6 - 3) / (6 - 2) = 0.75.
        transform().SetLocalScale(Engine::Vector3(share));
    }
    return true;
}

void DoShowHideByScale::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("duration", duration);
    v("nativeLocalScale", nativeLocalScale);
    v("controlQuantity", controlQuantity);
    v("isView", isView);
}
