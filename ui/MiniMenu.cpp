/*
 * Opens and shuts a menu by scaling its container. ShowHide records the target in isOpen, then
 * either starts the Animate sequence or jumps there through ShowHideImmediately, which also ends
 * each animation that runs to its end. animation_ is set only while a sequence is under way, and
 * Awake connects the toggle button that OnDestroy releases.
 */
#include "ui/MiniMenu.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/MethodRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/reflection/Reflection.h"
#include "engine/time/Time.h"

ENGINE_REGISTER_COMPONENT(MiniMenu);
ENGINE_REGISTER_METHOD(MiniMenu, Open);
ENGINE_REGISTER_METHOD(MiniMenu, Close);

void MiniMenu::ShowHide(bool show) {
    if (show == isOpen) return;
    // Holds the target from the start of the animation, so a repeated request returns above and a
    // toggle midway reverses.
    isOpen = show;
    StopAnimation();
    // Sequences don't run on inactive objects, and a zero duration has nothing to animate.
    if (!gameObject()->ActiveInHierarchy() || durationAnimation <= 0.0f) {
        ShowHideImmediately(show);
        return;
    }
    animation_ = StartCoroutine(Animate(show));
}

Engine::Coroutine MiniMenu::Animate(bool show) {
    const float end = Engine::Time::GameTime() + durationAnimation;
    for (;;) {
        const float now = Engine::Time::GameTime();
        if (now >= end) break;
        // Fraction of time left: with a duration of 0.25 and 0.1 s to go it is 0.4, so an opening
        // menu is at scale 0.6 and a closing one at 0.4.
        const float remaining = (end - now) / durationAnimation;
        SetContainerScale(show ? 1.0f - remaining : remaining);
        co_await Engine::NextFrame();
    }
    // Cleared first, because ShowHideImmediately calls StopAnimation, which would otherwise stop
    // the very sequence that is running.
    animation_ = {};
    ShowHideImmediately(show);
}

void MiniMenu::ShowHideImmediately(bool show) {
    StopAnimation();
    isOpen = show;
    SetContainerScale(show ? 1.0f : 0.0f);
}

void MiniMenu::StopAnimation() {
    if (!animation_) return;
    const Engine::CoroutineHandle running = animation_;
    animation_ = {};
    StopCoroutine(running);
}

void MiniMenu::SetContainerScale(float scale) {
    if (Engine::RectTransform* rect = container.Get()) rect->transform().SetLocalScale(Engine::Vector3(scale));
}

void MiniMenu::Awake() {
    ButtonUIElement::Awake();
    if (!showHideButtonAutoConnect) return;
    Engine::Button* toggle = button.Get();
    if (!toggle) {
        // Children may not have run their own Awake yet, so an unset button means their own one.
        for (ButtonUIElement* child : gameObject()->GetComponentsInChildren<ButtonUIElement>(true)) {
            // The search covers this object too, so the menu must not take itself for a child.
            if (child == this) continue;
            toggle = child->button ? child->button.Get() : child->gameObject()->GetComponent<Engine::Button>();
            if (toggle) break;
        }
    }
    if (!toggle) return;
    toggleButton_ = toggle;
    // The listener holds a Ref rather than a bare pointer, so a click after the menu is gone does
    // nothing.
    Engine::Ref<MiniMenu> self(this);
    toggleListener_ = toggle->onClick.AddListener([self] {
        if (MiniMenu* menu = self.Get()) menu->ShowHide();
    });
}

void MiniMenu::Start() { ShowHideImmediately(isOpen); }

void MiniMenu::OnDisable() {
    // The sequence stops with the object; finish the transition instead of freezing half-way.
    if (animation_) ShowHideImmediately(isOpen);
}

void MiniMenu::OnDestroy() {
    // Id 0 means that no listener was added.
    if (toggleListener_ != 0 && toggleButton_) toggleButton_->onClick.RemoveListener(toggleListener_);
    toggleListener_ = 0;
    ButtonUIElement::OnDestroy();
}

void MiniMenu::Reflect(Engine::FieldVisitor& v) {
    ButtonUIElement::Reflect(v);
    v("durationAnimation", durationAnimation);
    v("container", container);
    v("isOpen", isOpen);
    v("showHideButtonAutoConnect", showHideButtonAutoConnect);
}
