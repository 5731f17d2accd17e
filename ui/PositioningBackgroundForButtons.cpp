/*
 * Places this object on the button carried by a click event. Start subscribes one handler under
 * each distinct event name of the listed buttons and records those names in subscribed_.
 * OnButtonClick takes the button from the payload, may swap it for a listed one, and copies its
 * position. OnDestroy walks the recorded names to unsubscribe.
 */
#include "ui/PositioningBackgroundForButtons.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/reflection/Reflection.h"
#include "events/EventManager.h"
#include "events/GameEventHandler.h"
#include "loggers/Debug.h"

ENGINE_REGISTER_COMPONENT(PositioningBackgroundForButtons);

void PositioningBackgroundForButtons::Start() {
    Utilities::EventManager* bus = Utilities::EventManager::Instance();
    if (!bus) {
        Core::Loggers::Debug::LogError("PositioningBackgroundForButtons \"" + gameObject()->Name() +
                                       "\" found no EventManager: add one to the scene");
        return;
    }
    const auto handler = Utilities::GameEventHandler::Bind<&PositioningBackgroundForButtons::OnButtonClick>(this);
    for (const auto& entry : buttons) {
        const ButtonUIElement* button = entry.Get();
        // An empty slot or a button without an event name offers nothing to subscribe to and is
        // passed over.
        if (!button || button->eventName.empty()) continue;
        // Buttons sharing a name would otherwise move the highlight once per listing.
        if (std::find(subscribed_.begin(), subscribed_.end(), button->eventName) != subscribed_.end()) continue;
        bus->StartListening(button->eventName, handler);
        // The name is copied, so OnDestroy removes the same subscriptions even if the button has
        // gone or its eventName has changed.
        subscribed_.push_back(button->eventName);
    }
}

void PositioningBackgroundForButtons::OnDestroy() {
    Utilities::EventManager* bus = Utilities::EventManager::Instance();
    if (!bus) return;
    const auto handler = Utilities::GameEventHandler::Bind<&PositioningBackgroundForButtons::OnButtonClick>(this);
    for (const std::string& name : subscribed_) bus->StopListening(name, handler);
    subscribed_.clear();
}

void PositioningBackgroundForButtons::OnButtonClick(Utilities::GameEvent& event) {
    // An event with no objects, or whose first object yields no ButtonUIElement, leaves the
    // highlight where it is.
    ButtonUIElement* target = event.Objects.empty() ? nullptr : event.Objects[0].Object<ButtonUIElement>();
    if (!target) return;
    if (workOnlyForButtonInList) {
        for (const auto& entry : buttons) {
            ButtonUIElement* listed = entry.Get();
            // Matching goes by event name, not identity. With no match the clicked button itself
            // stays the target.
            if (listed && listed->eventName == target->eventName) {
                target = listed;
                break;
            }
        }
    }
    transform().SetPosition(target->transform().Position());
}

void PositioningBackgroundForButtons::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("buttons", buttons);
    v("workOnlyForButtonInList", workOnlyForButtonInList);
}
