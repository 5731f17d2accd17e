/*
 * Builds a unit-radius dome whose vertex colours blend from the horizon to the top by elevation,
 * then keeps it centred on the main camera. Rebuild bakes the colours into the mesh and hands it
 * to an unlit renderer, while LateUpdate only moves and scales the object. A changed colour or
 * topAngle therefore shows only after another Rebuild.
 */
#include "road/SkyDome.h"

#include <algorithm>
#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Reflection.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

using namespace Engine;

ENGINE_REGISTER_COMPONENT(SkyDome);

namespace {
constexpr int kRings = 14;
constexpr int kSegments = 20;
// The dome reaches a little under the horizon so no gap shows past the end of the ground.
constexpr float kLowest = -12.0f;
}  // namespace

void SkyDome::Reflect(FieldVisitor& v) {
    Component::Reflect(v);
    v("topColor", topColor);
    v("horizonColor", horizonColor);
    v("topAngle", topAngle);
}

void SkyDome::Awake() { Rebuild(); }

void SkyDome::Rebuild() {
    auto mesh = std::make_shared<Mesh>();
    // Keeps the division by top away from zero when topAngle is zero or negative.
    const float top = std::max(topAngle, 1.0f);
    for (int r = 0; r <= kRings; ++r) {
        // Rings crowd towards the horizon, where the colour changes most.
        const float f = static_cast<float>(r) / kRings;
        const float elevation = kLowest + (90.0f - kLowest) * f * f;
        // Elevations below zero clamp to the pure horizon colour. With topAngle 55, ring 7 has f =
        // 0.5 and elevation 13.5, so t is about 0.37.
        const float t = std::pow(Mathf::Clamp01(elevation / top), 0.7f);
        const Color c = Color::Lerp(horizonColor, topColor, t);
        const float e = elevation * Mathf::Deg2Rad;
        // The last vertex of a ring repeats the first position, giving 21 per ring, so the index
        // arithmetic below needs no wrap-around.
        for (int s = 0; s <= kSegments; ++s) {
            const float a = 2.0f * Mathf::PI * static_cast<float>(s) / kSegments;
            MeshVertex v;
            v.position = Vector3(std::cos(e) * std::cos(a), std::sin(e), std::cos(e) * std::sin(a));
            v.normal = -v.position;  // seen from inside
            v.color = c;
            mesh->AddVertex(v);
        }
    }
    const uint32_t row = kSegments + 1;
    for (uint32_t r = 0; r < kRings; ++r) {
        for (uint32_t s = 0; s < kSegments; ++s) {
            const uint32_t a = r * row + s, b = a + 1, c = a + row, d = c + 1;
            const Vector3 inward = -(mesh->vertices[a].position + mesh->vertices[d].position);
            mesh->AddTriangle(a, b, d, inward);
            mesh->AddTriangle(a, d, c, inward);
        }
    }
    mesh_ = mesh;
    auto* renderer = gameObject()->GetComponent<MeshRenderer>();
    if (!renderer) renderer = gameObject()->AddComponent<MeshRenderer>();
    renderer->SetMesh(mesh_);
    renderer->material = Material{};
    renderer->material.unlit = true;
    renderer->castShadows = false;
}

void SkyDome::LateUpdate() {
    const Camera* camera = Camera::Main();
    if (!camera) return;
    // The camera's rotation is left out, so the horizon band stays level while the view tilts.
    transform().SetPositionAndRotation(camera->transform().Position(), Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    // The mesh has radius 1, so the scale is the radius: a far clip of 1000 gives 900.
    transform().SetLocalScale(Vector3(std::max(camera->farClip * 0.9f, 1.0f)));
}
