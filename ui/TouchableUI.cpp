/*
 * Draws nothing and turns each click it receives into a bus event that carries the pointer data;
 * without an event manager the click is dropped.
 */
#include "ui/TouchableUI.h"

#include "engine/scene/ComponentRegistry.h"
#include "events/EventManager.h"
#include "events/GameEventArg.h"

ENGINE_REGISTER_COMPONENT(TouchableUI);

void TouchableUI::Populate(Engine::UiDrawList&, const Engine::UiRect&, const Engine::UiMapping&, float) {}

void TouchableUI::OnPointerClick(const Engine::PointerEventData& data) {
    if (Utilities::EventManager* bus = Utilities::EventManager::Instance()) {
        bus->TriggerEvent(ON_POINTER_CLICK_INTO_WORLD, {Utilities::GameEventArg::Record(data)});
    }
}
