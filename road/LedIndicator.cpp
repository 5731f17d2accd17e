/*
 * Assembles one light from a LookOn and two sprite children, then passes show and hide requests to
 * the light sprite alone. BuildParts can run repeatedly, from Awake and from an owner that needs
 * the parts at once, because it fills only empty references.
 */
#include "road/LedIndicator.h"

#include "behaviours/SpriteController.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/World.h"
#include "road/LookOn.h"

ENGINE_REGISTER_COMPONENT(LedIndicator);

namespace {

SpriteController* MakeSpriteChild(Engine::GameObject& parent, const char* name, const Engine::Vector3& localPosition) {
    Engine::GameObject* child = parent.GetWorld().CreateGameObject(name, &parent.transform());
    child->transform().SetLocalPosition(localPosition);
    auto* controller = child->AddComponent<SpriteController>();
    controller->duration = 0.15f;
    return controller;
}

}  // namespace

void LedIndicator::BuildParts() {
    if (!lookOn) {
        LookOn* look = gameObject()->GetComponent<LookOn>();
        if (!look) {
            // Only a LookOn added here is set to follow the camera; one already on the object
            // keeps its own target.
            look = gameObject()->AddComponent<LookOn>();
            look->onCamera = true;
        }
        lookOn = look;
    }
    // Each sprite is checked by itself, so an assigned one is kept while the other is still made.
    if (!ledIndicatorLight) ledIndicatorLight = MakeSpriteChild(*gameObject(), "LedLight", Engine::Vector3(0.0f, 0.0f, 0.05f));
    if (!ledIndicatorBackGround) {
        ledIndicatorBackGround = MakeSpriteChild(*gameObject(), "LedLightBackGround", Engine::Vector3(0.0f));
    }
}

void LedIndicator::Awake() { BuildParts(); }

void LedIndicator::ShowHideLight(bool show) {
    // A light whose parts are not built yet ignores the request, and the request is not
    // remembered.
    if (SpriteController* light = ledIndicatorLight.Get()) light->ShowHide(show);
}

void LedIndicator::ShowHideLightImmediately(bool show) {
    if (SpriteController* light = ledIndicatorLight.Get()) light->ShowHideImmediately(show);
}

void LedIndicator::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("lookOn", lookOn);
    v("ledIndicatorLight", ledIndicatorLight);
    v("ledIndicatorBackGround", ledIndicatorBackGround);
}
