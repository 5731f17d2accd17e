/*
 * Owns a row of lights and shows a count on them. Awake configures the row and shows the starting
 * `value`; from Start on, events from the bus pass new counts to ViewIndicators. The subscription
 * is held until OnDestroy.
 */
#include "road/MergeIndicator.h"

#include "behaviours/SpriteController.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/World.h"
#include "events/Constants.h"
#include "events/EventManager.h"
#include "road/LedIndicator.h"
#include "road/RoadSprites.h"

ENGINE_REGISTER_COMPONENT(MergeIndicator);

using Utilities::Constants;
using Utilities::EventManager;
using Utilities::GameEventHandler;

LedIndicator* MergeIndicator::CreateLedIndicator() {
    Engine::GameObject* child = GetWorld().CreateGameObject("LedIndicator", &transform());
    auto* led = child->AddComponent<LedIndicator>();
    // Called directly so the sprite references are filled before Configure uses them, whenever the
    // child's Awake runs.
    led->BuildParts();
    return led;
}

void MergeIndicator::Configure() {
    disableSpriteScaleV3 = Engine::Vector3(disableSpriteScale);
    lightSpriteScaleV3 = Engine::Vector3(lightSpriteScale);
    nativeLightColor = enableColor;
    // Both sprite names are ensured before the loop hands them to the sprite controllers.
    RoadSprites::Ensure(disableSprite);
    RoadSprites::Ensure(lightSprite);
    for (int32_t i = 0; i < MAX_LED; ++i) {
        if (!mergeIndicator[i]) mergeIndicator[i] = CreateLedIndicator();
        LedIndicator* led = mergeIndicator[i].Get();
        // A light that was already assigned may lack parts, so they are completed here too; on a
        // new light this changes nothing.
        led->BuildParts();
        // Subtracting 1 centres a row of three: with indent 0.3 the lights sit at -0.3, 0 and 0.3.
        // Changing MAX_LED needs a new offset here.
        led->transform().SetLocalPosition(Engine::Vector3(indent * static_cast<float>(i - 1), 0.0f, 0.0f));
        if (SpriteController* back = led->ledIndicatorBackGround.Get()) {
            back->SetSprite(disableSprite);
            back->SetColor(disableColor);
            back->transform().SetLocalScale(disableSpriteScaleV3);
        }
        if (SpriteController* light = led->ledIndicatorLight.Get()) {
            light->SetSprite(lightSprite);
            light->SetColor(enableColor);
            light->transform().SetLocalScale(lightSpriteScaleV3);
        }
    }
    ViewIndicators(value);
}

void MergeIndicator::Awake() { Configure(); }

void MergeIndicator::Start() {
    if (EventManager* bus = EventManager::Instance()) {
        bus->StartListening(Constants::PLAYER_CURRENT_MERGE_INDEX_CHANGE,
                            GameEventHandler::Bind<&MergeIndicator::OnMergeIndexChange>(this));
        listening_ = true;
    }
}

void MergeIndicator::OnDestroy() {
    // Without a bus at start nothing was registered, so there is nothing to remove.
    if (!listening_) return;
    if (EventManager* bus = EventManager::Instance()) {
        // The handler is bound to the same method and object as in Start, so that it matches the
        // registered one.
        bus->StopListening(Constants::PLAYER_CURRENT_MERGE_INDEX_CHANGE,
                           GameEventHandler::Bind<&MergeIndicator::OnMergeIndexChange>(this));
    }
}

void MergeIndicator::OnMergeIndexChange(Utilities::GameEvent& event) {
    // A payload that does not hold an int32_t yields null and leaves the lights as they are.
    if (const int32_t* index = event.At(0).Value<int32_t>()) ViewIndicators(*index);
}

void MergeIndicator::ViewIndicators(int32_t count, bool) {
    for (int32_t i = 0; i < MAX_LED; ++i) {
        // A count of 2 lights indices 0 and 1. Zero or less puts all out, and a count above
        // MAX_LED lights all, so no clamping is needed.
        if (LedIndicator* led = mergeIndicator[i].Get()) led->ShowHideLightImmediately(i < count);
    }
}

// The vector scales and nativeLightColor are not visited because Configure derives them from
// fields that are.
void MergeIndicator::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("value", value);
    v("indent", indent);
    v("disableSpriteScale", disableSpriteScale);
    v("lightSpriteScale", lightSpriteScale);
    v("disableSprite", disableSprite);
    v("lightSprite", lightSprite);
    v("disableColor", disableColor);
    v("enableColor", enableColor);
    v("mergeIndicator", mergeIndicator);
}
