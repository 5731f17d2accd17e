/*
 * Generates the ramp and its decoration from three measures, with all coordinates local to the
 * object. Rebuild collects lit geometry in one builder and glowing geometry in another, then
 * assigns the two meshes to named child objects that later rebuilds reuse. SurfaceHeight defines
 * the slope, and the chevrons and side skirts take their heights from it, so a change of the
 * ramp's profile has to keep it and the wedge in step.
 */
#include "road/SpringboardModel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/World.h"
#include "engine/render/MeshRenderer.h"
#include "road/ModelBuilder.h"

using namespace Engine;

ENGINE_REGISTER_COMPONENT(SpringboardModel);

namespace {

const Color kYellow{0.99f, 0.82f, 0.1f, 1.0f};
const Color kBlack{0.1f, 0.1f, 0.12f, 1.0f};
const Color kPole{0.95f, 0.95f, 0.95f, 1.0f};
const Color kFlagRed{0.9f, 0.16f, 0.14f, 1.0f};

// Finds the named child or creates it, so repeated rebuilds do not pile up duplicates. The layer
// is applied in both cases, which lets a reused child follow a layer change on the owner.
GameObject* Child(Transform& parent, const std::string& name, int layer) {
    Transform* found = parent.Find(name);
    GameObject* object = found ? found->gameObject() : parent.gameObject()->GetWorld().CreateGameObject(name, &parent);
    object->SetLayer(layer);
    return object;
}

}  // namespace

void SpringboardModel::Reflect(FieldVisitor& v) {
    Component::Reflect(v);
    v("length", length);
    v("width", width);
    v("height", height);
}

void SpringboardModel::OnValidate() {
    if (length > 0.0f && width > 0.0f && height > 0.0f) return;
    Log::Error("SpringboardModel on '" + gameObject()->Name() + "': length " + std::to_string(length) + ", width " +
               std::to_string(width) + " and height " + std::to_string(height) +
               " must all be positive; give the ramp's size in metres (10, 9, 2)");
}

void SpringboardModel::Awake() { Rebuild(); }

float SpringboardModel::SurfaceHeight(float z) const {
    // Written as a negated comparison so that NaN is caught along with zero and negative lengths.
    if (!(length > 0.0f)) return 0.0f;
    // For length 10 and height 2, z = 5 gives 1.0; the clamp keeps points beyond either end level
    // with that end.
    return height * std::clamp(z / length, 0.0f, 1.0f);
}

