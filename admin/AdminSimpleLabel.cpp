/*
 * Resolves a caption and a background from the object's own hierarchy when they were not authored,
 * and passes text through to the caption.
 */
#include "admin/AdminSimpleLabel.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

ENGINE_REGISTER_COMPONENT(AdminSimpleLabel);

void AdminSimpleLabel::SetText(std::string text) {
    // Resolved here too, so text can be set before Awake has run.
    FindParts();
    if (label) label->SetText(std::move(text));
}

std::string AdminSimpleLabel::Text() const { return label ? label->Text() : std::string(); }

void AdminSimpleLabel::Awake() { FindParts(); }

void AdminSimpleLabel::FindParts() {
    if (!label) label = gameObject()->GetComponentInChildren<Engine::Label>(true);
    if (!image) image = gameObject()->GetComponent<Engine::Image>();
}

void AdminSimpleLabel::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("label", label);
    v("image", image);
}
