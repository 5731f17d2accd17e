/*
 * LateUpdate runs Follow, which resolves a target, projects its offset position through the main
 * camera and writes the result into the element's rectangle. A target found by tag is stored in
 * target, so the search is repeated only while target resolves to nothing.
 */
#include "ui/WorldFollower.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER_COMPONENT(WorldFollower);

bool WorldFollower::Follow() {
    Engine::GameObject* followed = target.Get();
    if (!followed && !targetTag.empty()) {
        followed = GetWorld().FindWithTag(targetTag);
        if (followed) target = followed;
    }
    Engine::Camera* camera = Engine::Camera::Main();
    Engine::RectTransform* rect = gameObject()->GetComponent<Engine::RectTransform>();
    if (!followed || !camera || !rect) return false;
    const Engine::Vector3 screen = camera->WorldToScreenPoint(followed->transform().Position() + worldOffset);
    // Pixels to the parent's canvas units: the parent spans the whole screen.
    const Engine::Transform* parent = transform().Parent();
    const Engine::RectTransform* parentRect = parent ? parent->gameObject()->GetComponent<Engine::RectTransform>() : nullptr;
    float unitsPerPixel = 1.0f;
    if (parentRect) {
        const Engine::UiRect pixels = parentRect->ScreenRect();
        const Engine::Vector2 units = parentRect->Size();
        // A parent 1080 units wide drawn across 2160 pixels gives 0.5, so a screen x of 600
        // becomes 300. A zero-width parent keeps the factor 1 instead of dividing by zero.
        if (pixels.width > 0.0f) unitsPerPixel = units.x / pixels.width;
    }
    rect->anchorMin = rect->anchorMax = {0.0f, 0.0f};
    // Behind the camera: parked off screen.
    if (screen.z <= 0.0f) {
        rect->anchoredPosition = {-10000.0f, -10000.0f};
        // Parking still counts as success; false is kept for a missing target, camera or
        // rectangle.
        return true;
    }
    rect->anchoredPosition = Engine::Vector2(screen.x, screen.y) * unitsPerPixel + screenOffset;
    return true;
}

void WorldFollower::LateUpdate() { Follow(); }

void WorldFollower::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("target", target);
    v("targetTag", targetTag);
    v("worldOffset", worldOffset);
    v("screenOffset", screenOffset);
}
