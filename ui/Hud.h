#pragma once
// Holder of the overlay's panels: the four edge panels inside the safe area, the pause button and
// the info label.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"

#include "ui/InfoLabel.h"

class Hud : public Engine::Component {
public:
    Engine::Ref<Engine::RectTransform> top;
    Engine::Ref<Engine::RectTransform> bottom;
    Engine::Ref<Engine::RectTransform> left;
    Engine::Ref<Engine::RectTransform> right;
    Engine::Ref<Engine::RectTransform> pauseButton;
    Engine::Ref<::InfoLabel> InfoLabel;

    void ShowPauseButton();
    void HidePauseButton();

    void Reflect(Engine::FieldVisitor& v) override;
};
