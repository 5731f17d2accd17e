/*
 * Ties a click listener to the component's lifetime: Awake adds it and keeps its id, and OnDestroy
 * removes it by that id.
 */
#include "admin/AdminPanelOpener.h"

#include "admin/AdminPanel.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

ENGINE_REGISTER_COMPONENT(AdminPanelOpener);

void AdminPanelOpener::Awake() {
    if (!button) button = gameObject()->GetComponent<Engine::Button>();
    if (!button) return;
    listener_ = button->onClick.AddListener([] {
        // Looked up at click time, so a click while no panel exists does nothing.
        if (AdminPanel* panel = AdminPanel::Instance()) panel->ShowHide();
    });
}

void AdminPanelOpener::OnDestroy() {
    if (listener_ != 0 && button) button->onClick.RemoveListener(listener_);
    listener_ = 0;
}

void AdminPanelOpener::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("button", button);
}
