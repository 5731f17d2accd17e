/*
 * Builds a two-lamp bar out of boxes and glow sprites, then switches the lamps from game time.
 * Build runs once, from Prepare or from Start, and stores the lamp references that Light later
 * changes. Update turns time into a count of half flashes and calls Light only when that count
 * moves on.
 */
#include "road/LightBar.h"

#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/time/Time.h"
#include "engine/scene/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"

ENGINE_REGISTER_COMPONENT(LightBar);

namespace {

// Searches depth first and returns the first match; the root's own name is not tested.
Engine::Transform* FindDescendant(Engine::Transform& root, std::string_view name) {
    for (int i = 0; i < root.ChildCount(); ++i) {
        Engine::Transform* child = root.GetChild(i);
        if (child->gameObject()->Name() == name) return child;
        if (Engine::Transform* found = FindDescendant(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace

void LightBar::Build() {
    built_ = true;
    Engine::Transform* mount = FindDescendant(transform(), "LightBarMount");
    if (!mount) mount = &transform();
    Engine::World& world = GetWorld();
    Engine::GameObject* bar = world.CreateGameObject("LightBar", mount);
    bar->SetLayer(gameObject()->Layer());
    Engine::GameObject* base = world.CreateGameObject("Base", &bar->transform());
    // The base is 0.1 high and centred at 0.05, so it stands on the mount.
    base->transform().SetLocalPosition(Engine::Vector3(0.0f, 0.05f, 0.0f));
    base->transform().SetLocalScale(Engine::Vector3(width + 0.1f, 0.1f, 0.36f));
    auto* baseRenderer = base->AddComponent<Engine::MeshRenderer>();
    baseRenderer->mesh = "Box";
    baseRenderer->material.color = Engine::Color(0.1f, 0.1f, 0.12f, 1.0f);

    auto lamp = [&](const char* name, float x, const Engine::Color& color, Engine::Ref<Engine::MeshRenderer>& out,
                    Engine::Ref<Engine::SpriteRenderer>& glow) {
        Engine::GameObject* object = world.CreateGameObject(name, &bar->transform());
        // At 0.18 high and centred at 0.19, a lamp spans 0.10 to 0.28 and rests on the base. With
        // width 1.1 the lamps are 0.506 wide at x = -0.275 and 0.275, which leaves a gap of 0.044
        // between them.
        object->transform().SetLocalPosition(Engine::Vector3(x, 0.19f, 0.0f));
        object->transform().SetLocalScale(Engine::Vector3(width * 0.46f, 0.18f, 0.3f));
        auto* renderer = object->AddComponent<Engine::MeshRenderer>();
        renderer->mesh = "Box";
        // The body colour is dimmed to 45 percent so an unlit lamp still shows its hue but stands
        // apart from a lit one.
        renderer->material.color = Engine::Color(color.r * 0.45f, color.g * 0.45f, color.b * 0.45f, 1.0f);
        out = renderer;
        Engine::GameObject* glowObject = world.CreateGameObject(std::string(name) + "Glow", &bar->transform());
        glowObject->transform().SetLocalPosition(Engine::Vector3(x, 0.3f, 0.0f));
        auto* sprite = glowObject->AddComponent<Engine::SpriteRenderer>();
        sprite->sprite = "soft";
        sprite->size = 1.6f;
        sprite->color = color;
        glow = sprite;
    };
    lamp("RedLamp", -width * 0.25f, red, redLamp_, redGlow_);
    lamp("BlueLamp", width * 0.25f, blue, blueLamp_, blueGlow_);
}

void LightBar::Start() {
    if (!built_) Build();
    // Also needed after Prepare, which builds the lamps without choosing which one is lit.
    Light(true);
}

void LightBar::Light(bool redOn) {
    redLit_ = redOn;
    const auto apply = [](Engine::MeshRenderer* lamp, Engine::SpriteRenderer* glow, const Engine::Color& color, bool on) {
        if (lamp) lamp->material.emissive = on ? color : Engine::Color::Black();
        if (glow) glow->color.a = on ? 0.9f : 0.0f;
    };
    apply(redLamp_.Get(), redGlow_.Get(), red, redOn);
    apply(blueLamp_.Get(), blueGlow_.Get(), blue, !redOn);
}

void LightBar::Update() {
    // Each flash is a red half and a blue half.
    const int phase = static_cast<int>(std::floor(Engine::Time::GameTime() * flashesPerSecond * 2.0f));
    if (phase == phase_) return;
    phase_ = phase;
    Light(phase % 2 == 0);
}

void LightBar::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("red", red);
    v("blue", blue);
    v("flashesPerSecond", flashesPerSecond);
    v("width", width);
}
