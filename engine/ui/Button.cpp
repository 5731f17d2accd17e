/*
 * Turns pointer events into clicks, toggled states and slider values, each gated by the same
 * interactability check. Toggle and Slider store the new value first, then update their visuals
 * and only then notify listeners, so a listener reads the state it is told about. The slider's
 * setters meet in Apply, which limits the value and decides whether it changed.
 */
#include "engine/ui/Button.h"

#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(Button);
ENGINE_REGISTER_COMPONENT(Toggle);
ENGINE_REGISTER_COMPONENT(Slider);

void Selectable::Reflect(FieldVisitor& v) { v("interactable", interactable); }

// Walks from this object up to the root: one enabled CanvasGroup with `interactable` off blocks
// everything beneath it, while a disabled group has no say.
bool Selectable::IsInteractable() const {
    if (!interactable || !IsActiveAndEnabled()) return false;
    for (const Transform* t = &transform(); t; t = t->Parent()) {
        for (const CanvasGroup* group : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (group->Enabled() && !group->interactable) return false;
        }
    }
    return true;
}

void Button::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) onClick.Invoke();
}

void Toggle::Reflect(FieldVisitor& v) {
    Selectable::Reflect(v);
    v("isOn", isOn_);
    v("graphic", graphic);
}

// Reflect fills `isOn_` without touching the graphic, so the two are brought in line here.
void Toggle::OnEnable() { RefreshGraphic(); }

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    RefreshGraphic();
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    RefreshGraphic();
}

void Toggle::RefreshGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

void Slider::Reflect(FieldVisitor& v) {
    Selectable::Reflect(v);
    v("minValue", minValue_);
    v("maxValue", maxValue_);
    v("wholeNumbers", wholeNumbers_);
    v("value", value_);
    v("fillRect", fillRect);
    v("handleRect", handleRect);
}

void Slider::OnValidate() {
    // Loaded fields arrive unchecked; the value is limited here without notifying listeners.
    value_ = Constrain(value_);
    RefreshVisuals();
}

float Slider::Constrain(float value) const {
    // Ordered first, so limits given the wrong way round still form a valid range for the clamp.
    const float low = std::min(minValue_, maxValue_), high = std::max(minValue_, maxValue_);
    float v = Mathf::Clamp(value, low, high);
    if (wholeNumbers_) v = std::round(v);
    return v;
}

float Slider::NormalizedValue() const { return Mathf::InverseLerp(minValue_, maxValue_, value_); }

void Slider::Apply(float value, bool notify) {
    const float constrained = Constrain(value);
    // Compared after limiting: at 10 in a range of 0 to 10, setting 12 gives 10 again and notifies
    // nobody.
    const bool changed = constrained != value_;
    value_ = constrained;
    RefreshVisuals();
    if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float value) { Apply(value, true); }
void Slider::SetValueWithoutNotify(float value) { Apply(value, false); }

void Slider::SetMinValue(float value) {
    minValue_ = value;
    // Raising the minimum from 0 to 5 moves a value of 2 to 5 and notifies; a value that still
    // fits only has its visuals redrawn.
    Apply(value_, true);
}

void Slider::SetMaxValue(float value) {
    maxValue_ = value;
    Apply(value_, true);
}

void Slider::SetWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    Apply(value_, true);
}

void Slider::RefreshVisuals() {
    const float t = NormalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        // The fill stretches from the left edge to `t`, while the handle's two anchors meet at
        // `t`.
        fill->anchorMin.x = 0.0f;
        fill->anchorMax.x = t;
    }
    if (RectTransform* handle = handleRect.Get()) {
        handle->anchorMin.x = t;
        handle->anchorMax.x = t;
    }
}

void Slider::SetFromPointer(const Vector2& position) {
    if (!IsInteractable()) return;
    const RectTransform* rect = gameObject()->GetComponent<RectTransform>();
    if (!rect) return;
    const UiRect screen = rect->ScreenRect();
    // Guards the division below. With a left edge at 100 and a width of 200, a pointer at 150
    // gives 0.25.
    if (screen.width <= 0.0f) return;
    SetNormalizedValue((position.x - screen.x) / screen.width);
}

void Slider::OnPointerDown(const PointerEventData& data) { SetFromPointer(data.position); }
void Slider::OnDrag(const PointerEventData& data) { SetFromPointer(data.position); }

}  // namespace Engine
