#include "ui/Hud.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Reflection.h"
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
