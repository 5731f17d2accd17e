/*
 * Adds a slider widget to the base control by extending its part lookup and its reflected fields.
 */
#include "admin/AdminSlider.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

ENGINE_REGISTER_COMPONENT(AdminSlider);

void AdminSlider::FindParts() {
    AdminSimpleLabel::FindParts();
    if (!slider) slider = gameObject()->GetComponentInChildren<Engine::Slider>(true);
}

void AdminSlider::Reflect(Engine::FieldVisitor& v) {
    AdminSimpleLabel::Reflect(v);
    v("slider", slider);
}
