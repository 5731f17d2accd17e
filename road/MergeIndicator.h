#pragma once
// The three merge lights above the player's car: light i is lit while the car holds more than i
// merges at its level. It follows "OnPlayerCurrentMergeIndexChange" (payload: the merge index).

#include <array>
#include <cstdint>
#include <string>

#include "engine/scene/Component.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "events/GameEvent.h"

class LedIndicator;

class MergeIndicator : public Engine::Component {
public:
    static constexpr int32_t MAX_LED = 3;

    /// Lights lit when configured.
    int32_t value = 0;
    /// Spacing of the lights, metres.
    float indent = 0.3f;
    float disableSpriteScale = 0.1f;
    float lightSpriteScale = 0.1f;
    Engine::Vector3 disableSpriteScaleV3{0.1f};
    Engine::Vector3 lightSpriteScaleV3{0.1f};
    /// Sprite names of the unlit background and of the light.
    std::string disableSprite = "circle";
    std::string lightSprite = "circle";
    Engine::Color disableColor = Engine::Color::White();
    Engine::Color enableColor = Engine::Color::White();
    Engine::Color nativeLightColor = Engine::Color::White();
    std::array<Engine::Ref<LedIndicator>, MAX_LED> mergeIndicator{};

    /// Lights the first `count` lights at once and puts the others out (`smootly` is not used).
    void ViewIndicators(int32_t count, bool smootly = false);
    /// A new child "LedIndicator" with its parts.
    LedIndicator* CreateLedIndicator();
    /// Creates missing lights and places and tints all of them, then shows `value`.
    void Configure();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Reflect(Engine::FieldVisitor& v) override;

    void OnMergeIndexChange(Utilities::GameEvent& event);

private:
    bool listening_ = false;
};
