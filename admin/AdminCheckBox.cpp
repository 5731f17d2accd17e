/*
 * Ties a caption control to a Toggle; the base part lookup runs first, and an authored widget is
 * kept unsearched.
 */
#include "admin/AdminCheckBox.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

ENGINE_REGISTER_COMPONENT(AdminCheckBox);

void AdminCheckBox::FindParts() {
    AdminSimpleLabel::FindParts();
    if (!toggle) toggle = gameObject()->GetComponentInChildren<Engine::Toggle>(true);
}

void AdminCheckBox::Reflect(Engine::FieldVisitor& v) {
    AdminSimpleLabel::Reflect(v);
    v("toggle", toggle);
}
