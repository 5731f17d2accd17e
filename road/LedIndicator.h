#pragma once
// One merge light above the player's car: a background sprite and a light sprite in front of it
// (0.05 m toward the viewer), both turned to the camera. The light is shown or hidden.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class LookOn;
class SpriteController;

class LedIndicator : public Engine::Component {
public:
    Engine::Ref<LookOn> lookOn;
    Engine::Ref<SpriteController> ledIndicatorLight;
    Engine::Ref<SpriteController> ledIndicatorBackGround;

    /// Shows or hides the light with its fade.
    void ShowHideLight(bool show);
    /// Shows or hides the light at once.
    void ShowHideLightImmediately(bool show);
    /// Adds what is missing: a LookOn facing the camera, the "LedLight" and "LedLightBackGround"
    /// children with their sprite controllers.
    void BuildParts();

    void Awake() override;
    void Reflect(Engine::FieldVisitor& v) override;
};
