/*
 * Keeps a cross image in step with a boolean setting carried by a bus event, where true means no
 * cross. With a bus and an event name, SetCrossOutImage(bool) only raises the event; the overload
 * taking an event reads the value and calls ShowCross. Awake settles the event name before
 * subscribing, and OnDestroy unsubscribes under that name.
 */
#include "ui/ButtonWithCrossOutUIElement.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/reflection/Reflection.h"
#include "events/EventManager.h"
#include "events/GameEventHandler.h"
#include "loggers/Debug.h"

ENGINE_REGISTER_COMPONENT(ButtonWithCrossOutUIElement);

// A button without a cross image counts as not crossed out.
bool ButtonWithCrossOutUIElement::CrossOutImage() const {
    const Engine::Image* cross = crossOutImage.Get();
    return cross && cross->Enabled();
}

void ButtonWithCrossOutUIElement::SetCrossOutImage(bool shown) {
    Utilities::EventManager* bus = Utilities::EventManager::Instance();
    // With no event to raise, the image is switched directly.
    if (crossOutEventName.empty() || !bus) {
        ShowCross(shown);
        return;
    }
    // The event carries the setting value, which is on exactly when the cross is hidden.
    bus->TriggerEvent(crossOutEventName, {!shown});
}

void ButtonWithCrossOutUIElement::SetCrossOutImage(Utilities::GameEvent& event) {
    // An empty payload and a first object of another type both end as null: the error is logged
    // and the cross stays as it was.
    const bool* value = event.Objects.empty() ? nullptr : event.Objects[0].Value<bool>();
    if (!value) {
        Core::Loggers::Debug::LogError("ButtonWithCrossOutUIElement \"" + gameObject()->Name() + "\": event \"" +
                                       event.EventName + "\" needs a boolean as its first payload object");
        return;
    }
    ShowCross(!*value);
}

void ButtonWithCrossOutUIElement::ShowCross(bool shown) {
    if (Engine::Image* cross = crossOutImage.Get()) cross->SetEnabled(shown);
}

void ButtonWithCrossOutUIElement::OnClick() {
    ButtonUIElement::OnClick();
    // Read after the click was handled: a listener may already have answered with a new value.
    if (!sendEventCrossOutBySelfValue || crossOutEventName.empty()) return;
    if (Utilities::EventManager* bus = Utilities::EventManager::Instance()) {
        // Sends the state as it stands and does not flip it: a visible cross sends false.
        bus->TriggerEvent(crossOutEventName, {!CrossOutImage()});
    }
}

void ButtonWithCrossOutUIElement::Awake() {
    ButtonUIElement::Awake();
    // An event name of "OnButtonClick" gives "OnButtonClickSetValue"; an authored name is kept.
    if (crossOutEventName.empty() && !eventName.empty()) crossOutEventName = eventName + "SetValue";
    if (crossOutEventName.empty()) return;
    Utilities::EventManager* bus = Utilities::EventManager::Instance();
    if (!bus) {
        Core::Loggers::Debug::LogError("ButtonWithCrossOutUIElement \"" + gameObject()->Name() +
                                       "\" found no EventManager: add one to the scene before the button");
        return;
    }
    bus->StartListening(crossOutEventName,
                        Utilities::GameEventHandler::Bind<&ButtonWithCrossOutUIElement::OnCrossOutEvent>(this));
    // Set only after subscribing, so OnDestroy skips the bus when Awake returned early.
    subscribed_ = true;
}

void ButtonWithCrossOutUIElement::OnDestroy() {
    if (subscribed_) {
        if (Utilities::EventManager* bus = Utilities::EventManager::Instance()) {
            bus->StopListening(crossOutEventName,
                               Utilities::GameEventHandler::Bind<&ButtonWithCrossOutUIElement::OnCrossOutEvent>(this));
        }
    }
    // Runs whether or not this class subscribed, because the base has its own click listener to
    // remove.
    ButtonUIElement::OnDestroy();
}

void ButtonWithCrossOutUIElement::Reflect(Engine::FieldVisitor& v) {
    ButtonUIElement::Reflect(v);
    v("crossOutImage", crossOutImage);
    v("crossOutEventName", crossOutEventName);
    v("sendEventCrossOutBySelfValue", sendEventCrossOutBySelfValue);
}
