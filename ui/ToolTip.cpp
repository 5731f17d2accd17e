/*
 * Animates the tooltip's height with two coroutines, Showing and Hiding, and current_ holds the
 * one in progress. Show and Hide stop that one before starting their own; Showing ends by calling
 * Hide, and Hiding ends in HideImmediately. Heights are shares of nativeScaleY, so Awake has to
 * read it before any of this runs.
 */
#include "ui/ToolTip.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/MethodRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/reflection/Reflection.h"
#include "engine/time/Time.h"

ENGINE_REGISTER_COMPONENT(ToolTip);
ENGINE_REGISTER_METHOD(ToolTip, Hide);
ENGINE_REGISTER_METHOD(ToolTip, HideImmediately);

void ToolTip::Awake() {
    DoBaseOnEvent::Awake();
    canvasGroup = gameObject()->GetComponent<Engine::CanvasGroup>();
    if (!canvasGroup) canvasGroup = gameObject()->AddComponent<Engine::CanvasGroup>();
    rectTransform = gameObject()->GetComponent<Engine::RectTransform>();
    // Must come before SetScale(0.0f) below, which overwrites the same sizeDelta.y; read later,
    // the native height would be 0 and the tooltip could never open.
    if (Engine::RectTransform* rect = rectTransform.Get()) nativeScaleY = rect->sizeDelta.y;
    SetScale(0.0f);
    canvasGroup->alpha = 1.0f;
}

void ToolTip::Do(Utilities::GameEvent*) { Show(); }

void ToolTip::SetScale(float byCoef) {
    if (Engine::RectTransform* rect = rectTransform.Get()) rect->sizeDelta.y = nativeScaleY * byCoef;
}

std::string ToolTip::CurrentText() const {
    const Engine::Label* label = textLabel.Get();
    return label ? label->Text() : std::string();
}

void ToolTip::Show(const std::string& text, float duration) {
    StopCurrent();
    if (Engine::Label* label = textLabel.Get(); label && label->Text() != text) label->SetText(text);
    // Sequences don't run on inactive objects; the tooltip stays collapsed.
    if (!gameObject()->ActiveInHierarchy()) return;
    isView = true;
    current_ = StartCoroutine(Showing(duration));
}

void ToolTip::Hide() {
    StopCurrent();
    isView = false;
    if (!gameObject()->ActiveInHierarchy()) {
        SetScale(0.0f);
        return;
    }
    current_ = StartCoroutine(Hiding());
}

void ToolTip::HideImmediately() {
    StopCurrent();
    isView = false;
    SetScale(0.0f);
}

void ToolTip::StopCurrent() {
    if (!current_) return;
    const Engine::CoroutineHandle running = current_;
    current_ = {};
    StopCoroutine(running);
}

float ToolTip::Progress(float duration) const {
    // A zero duration would divide 0 by 0 in the first frame.
    if (duration <= 0.0f) return 1.0f;
    // 0.1 s into a 0.25 s animation gives 0.4, so Showing sets 40% of the height and Hiding 60%.
    // The result can pass 1, which the callers test for.
    return (Engine::Time::GameTime() - timeStartCurAnim) / duration;
}

Engine::Coroutine ToolTip::Showing(float duration) {
    timeStartCurAnim = Engine::Time::GameTime();
    for (;;) {
        progressAnim = Progress(showHideDuration.x);
        if (progressAnim >= 1.0f) break;
        SetScale(progressAnim);
        co_await Engine::NextFrame();
    }
    progressAnim = 1.0f;
    // The last frame rarely lands on exactly 1, so the full height is set here.
    SetScale(1.0f);
    // The open time starts after the growth: with the defaults the whole cycle takes about 0.25 +
    // 3 + 0.25 = 3.5 s.
    co_await Engine::WaitForSeconds(duration);
    // This sequence ends here; Hide must not stop it from inside.
    current_ = {};
    Hide();
}

Engine::Coroutine ToolTip::Hiding() {
    timeStartCurAnim = Engine::Time::GameTime();
    for (;;) {
        progressAnim = Progress(showHideDuration.y);
        if (progressAnim >= 1.0f) break;
        SetScale(1.0f - progressAnim);
        co_await Engine::NextFrame();
    }
    progressAnim = 1.0f;
    // HideImmediately calls StopCurrent, which would stop this very coroutine if the handle were
    // still set.
    current_ = {};
    HideImmediately();
}

void ToolTip::Reflect(Engine::FieldVisitor& v) {
    DoBaseOnEvent::Reflect(v);
    // rectTransform and nativeScaleY are not visited, since Awake fills them from the object
    // itself.
    v("canvasGroup", canvasGroup);
    v("textLabel", textLabel);
    v("showHideDuration", showHideDuration);
    v("showingDuration", showingDuration);
}
