#include "ui/ButtonUIElement.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/MethodRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/reflection/Reflection.h"
#include "events/EventManager.h"
#include "services/Sound.h"

ENGINE_REGISTER_COMPONENT(ButtonUIElement);
ENGINE_REGISTER_METHOD(ButtonUIElement, OnClick);
ENGINE_REGISTER_METHOD(ButtonUIElement, PlaySound);

void ButtonUIElement::OnClick() {
    InvokeAndRaise(eventName);
    PlaySound();
}

void ButtonUIElement::InvokeAndRaise(const std::string& name) {
    onClick.Invoke();
    if (name.empty()) return;
    if (Utilities::EventManager* bus = Utilities::EventManager::Instance()) bus->TriggerEvent(name, {this});
}

void ButtonUIElement::PlaySound() {
    // Sound::Play is gated by the profile's sound switch. The HUD's uiSound is the catalogue's
    // UiSound definition, so the default plays that entry.
    const PlayOn type = overrideSound == PlayOn::Default ? PlayOn::UiSound : overrideSound;
    clickSound = Sound::Play(type, Engine::Vector3(0.0f));
}

void ButtonUIElement::Awake() {
    BaseUIElement::Awake();
    if (!button) button = gameObject()->GetComponent<Engine::Button>();
    if (!captionLabel) captionLabel = gameObject()->GetComponentInChildren<Engine::Label>(true);
    if (useEventManager && button) {
        // The control may live on another object and outlive this one: reach it through a weak
        // reference and drop the listener when this component goes.
        Engine::Ref<ButtonUIElement> self(this);
        clickListener_ = button->onClick.AddListener([self] {
            if (ButtonUIElement* element = self.Get()) element->OnClick();
        });
    }
}

void ButtonUIElement::OnDestroy() {
    if (clickListener_ != 0 && button) button->onClick.RemoveListener(clickListener_);
    clickListener_ = 0;
}

void ButtonUIElement::Reflect(Engine::FieldVisitor& v) {
    BaseUIElement::Reflect(v);
    v("eventName", eventName);
    v("button", button);
    v("icon", icon);
    v("captionLabel", captionLabel);
    v("useEventManager", useEventManager);
    v("notification", notification);
    v("overrideSound", overrideSound);
    v("onClick", onClick);
}
