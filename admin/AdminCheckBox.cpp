#include "admin/AdminCheckBox.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"

ENGINE_REGISTER_COMPONENT(AdminCheckBox);

void AdminCheckBox::FindParts() {
    AdminSimpleLabel::FindParts();
    if (!toggle) toggle = gameObject()->GetComponentInChildren<Engine::Toggle>(true);
}

void AdminCheckBox::Reflect(Engine::FieldVisitor& v) {
    AdminSimpleLabel::Reflect(v);
    v("toggle", toggle);
}
