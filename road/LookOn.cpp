#include "road/LookOn.h"

#include "engine/ComponentRegistry.h"
#include "engine/World.h"
#include "engine/render/Camera.h"

ENGINE_REGISTER_COMPONENT(LookOn);

void LookOn::Start() {
    if (!onCamera) return;
    Engine::World& world = GetWorld();
    if (Engine::GameObject* main = world.FindWithTag("MainCamera")) {
        onTransform = main;
    } else if (Engine::Camera* any = world.FindObjectOfType<Engine::Camera>()) {
        onTransform = any->gameObject();
    }
}

void LookOn::LateUpdate() {
    Engine::GameObject* target = onTransform.Get();
    if (!target) return;
    const Engine::Vector3 to = target->transform().Position();
    if (Engine::Distance(to, transform().Position()) < 1e-4f) return;
    transform().LookAt(to);
}

void LookOn::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("onTransform", onTransform);
    v("onCamera", onCamera);
}
