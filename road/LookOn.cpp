/*
 * Picks a target once at start and turns towards it on every update. A camera that replaces the
 * first one later is not picked up.
 */
#include "road/LookOn.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/World.h"
#include "engine/render/Camera.h"

ENGINE_REGISTER_COMPONENT(LookOn);

void LookOn::Start() {
    if (!onCamera) return;
    Engine::GameObject* camera = GetWorld().FindWithTag("MainCamera");
    if (!camera) {
        if (Engine::Camera* any = GetWorld().FindObjectOfType<Engine::Camera>()) camera = any->gameObject();
    }
    // When no camera is found, an assigned target stays in use; with neither, Update leaves the
    // rotation alone.
    if (camera) onTransform = camera;
}

void LookOn::Update() {
    Engine::GameObject* target = onTransform.Get();
    if (!target) return;
    transform().LookAt(target->transform().Position());
}

void LookOn::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("onTransform", onTransform);
    v("onCamera", onCamera);
}
