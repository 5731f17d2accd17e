#pragma once
// Clickable controls: a button, a toggle and a slider. Each reacts only while interactable
// (its own flag and every canvas group above it).

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace Engine {

class RectTransform;

/// Base of controls: the interactable flag and the group check.
class Selectable : public Component {
public:
    bool interactable = true;

    void Reflect(FieldVisitor& v) override;
    /// Own flag and every CanvasGroup above allows interaction.
    bool IsInteractable() const;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    /// Called on a click (press and release on the button without dragging).
    UiEvent<> onClick;

    void OnPointerClick(const PointerEventData& data) override;
};

class Toggle : public Selectable, public IPointerClickHandler {
public:
    /// Shown while on (its component is enabled / disabled).
    Ref<Graphic> graphic;

    UiEvent<bool> onValueChanged;

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnPointerClick(const PointerEventData& data) override;

    bool IsOn() const { return isOn_; }
    /// Sets the state; notifies when it changed.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

private:
    void RefreshGraphic();
    bool isOn_ = false;
};

class Slider : public Selectable, public IPointerDownHandler, public IDragHandler {
public:
    /// Stretched from the left to the value's position (anchorMax.x follows the value).
    Ref<RectTransform> fillRect;
    /// Placed at the value's position (both anchors' x follow the value).
    Ref<RectTransform> handleRect;

    /// Called with the new value every time the value changes, also when a new range clamps it.
    UiEvent<float> onValueChanged;

    void Reflect(FieldVisitor& v) override;
    void OnValidate() override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;

    float Value() const { return value_; }
    float MinValue() const { return minValue_; }
    float MaxValue() const { return maxValue_; }
    bool WholeNumbers() const { return wholeNumbers_; }
    /// Value as 0..1 of the range.
    float NormalizedValue() const;

    /// Clamps (and rounds, with whole numbers) and notifies when the value changed.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    void SetNormalizedValue(float t) { SetValue(Mathf::LerpUnclamped(minValue_, maxValue_, Mathf::Clamp01(t))); }
    void SetMinValue(float value);
    void SetMaxValue(float value);
    void SetWholeNumbers(bool whole);

private:
    float Constrain(float value) const;
    void Apply(float value, bool notify);
    void SetFromPointer(const Vector2& position);
    void RefreshVisuals();

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
};

}  // namespace Engine
