/*
 * Keeps references to the overlay's panels and switches the pause button's object on and off. Both
 * switches do nothing while pauseButton is unset.
 */
#include "ui/Hud.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/reflection/Reflection.h"
#include "ui/InfoLabel.h"

ENGINE_REGISTER_COMPONENT(Hud);

void Hud::ShowPauseButton() {
    if (Engine::RectTransform* button = pauseButton.Get()) button->gameObject()->SetActive(true);
}

void Hud::HidePauseButton() {
    if (Engine::RectTransform* button = pauseButton.Get()) button->gameObject()->SetActive(false);
}

void Hud::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("top", top);
    v("bottom", bottom);
    v("left", left);
    v("right", right);
    v("pauseButton", pauseButton);
    v("InfoLabel", InfoLabel);
}
