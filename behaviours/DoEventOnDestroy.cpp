/*
 * OnDestroy passes a chain of early returns, first the name, then the optional game state check,
 * and only then looks up the bus.
 */
#include "behaviours/DoEventOnDestroy.h"

#include "core/GameManager.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "events/EventManager.h"

ENGINE_REGISTER_COMPONENT(DoEventOnDestroy);

void DoEventOnDestroy::OnDestroy() {
    if (eventName.empty()) return;
    if (onlyIfGameStateIsPlaing) {
        const GameManager* manager = GameManager::Instance();
        // Without a manager the state is unknown, which counts as not playing.
        if (!manager) return;
        if (manager->GameState != GameState::PlayLevel && manager->GameState != GameState::WaitForExitUnits) return;
    }
    if (Utilities::EventManager* bus = Utilities::EventManager::Instance()) bus->TriggerEvent(eventName, {});
}

void DoEventOnDestroy::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("eventName", eventName);
    v("onlyIfGameStateIsPlaing", onlyIfGameStateIsPlaing);
}
