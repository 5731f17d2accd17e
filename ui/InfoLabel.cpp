/*
 * Displays one message at a time and fades it out. The static Show finds the label and hands over
 * to ShowMessage, which sets text, colour and time stamp; Update then works out the alpha from
 * that stamp until it reaches zero and marks the label idle with -1.
 */
#include "ui/InfoLabel.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/reflection/Reflection.h"
#include "engine/time/Time.h"
#include "engine/scene/World.h"
#include "ui/HoldFade.h"

ENGINE_REGISTER_COMPONENT(InfoLabel);

Engine::Ref<InfoLabel> InfoLabel::instance_;

void InfoLabel::Show(const std::string& text, const Engine::Color& color) {
    InfoLabel* shown = instance_.Get();
    if (!shown) {
        Engine::World* world = Engine::World::Current();
        shown = world ? world->FindObjectOfType<InfoLabel>(true) : nullptr;
        if (!shown) return;
        // Remembered so that later messages skip the scene search while this label lives.
        instance_ = shown;
    }
    shown->ShowMessage(text, color);
}

void InfoLabel::ShowMessage(const std::string& text, const Engine::Color& color) {
    // Activation comes before the colour is set: should it run Awake for the first time, Awake
    // zeroes the alpha, and the lines below must have the last word.
    gameObject()->SetActive(true);
    color_ = color;
    if (Engine::Label* shown = label.Get()) {
        shown->SetText(text);
        shown->color = color;
    }
    if (Engine::Animator* pop = animator.Get()) {
        pop->SetInteger("State", 1);
        pop->Play("Start show");
    }
    shownAt_ = Engine::Time::GameTime();
}

float InfoLabel::Opacity() const {
    return HoldFadeOpacity(shownAt_, Engine::Time::GameTime(), holdDuration, fadeDuration);
}

void InfoLabel::Update() {
    if (shownAt_ < 0.0f) return;
    const float opacity = Opacity();
    // The fade scales the alpha kept in color_, not the label's current one, which would compound
    // frame after frame. A message with alpha 0.8 is drawn at 0.4 halfway through its fade.
    if (Engine::Label* shown = label.Get()) shown->color.a = color_.a * opacity;
    if (opacity <= 0.0f) {
        shownAt_ = -1.0f;
        if (Engine::Animator* pop = animator.Get()) pop->SetInteger("State", 0);
    }
}

void InfoLabel::Awake() {
    instance_ = this;
    if (!label) label = gameObject()->GetComponent<Engine::Label>();
    // Nothing shows before the first message.
    if (Engine::Label* shown = label.Get()) shown->color.a = 0.0f;
}

void InfoLabel::OnDestroy() {
    // Another label may have become the instance since, and must stay registered.
    if (instance_.Get() == this) instance_.Reset();
}

void InfoLabel::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("animator", animator);
    v("label", label);
    v("holdDuration", holdDuration);
    v("fadeDuration", fadeDuration);
}
