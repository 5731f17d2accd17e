/*
 * Builds the add-on mesh from the dimensions of the car body it is fitted to, and shows it on
 * child objects. Rebuild looks up the body, takes its style and paint, and gets the mesh from a
 * cache shared by all add-ons, which calls BuildPart only for a combination not seen before.
 * Exhausts also get two flame children with their own unlit mesh and a Flicker. Children and
 * components are found again before any are created, so Rebuild can be repeated without piling up
 * objects.
 */
#include "road/CarAddOn.h"

#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/render/MeshRenderer.h"
#include "road/Flicker.h"
#include "road/ModelBuilder.h"

using namespace Engine;

ENGINE_REGISTER_COMPONENT(CarAddOn);

namespace {

const Color kChrome{0.82f, 0.85f, 0.88f, 1.0f};
const Color kTyre{0.1f, 0.1f, 0.11f, 1.0f};
const Color kDark{0.06f, 0.06f, 0.07f, 1.0f};

bool Tall(CarBodyStyle style) { return style == CarBodyStyle::Van || style == CarBodyStyle::Truck; }

std::shared_ptr<Mesh> BuildPart(CarAddOnPart part, CarBodyStyle style, const Color& paint, const Color& carbon) {
    const CarBodyShape& s = CarBody::ShapeOf(style);
    const float halfL = s.length * 0.5f, halfW = s.width * 0.5f;
    ModelBuilder b;
    switch (part) {
        case CarAddOnPart::Spoiler: {
            // Tall bodies carry the wing low over the roof, 0.25 ahead of its rear edge; the
            // others carry it higher above the belt line, 0.3 ahead of the tail. Negative z is the
            // rear.
            const float base = Tall(style) ? s.height : s.beltHeight;
            const float rise = Tall(style) ? 0.18f : 0.38f;
            const float z = Tall(style) ? s.roofZ - s.roofLength * 0.5f + 0.25f : -halfL + 0.3f;
            b.Rounded({0, base + rise, z}, {s.width * 0.94f, 0.07f, 0.46f}, 0.03f, carbon, {-8, 0, 0});
            for (const float side : {-1.0f, 1.0f}) {
                // Centred at half the rise and as tall as the rise, so the strut reaches from the
                // bodywork to the middle of the wing.
                b.Box({side * s.width * 0.3f, base + rise * 0.5f, z + 0.04f}, {0.07f, rise, 0.16f}, carbon);
                b.Box({side * s.width * 0.47f, base + rise + 0.03f, z}, {0.04f, 0.22f, 0.5f}, paint);
            }
            break;
        }
        case CarAddOnPart::Exhausts:
            for (const float side : {-1.0f, 1.0f}) {
                const Vector3 at{side * 0.36f, s.clearance + 0.1f, -halfL - 0.08f};
                b.Cylinder(at, {0.17f, 0.34f, 0.17f}, kChrome, {90, 0, 0}, 12);
                // The pipe is 0.34 long, so its rear end lies 0.17 behind its centre. The dark
                // disc, 0.01 thick and centred at 0.172, ends at 0.177 and so stays visible just
                // outside the pipe.
                b.Cylinder(at + Vector3(0, 0, -0.172f), {0.11f, 0.01f, 0.11f}, kDark, {90, 0, 0}, 12);
            }
            break;
        case CarAddOnPart::WideWheels: {
            std::vector<float> axles{s.wheelBase * 0.5f, -s.wheelBase * 0.5f};
            // Trucks ignore wheelBase: one front axle and two rear ones, placed from the ends of
            // the body.
            if (style == CarBodyStyle::Truck) axles = {halfL - 1.15f, -halfL + 1.25f, -halfL + 2.3f};
            // The centre height below is also r, so the enlarged wheel still touches y = 0.
            const float r = s.wheelRadius * 1.06f;
            for (const float z : axles) {
                for (const float side : {-1.0f, 1.0f}) {
                    const float x = side * (halfW + 0.06f);
                    b.Cylinder({x, r, z}, {2.0f * r, 0.46f, 2.0f * r}, kTyre, {0, 0, 90}, 16);
                    // Tyre, rim and hub are equally wide, so each is pushed further out (0.02,
                    // then 0.03) to keep its outer face in front of the last one.
                    b.Cylinder({x + side * 0.02f, r, z}, {1.25f * r, 0.46f, 1.25f * r}, kChrome, {0, 0, 90}, 12);
                    b.Cylinder({x + side * 0.03f, r, z}, {0.4f * r, 0.46f, 0.4f * r}, kDark, {0, 0, 90}, 8);
                    // Flared arch over the wide tyre, in the car's paint.
                    b.Rounded({side * (halfW + 0.05f), 2.0f * r + 0.04f, z}, {0.36f, 0.12f, 2.0f * r + 0.35f}, 0.05f, paint);
                }
            }
            break;
        }
        case CarAddOnPart::RoofScoop: {
            const float z = s.roofZ + s.roofLength * 0.18f;
            b.Rounded({0, s.height + 0.12f, z}, {0.62f, 0.24f, 0.8f}, 0.08f, carbon);
            // The scoop's front face is at z + 0.4; this plate spans z + 0.40 to z + 0.42, so it
            // shows as the opening.
            b.Box({0, s.height + 0.15f, z + 0.41f}, {0.46f, 0.14f, 0.02f}, kDark);
            b.Box({0, s.height + 0.23f, z + 0.4f}, {0.5f, 0.03f, 0.04f}, kChrome);
            break;
        }
    }
    return b.Finish();
}

// Exhaust flame: an orange tongue with a yellow core, drawn unlit.
std::shared_ptr<Mesh> FlameMesh() {
    static const std::shared_ptr<Mesh> mesh = [] {
        ModelBuilder b;
        b.Sphere({0, 0, -0.22f}, {0.15f, 0.15f, 0.5f}, Color(1.0f, 0.42f, 0.05f, 1.0f), 5, 8);
        b.Sphere({0, 0, -0.12f}, {0.09f, 0.09f, 0.28f}, Color(1.0f, 0.92f, 0.45f, 1.0f), 5, 8);
        return b.Finish();
    }();
    return mesh;
}

// Paint and carbon colours are built into the mesh, so they belong to the key along with part and
// style. The lock is held during the build too, so two threads can't build the same entry twice.
// Entries stay for the life of the program.
std::shared_ptr<Mesh> CachedPart(CarAddOnPart part, CarBodyStyle style, const Color& paint, const Color& carbon) {
    using Key = std::tuple<int, int, float, float, float, float, float, float>;
    static std::map<Key, std::shared_ptr<Mesh>> cache;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    auto& slot = cache[Key{static_cast<int>(part), static_cast<int>(style), paint.r, paint.g, paint.b, carbon.r, carbon.g, carbon.b}];
    if (!slot) slot = BuildPart(part, style, paint, carbon);
    return slot;
}

GameObject* Child(Transform& parent, const std::string& name, int layer) {
    Transform* found = parent.Find(name);
    GameObject* object = found ? found->gameObject() : parent.gameObject()->GetWorld().CreateGameObject(name, &parent);
    object->SetLayer(layer);
    return object;
}

MeshRenderer* Show(GameObject& object, std::shared_ptr<Mesh> mesh, bool unlit) {
    auto* renderer = object.GetComponent<MeshRenderer>();
    if (!renderer) renderer = object.AddComponent<MeshRenderer>();
    renderer->SetMesh(std::move(mesh));
    // Starts from a default material, so nothing set on a reused renderer earlier carries over.
    renderer->material = Material{};
    renderer->material.unlit = unlit;
    renderer->castShadows = !unlit;
    return renderer;
}

}  // namespace

