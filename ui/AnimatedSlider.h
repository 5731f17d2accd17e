#pragma once
// A progress bar with an optional smooth fill and a "value / maximum" label. Values live in
// `range` (min, max); the bar shows value / max as a 0..1 progress. With animateByTime a new
// value fills over `_time` seconds of game time; a fill asked for while the bar sits under an
// inactive parent waits until the bar is next enabled. Main thread only.

#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/time/Coroutine.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

class AnimatedSlider : public Engine::Component {
public:
    /// New values fill over _time instead of jumping.
    bool animateByTime = false;
    /// Fill duration, seconds.
    float _time = 0.5f;
    /// The UI slider moved with the progress (optional).
    Engine::Ref<Engine::Slider> _slider;
    /// An image whose fill amount follows the progress (optional).
    Engine::Ref<Engine::Image> fillImage;
    /// "value / max" label (optional).
    Engine::Ref<Engine::Label> label;
    /// A fill waits while the bar is off screen.
    bool animateOnlyInViewPort = false;
    bool autoUpdateLabel = true;
    /// Minimum and maximum value.
    Engine::Vector2 range{0.0f, 1.0f};
    /// Decimals of the label's numbers.
    int labelDigitsFormat = 0;
    /// Progress the last fill aims at, and the value last set.
    float endValueProgress = 0.0f;
    float currentValue = 0.0f;
    /// Progress last shown (−1 before any).
    float prevValueProgress = -1.0f;

    /// Shown progress 0..1.
    virtual float ValueBinaryProgress() const { return valueBinaryProgress_; }
    /// Shows a progress at once: the slider and fill image move, SetVisualProgressAnimated runs.
    virtual void SetValueBinaryProgress(float value);
    /// Shows `value` (0..1) now, or fills towards it (see the class comment).
    virtual void SetBinaryValue(float value, bool immediately);
    /// Hook for bars that animate their own visuals; does nothing here.
    virtual void SetVisualProgressAnimated(float value);

    /// Maximum = count2 (minimum kept), then SetValue(count1, immediately).
    float SetValue(int count1, int count2);
    float SetValue(float count1, float count2, bool immediately);
    /// Clamps into range, updates the label, shows count1 / max; returns that progress.
    float SetValue(float count1, bool immediately);
    /// SetValue(ValueProgress + v).
    void AddValue(float v);
    void ResetValue(bool immediately);
    void ResetToValue(float value, bool immediately);
    /// Label text "count1 / count2" with labelDigitsFormat decimals.
    void SetLabel(float count1, float count2);
    void SetLabel(const std::string& text);
    /// Replaces a running fill by one towards `value`.
    void LaunchAnimate(float value);
    /// range.x + (range.y − range.x) × ValueBinaryProgress.
    float ValueProgress() const;
    /// Number of fills waiting for the bar to be enabled.
    size_t DeferredCount() const { return doOnEnable_.size(); }

    void OnEnable() override;
    void Reflect(Engine::FieldVisitor& v) override;

protected:
    virtual Engine::Coroutine AnimateRoutine(float value);

private:
    void StopFill();
    std::string Number(float value) const;

    float valueBinaryProgress_ = 0.0f;
    Engine::CoroutineHandle fill_;
    std::vector<float> doOnEnable_;
};
