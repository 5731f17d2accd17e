#pragma once
// A tooltip that grows to its authored height, stays open for a while and shrinks away; its width
// is untouched. Its bus event (doOnEvent) shows it. Animations are frame-stepped sequences on the
// game clock; one runs at a time and a new show or hide replaces it. Main thread only.

#include <string>

#include "behaviours/DoBaseOnEvent.h"
#include "behaviours/IVisualizable.h"
#include "engine/time/Coroutine.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

class ToolTip : public DoBaseOnEvent, public IVisualizable {
public:
    /// Fading group of the tooltip; added at creation when missing.
    Engine::Ref<Engine::CanvasGroup> canvasGroup;
    /// The tooltip's own rectangle (found at creation).
    Engine::Ref<Engine::RectTransform> rectTransform;
    /// Authored height in canvas units, taken at creation.
    float nativeScaleY = 0.0f;
    Engine::Ref<Engine::Label> textLabel;
    /// Grow time (x) and shrink time (y), seconds.
    Engine::Vector2 showHideDuration{0.25f, 0.25f};
    /// Seconds it stays open.
    float showingDuration = 3.0f;
    /// Growing or open (set by Show, cleared by Hide and HideImmediately).
    bool isView = false;
    /// Game time at which the current animation started.
    float timeStartCurAnim = 0.0f;
    /// Progress of the current animation, 0..1.
    float progressAnim = 0.0f;

    bool IsView() const override { return isView; }
    /// Shows the label's current text for showingDuration.
    void Show() override { Show(CurrentText(), showingDuration); }
    void Show(const std::string& text) { Show(text, showingDuration); }
    /// Replaces the text when it differs, grows, stays `duration` seconds, then hides. Restarts
    /// the whole sequence when it is already showing.
    void Show(const std::string& text, float duration);
    /// Shrinks from full height, then collapses.
    void Hide() override;
    /// Collapses at once.
    void HideImmediately();
    /// Height = nativeScaleY × byCoef.
    void SetScale(float byCoef);

    void Awake() override;
    void Do(Utilities::GameEvent* event) override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    std::string CurrentText() const;
    void StopCurrent();
    /// Fraction of `duration` elapsed since the animation began; 1 for a non-positive duration.
    float Progress(float duration) const;
    Engine::Coroutine Showing(float duration);
    Engine::Coroutine Hiding();

    Engine::CoroutineHandle current_;
};
