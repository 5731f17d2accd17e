/*
 * Reads and writes colours directly on the two images and keeps no copy, so a colour changed on
 * the image itself shows in the next read. Without an image, a write is dropped.
 */
#include "ui/BaseUIElement.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/reflection/Reflection.h"

ENGINE_REGISTER_COMPONENT(BaseUIElement);

Engine::Color BaseUIElement::BackGroundColor() const {
    const Engine::Image* image = backGround.Get();
    return image ? image->color : Engine::Color::White();
}

void BaseUIElement::SetBackGroundColor(const Engine::Color& color) {
    if (Engine::Image* image = backGround.Get()) image->color = color;
}

Engine::Color BaseUIElement::glareColor() const {
    const Engine::Image* image = glare.Get();
    return image ? image->color : Engine::Color::White();
}

void BaseUIElement::SetGlareColor(const Engine::Color& color) {
    if (Engine::Image* image = glare.Get()) image->color = color;
}

void BaseUIElement::Awake() {
    // An authored reference is kept. The glare has no such fallback and may stay empty.
    if (!backGround) backGround = gameObject()->GetComponent<Engine::Image>();
}

void BaseUIElement::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("backGround", backGround);
    v("glare", glare);
}
