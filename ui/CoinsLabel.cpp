/*
 * Shows a coin count on a label that fades out again. ShowCoins stamps shownAt_ with the game
 * time; from then on Update derives the label's alpha from that stamp until it reaches zero, then
 * puts the stamp back to -1, which means idle. Awake hides the label and claims the static
 * instance.
 */
#include "ui/CoinsLabel.h"

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/reflection/Reflection.h"
#include "engine/time/Time.h"
#include "ui/HoldFade.h"

ENGINE_REGISTER_COMPONENT(CoinsLabel);

Engine::Ref<CoinsLabel> CoinsLabel::instance_;

void CoinsLabel::ShowCoins(int count) {
    if (WorldFollower* follower = lookOn.Get()) {
        follower->SetEnabled(true);
        follower->Follow();
    }
    if (Engine::Label* shown = label.Get()) {
        shown->SetText("<sprite name=\"money\"> {0}", count);
        shown->color.a = 1.0f;
    }
    if (Engine::Animator* pop = animator.Get()) {
        pop->SetInteger("State", 1);
        pop->Play("Start show");
    }
    // A call during a fade starts a new hold, because the new stamp replaces the old one.
    shownAt_ = Engine::Time::GameTime();
}

float CoinsLabel::Opacity() const {
    return HoldFadeOpacity(shownAt_, Engine::Time::GameTime(), holdDuration, fadeDuration);
}

void CoinsLabel::Update() {
    if (shownAt_ < 0.0f) return;
    // With a 0.7 s hold and a 0.3 s fade, 0.85 s after the show gives 1 - 0.15 / 0.3 = 0.5.
    const float opacity = Opacity();
    if (Engine::Label* shown = label.Get()) shown->color.a = opacity;
    if (opacity <= 0.0f) {
        shownAt_ = -1.0f;
        if (Engine::Animator* pop = animator.Get()) pop->SetInteger("State", 0);
    }
}

void CoinsLabel::Awake() {
    instance_ = this;
    if (!label) label = gameObject()->GetComponent<Engine::Label>();
    if (!lookOn) lookOn = gameObject()->GetComponent<WorldFollower>();
    if (Engine::Label* shown = label.Get()) shown->color.a = 0.0f;
}

void CoinsLabel::OnDestroy() {
    // A newer label may have claimed the slot in its Awake, so only the current holder clears it.
    if (instance_.Get() == this) instance_.Reset();
}

void CoinsLabel::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("label", label);
    v("lookOn", lookOn);
    v("animator", animator);
    v("holdDuration", holdDuration);
    v("fadeDuration", fadeDuration);
}