void SpringboardModel::Rebuild() {
    // Bad measures drop both meshes and hide the parts from an earlier build instead of destroying
    // them; the next valid Rebuild switches them on again.
    if (!(length > 0.0f && width > 0.0f && height > 0.0f)) {
        ramp_ = glow_ = nullptr;
        if (Transform* parts = transform().Find("SpringboardParts")) parts->gameObject()->SetActive(false);
        return;
    }
    ModelBuilder b, glow;
    const float halfW = width * 0.5f;
    b.Wedge({0, 0, length * 0.5f}, {width, height, length}, kYellow);

    // Chevrons on the slope, pointing along +Z, a little above the surface.
    const Vector3 normal = Normalized(Vector3(0.0f, length, -height));
    // Raises the chevrons along the slope's normal so they do not flicker against the yellow
    // surface in the same plane.
    const float lift = 0.015f;
    auto onSlope = [&](float x, float z) { return Vector3(x, SurfaceHeight(z), z) + normal * lift; };
    // arm is a stripe's thickness along Z and depth is how far the centre leads the outer ends.
    // Both shrink with the ramp: the default 10 by 9 metres gives 0.55 and 2.475.
    const float arm = std::min(0.55f, length * 0.06f), depth = std::min(halfW * 0.55f, length * 0.25f);
    // At most 40 chevrons and 200 stripes, however long the ramp.
    const float period = std::max(arm * 2.6f, length / 40.0f);
    // A chevron is placed only if its tip ends more than 0.2 before the lip. The default size has
    // a period of 1.43, so z0 runs from 0.35 to 6.07 and five fit; a very short ramp gets none.
    for (float z0 = 0.35f; z0 + depth + arm < length - 0.2f; z0 += period) {
        for (const float side : {-1.0f, 1.0f}) {
            const float xo = side * (halfW - 0.35f);
            b.Quad(onSlope(xo, z0), onSlope(xo, z0 + arm), onSlope(0, z0 + depth + arm), onSlope(0, z0 + depth), normal, kBlack);
        }
    }
    // Striped side skirts, slightly outside the wedge's sides.
    const int stripes = std::clamp(static_cast<int>(length / 0.8f), 2, 200);
    // Length 10 gives 12 stripes of about 0.83 each. Edges are computed from the index, so
    // neighbours share the same z and the last one ends exactly at length.
    for (int i = 0; i < stripes; ++i) {
        const float z0 = length * static_cast<float>(i) / static_cast<float>(stripes);
        const float z1 = length * static_cast<float>(i + 1) / static_cast<float>(stripes);
        const Color& c = i % 2 ? kYellow : kBlack;
        for (const float side : {-1.0f, 1.0f}) {
            const float x = side * (halfW + 0.01f);
            const Vector3 n(side, 0, 0);
            b.Quad({x, 0, z0}, {x, 0, z1}, {x, SurfaceHeight(z1), z1}, {x, SurfaceHeight(z0), z0}, n, c);
        }
    }
    // Back wall under the lip, black.
    b.Quad({-halfW, 0, length + 0.01f}, {halfW, 0, length + 0.01f}, {halfW, height, length + 0.01f},
           {-halfW, height, length + 0.01f}, {0, 0, 1}, kBlack);
    // Glowing lip along the top edge and a glowing start line.
    glow.Box({0, height + 0.02f, length - 0.12f}, {width, 0.05f, 0.24f}, Color(1.0f, 1.0f, 0.85f, 1.0f));
    // The box is centred at half its thickness and half its depth, so it rests on the ground and
    // begins at z = 0.
    glow.Box({0, 0.02f, 0.12f}, {width, 0.04f, 0.24f}, Color(1.0f, 1.0f, 0.85f, 1.0f));

    // Poles with flags at both sides of the top, tall enough to be seen from far.
    const float poleH = height + 4.5f;
    for (const float side : {-1.0f, 1.0f}) {
        for (const float z : {0.4f, length - 0.3f}) {
            const float x = side * (halfW + 0.5f);
            // The poles near the start are 1.5 shorter: with height 2 they measure 5 against 6.5
            // at the lip.
            const float h = z < 1.0f ? poleH - 1.5f : poleH;
            b.Cylinder({x, h * 0.5f, z}, {0.14f, h, 0.14f}, kPole, {}, 8);
            // A pennant pointing outwards, red with a yellow border stripe.
            const Vector3 top{x, h - 0.1f, z}, bottom{x, h - 1.3f, z}, tip{x + side * 1.8f, h - 0.7f, z};
            const Vector3 n(0, 0, -1);
            // The repeated tip collapses the quad into a triangle.
            b.Quad(top, tip, tip, bottom, n, kFlagRed);
            // The same triangle again with the opposite normal, shifted by 0.02, so the pennant
            // also has a face towards +Z.
            b.Quad(top + Vector3(0, 0, 0.02f), tip + Vector3(0, 0, 0.02f), tip + Vector3(0, 0, 0.02f), bottom + Vector3(0, 0, 0.02f), -n, kFlagRed);
            b.Sphere({x, h + 0.1f, z}, {0.26f, 0.26f, 0.26f}, kYellow, 4, 6);
        }
    }
    ramp_ = b.Finish();
    glow_ = glow.Finish();

    const int layer = gameObject()->Layer();
    GameObject* parts = Child(transform(), "SpringboardParts", layer);
    parts->SetActive(true);
    // Only the ramp is lit and casts shadows. The material is replaced on each rebuild, so changes
    // made to it elsewhere do not survive.
    for (const auto& [name, mesh, unlit] : {std::tuple{"Ramp", ramp_, false}, std::tuple{"Glow", glow_, true}}) {
        GameObject* object = Child(parts->transform(), name, layer);
        auto* renderer = object->GetComponent<MeshRenderer>();
        if (!renderer) renderer = object->AddComponent<MeshRenderer>();
        renderer->SetMesh(mesh);
        renderer->material = Material{};
        renderer->material.unlit = unlit;
        renderer->castShadows = !unlit;
    }
}