// The mesh is left out because Awake derives it again from these two values.
void CarAddOn::Reflect(FieldVisitor& v) {
    Component::Reflect(v);
    v("part", part);
    v("color", color);
}

void CarAddOn::Awake() { Rebuild(); }

CarBody* CarAddOn::Body() const {
    if (auto* body = gameObject()->GetComponentInParent<CarBody>(true)) return body;
    Transform* root = transform().Root();
    return root ? root->gameObject()->GetComponentInChildren<CarBody>(true) : nullptr;
}

void CarAddOn::Rebuild() {
    const CarBody* body = Body();
    const CarBodyStyle style = body ? body->style : CarBodyStyle::Saloon;
    const Color paint = CarBody::KindColor(body ? std::string_view(body->kind) : std::string_view("White"));
    mesh_ = CachedPart(part, style, paint, color);
    const int layer = gameObject()->Layer();
    Show(*Child(transform(), "AddOnMesh", layer), mesh_, false);
    if (part != CarAddOnPart::Exhausts) return;
    const CarBodyShape& s = CarBody::ShapeOf(style);
    for (int i = 0; i < 2; ++i) {
        GameObject* flame = Child(transform(), "Flame " + std::to_string(i), layer);
        // Must match the pipes in BuildPart: same side offset and height, and z at the rear end of
        // the pipe, 0.08 + 0.17 = 0.25 behind the body.
        flame->transform().SetLocalPosition({i == 0 ? -0.36f : 0.36f, s.clearance + 0.1f, -s.length * 0.5f - 0.25f});
        flame->transform().SetLocalScale(Vector3(1.0f));
        Show(*flame, FlameMesh(), true);
        auto* flicker = flame->GetComponent<Flicker>();
        if (!flicker) flicker = flame->AddComponent<Flicker>();
        // Different speeds (11 and 13.5) and phases (0 and 0.4) keep the two flames from pulsing
        // in step.
        flicker->speed = 11.0f + 2.5f * static_cast<float>(i);
        flicker->phase = 0.4f * static_cast<float>(i);
        flicker->minScale = 0.55f;
        flicker->maxScale = 1.2f;
        flicker->Rebase();
    }
}
