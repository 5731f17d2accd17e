/*
 * Ties a caption control to a Button; FindParts keeps an authored widget and searches the children
 * only without one.
 */
#include "admin/AdminButton.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

ENGINE_REGISTER_COMPONENT(AdminButton);

void AdminButton::FindParts() {
    AdminSimpleLabel::FindParts();
    if (!button) button = gameObject()->GetComponentInChildren<Engine::Button>(true);
}

void AdminButton::Reflect(Engine::FieldVisitor& v) {
    AdminSimpleLabel::Reflect(v);
    v("button", button);
}
