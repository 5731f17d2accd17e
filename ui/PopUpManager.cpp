/*
 * Lets one managed window be open at a time. ShowPopUp opens a window or queues it behind
 * activePopUp, and OnPopUpHide, called by the closing window, frees that slot and opens the next
 * in line. The registry is separate from this flow and only records windows by event name.
 */
#include "ui/PopUpManager.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/World.h"
#include "ui/PopUpWindow.h"

ENGINE_REGISTER_COMPONENT(PopUpManager);

PopUpManager* PopUpManager::Existing() {
    if (PopUpManager* stored = StoredInstance()) return stored;
    Engine::World* world = Engine::World::Current();
    PopUpManager* found = world ? world->FindObjectOfType<PopUpManager>(true) : nullptr;
    // Stored so that later calls skip the search of the world.
    if (found) StoreInstance(found);
    return found;
}

void PopUpManager::ShowPopUp(PopUpWindow* window) {
    if (!window) return;
    if (activePopUp) {
        // Asked twice while waiting or while open: it opens once.
        if (activePopUp.Get() == window) return;
        for (const Engine::Ref<PopUpWindow>& waiting : queue) {
            if (waiting.Get() == window) return;
        }
        queue.emplace_back(window);
        return;
    }
    // Set before the window opens, so a request made during opening is queued.
    activePopUp = window;
    window->ShowFromManager();
}

void PopUpManager::OnPopUpHide(PopUpWindow* window) {
    // A window that isn't the active one must not free the slot or advance the queue.
    if (!window || activePopUp.Get() != window) return;
    activePopUp.Reset();
    // Windows destroyed while they waited are skipped.
    while (!queue.empty()) {
        Engine::Ref<PopUpWindow> next = queue.front();
        queue.erase(queue.begin());
        if (PopUpWindow* shown = next.Get()) {
            activePopUp = shown;
            shown->ShowFromManager();
            return;
        }
    }
}

void PopUpManager::SetTop(float top) {
    Engine::RectTransform* rect = gameObject()->GetComponent<Engine::RectTransform>();
    if (!rect) return;
    // Top edge `top` below the anchor's top; bottom edge where it was.
    const float bottom = rect->anchoredPosition.y - rect->sizeDelta.y * rect->pivot.y;
    // Y grows upwards. With y -50, height 100 and pivot 0.5 the bottom is -100; a top of 20 gives
    // height 80 and y -60, so the bottom stays at -100.
    const float newTop = -top;
    rect->sizeDelta.y = newTop - bottom;
    rect->anchoredPosition.y = bottom + rect->sizeDelta.y * rect->pivot.y;
}

void PopUpManager::RegistryNewPopUp(PopUpWindow* window) {
    if (!window || window->activateEventName.empty()) return;
    PopUpManager* manager = Existing();
    if (!manager) return;
    // Leaves an existing entry as it is, so the first window keeps the name.
    manager->registry.try_emplace(window->activateEventName, window);
}

void PopUpManager::Awake() { StoreInstance(this); }

void PopUpManager::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("pause", pause);
}
