/*
 * Turns a value into a progress and shows it on the slider, the fill image and the label. SetValue
 * clamps the value, updates the label and passes the progress to SetBinaryValue, which shows it at
 * once, starts a fill or queues it for OnEnable. These routes end in SetValueBinaryProgress, which
 * stores the shown progress and moves the visuals. fill_ holds the running fill, and LaunchAnimate
 * stops it before starting another.
 */
#include "ui/AnimatedSlider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/reflection/Reflection.h"
#include "engine/time/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UiSystem.h"

ENGINE_REGISTER_COMPONENT(AnimatedSlider);

namespace {
// The element's centre lies inside the main camera's screen (no camera: it does).
bool InViewPort(const Engine::GameObject& object) {
    const Engine::RectTransform* rect = object.GetComponent<Engine::RectTransform>();
    // Without a rectangle the element counts as visible, so a fill waiting for the view port is
    // not held up.
    if (!rect) return true;
    const Engine::Vector2 screen = Engine::UiSystem::ScreenSizeOf(object.GetWorld());
    const Engine::Vector2 centre = rect->ScreenRect().Center();
    return centre.x >= 0 && centre.y >= 0 && centre.x <= screen.x && centre.y <= screen.y;
}
}  // namespace

void AnimatedSlider::SetValueBinaryProgress(float value) {
    valueBinaryProgress_ = value;
    if (Engine::Slider* slider = _slider.Get()) slider->SetNormalizedValue(value);
    if (Engine::Image* fill = fillImage.Get()) fill->SetFillAmount(value);
    prevValueProgress = value;
    SetVisualProgressAnimated(value);
}

void AnimatedSlider::SetVisualProgressAnimated(float) {}

float AnimatedSlider::SetValue(int count1, int count2) {
    return SetValue(static_cast<float>(count1), static_cast<float>(count2), false);
}

float AnimatedSlider::SetValue(float count1, float count2, bool immediately) {
    // Stored first because the clamp and the division below use the new maximum: SetValue(3, 4) on
    // a range from 0 gives 0.75.
    range.y = count2;
    return SetValue(count1, immediately);
}

float AnimatedSlider::SetValue(float count1, bool immediately) {
    // Ordering the bounds keeps std::clamp valid when range.x is above range.y, a case it leaves
    // undefined.
    count1 = std::clamp(count1, std::min(range.x, range.y), std::max(range.x, range.y));
    currentValue = count1;
    if (autoUpdateLabel) SetLabel(count1, range.y);
    // A maximum of zero gives progress 0 instead of a division by zero.
    const float progress = range.y == 0.0f ? 0.0f : count1 / range.y;
    endValueProgress = progress;
    SetBinaryValue(progress, immediately);
    return progress;
}

// With range 0 to 10 and a shown progress of 0.5, adding 2 sets 7.
void AnimatedSlider::AddValue(float v) { SetValue(ValueProgress() + v, false); }

void AnimatedSlider::ResetValue(bool immediately) {
    // Otherwise a running fill would overwrite an immediate reset on its next frame.
    if (animateByTime) StopFill();
    SetValue(range.x, immediately);
}

void AnimatedSlider::ResetToValue(float value, bool immediately) {
    value = std::max(value, range.x);
    if (animateByTime) StopFill();
    SetValue(value, immediately);
}

std::string AnimatedSlider::Number(float value) const {
    // Two decimals build the format "{0:2}"; a negative setting counts as zero.
    return Engine::RichText::Format("{0:" + std::to_string(std::max(0, labelDigitsFormat)) + "}", {value});
}

void AnimatedSlider::SetLabel(float count1, float count2) {
    if (Engine::Label* text = label.Get()) text->SetText(Number(count1) + " / " + Number(count2));
}

void AnimatedSlider::SetLabel(const std::string& text) {
    if (Engine::Label* target = label.Get()) target->SetText(text);
}

// A bar that is itself switched off takes the value at once; only one hidden by a parent queues
// it.
void AnimatedSlider::SetBinaryValue(float value, bool immediately) {
    if (animateByTime && !immediately) {
        Engine::GameObject* object = gameObject();
        if (object->ActiveInHierarchy()) {
            LaunchAnimate(value);
            return;
        }
        if (object->ActiveSelf()) {
            // Under an inactive parent: the fill runs when the bar is next enabled.
            doOnEnable_.push_back(value);
            return;
        }
    }
    SetValueBinaryProgress(value);
}

void AnimatedSlider::LaunchAnimate(float value) {
    StopFill();
    if (!gameObject()->ActiveInHierarchy()) {
        SetValueBinaryProgress(value);
        return;
    }
    fill_ = StartCoroutine(AnimateRoutine(value));
}

void AnimatedSlider::StopFill() {
    if (fill_) StopCoroutine(fill_);
    fill_ = {};
}

// Moves from the progress shown at the start to `value`: from 0.2 to 0.8 with _time 0.5, the bar
// stands at 0.5 after 0.25 s. The maximum is captured at the start, so the label keeps it for the
// whole fill.
Engine::Coroutine AnimatedSlider::AnimateRoutine(float value) {
    float t = 0.0f;
    const float maximum = range.y;
    const float start = ValueBinaryProgress();
    // At the maximum the label is left alone, keeping the final text SetValue already wrote.
    auto labelled = [this, maximum] {
        const Engine::Label* text = label.Get();
        return autoUpdateLabel && text && text->gameObject()->ActiveInHierarchy() && maximum != 0.0f &&
               maximum != currentValue;
    };
    if (animateOnlyInViewPort) {
        while (!gameObject()->ActiveInHierarchy() || !InViewPort(*gameObject())) co_await Engine::NextFrame();
    }
    while (t < _time) {
        if (labelled()) SetLabel(Number(ValueBinaryProgress() * maximum) + " / " + Number(maximum));
        SetValueBinaryProgress(Engine::Mathf::LerpUnclamped(start, value, _time > 0.0f ? t / _time : 1.0f));
        t += Engine::Time::DeltaTime();
        co_await Engine::NextFrame();
    }
    // Inside the loop t stays below _time, so the exact target is set here. With _time at zero
    // this is the only step.
    SetValueBinaryProgress(value);
    if (labelled()) SetLabel(Number(currentValue) + " / " + Number(maximum));
    fill_ = {};
}

float AnimatedSlider::ValueProgress() const { return range.x + (range.y - range.x) * ValueBinaryProgress(); }

void AnimatedSlider::OnEnable() {
    if (doOnEnable_.empty()) return;
    std::vector<float> pending = std::move(doOnEnable_);
    doOnEnable_.clear();
    // Each launch stops the previous fill, so the last queued value wins.
    for (float value : pending) LaunchAnimate(value);
}

// Progress, current value and queued fills are runtime state and are not listed.
void AnimatedSlider::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("animateByTime", animateByTime);
    v("_time", _time);
    v("_slider", _slider);
    v("fillImage", fillImage);
    v("label", label);
    v("animateOnlyInViewPort", animateOnlyInViewPort);
    v("autoUpdateLabel", autoUpdateLabel);
    v("range", range);
    v("labelDigitsFormat", labelDigitsFormat);
}
