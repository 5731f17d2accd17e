#pragma once
// Marks the loading screen's canvas and names its progress bar, for scenes that show loading
// progress with their own code.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "ui/AnimatedSlider.h"

class LoadingScreen : public Engine::Component {
public:
    Engine::Ref<AnimatedSlider> progressBar;

    void Reflect(Engine::FieldVisitor& v) override;
};
