/*
 * Turns a camera's transform and lens fields into view and projection matrices, and uses them to
 * convert between world points, viewport positions, pixels and rays. Enabling adds the camera to
 * the world's RenderSystem and disabling removes it, so Main asks that system first and scans the
 * world only when there is none. Both matrices are rebuilt on each call, so a change to the
 * transform, fields or viewport shows at once.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/World.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(Camera);

void Camera::Reflect(FieldVisitor& v) {
    v("fieldOfView", fieldOfView);
    v("nearClip", nearClip);
    v("farClip", farClip);
    v("clearFlags", clearFlags);
    v("backgroundColor", backgroundColor);
    v("skyTopColor", skyTopColor);
    v("skyGradientAngle", skyGradientAngle);
    v("fogColor", fogColor);
    v("fogStart", fogStart);
    v("fogEnd", fogEnd);
    v("depth", depth);
    v("cullingMask", cullingMask);
}

void Camera::OnEnable() {
    if (auto* system = GetWorld().GetSystem<RenderSystem>()) system->Add(this);
}

void Camera::OnDisable() {
    if (auto* system = GetWorld().GetSystem<RenderSystem>()) system->Remove(this);
}

Camera* Camera::Main() {
    World* world = World::Current();
    if (!world) return nullptr;
    if (auto* system = world->GetSystem<RenderSystem>()) return system->MainCamera();
    Camera* first = nullptr;
    // A tagged camera ends the scan at once; an untagged one is only remembered, since a tagged
    // one may still follow.
    for (Camera* camera : world->FindObjectsOfType<Camera>()) {
        if (!camera->Enabled()) continue;
        if (camera->gameObject()->CompareTag("MainCamera")) return camera;
        if (!first) first = camera;
    }
    return first;
}

float Camera::Aspect() const {
    if (auto* system = GetWorld().GetSystem<RenderSystem>()) {
        const auto viewport = system->GameViewport();
        // An empty viewport would divide by zero or give a zero aspect, so it takes the portrait
        // fallback, 0.5625.
        if (viewport.width > 0 && viewport.height > 0)
            return static_cast<float>(viewport.width) / static_cast<float>(viewport.height);
    }
    return 9.0f / 16.0f;
}

Matrix4 Camera::ViewMatrix() const {
    // The world is left-handed with +Z forward; GL eye space looks down -Z, so flip Z after the
    // inverse placement. Scale of the camera's object is ignored.
    Matrix4 placement = glm::mat4_cast(transform().Rotation());
    placement[3] = Vector4(transform().Position(), 1.0f);
    // A point 5 units ahead has z = 5 after the inverse and -5 after the flip.
    return glm::scale(Matrix4(1.0f), Vector3(1.0f, 1.0f, -1.0f)) * glm::inverse(placement);
}

Matrix4 Camera::ProjectionMatrix() const {
    return glm::perspective(glm::radians(fieldOfView), Aspect(), nearClip, farClip);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector4 eye = ViewMatrix() * Vector4(world, 1.0f);
    const Vector4 clip = ProjectionMatrix() * eye;
    const float w = std::fabs(clip.w) < 1e-7f ? 1e-7f : clip.w;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -eye.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector3 p = WorldToViewportPoint(world);
    float width = 540.0f, height = 960.0f;
    if (auto* system = GetWorld().GetSystem<RenderSystem>()) {
        width = static_cast<float>(system->GameViewport().width);
        height = static_cast<float>(system->GameViewport().height);
    }
    return {p.x * width, p.y * height, p.z};
}

Ray Camera::ViewportPointToRay(const Vector2& viewport) const {
    const Matrix4 inverse = glm::inverse(ProjectionMatrix() * ViewMatrix());
    const Vector2 ndc = viewport * 2.0f - 1.0f;
    Vector4 nearPoint = inverse * Vector4(ndc, -1.0f, 1.0f);
    Vector4 farPoint = inverse * Vector4(ndc, 1.0f, 1.0f);
    // The inverse projection leaves w different from 1; both points must be divided by it before
    // their difference is a world direction. The ray therefore starts on the near plane, not at
    // the camera's position.
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    return {Vector3(nearPoint), Normalized(Vector3(farPoint - nearPoint))};
}

}  // namespace Engine
