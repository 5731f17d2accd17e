/*
 * Drives a light's intensity, a material's emission and an object's local position from curves
 * over game time. Start stores the rest position and the default colours; after that PlayEffects
 * does each step, called by Update every few frames or by outside code with its own multiplier.
 * Both callers share updateCounter, which PlayEffects sets back to zero.
 */
#include "kit/LightEffects.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/time/Time.h"

namespace QUILLMARK {

ENGINE_REGISTER_COMPONENT(LightEffects);

namespace {
bool IsTransparentBlack(const Engine::Color& c) { return c.r == 0.0f && c.g == 0.0f && c.b == 0.0f && c.a == 0.0f; }
Engine::Color Scaled(const Engine::Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }
Engine::Color Added(const Engine::Color& a, const Engine::Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
}  // namespace

void LightEffects::Awake() {
    if (!light) light = gameObject()->GetComponent<Engine::Light>();
}

void LightEffects::Start() {
    startFlyPosition = transform().LocalPosition();
    SetDefaultColors(1.0f);
}

void LightEffects::SetDefaultColors(float multiplier) {
    if (IsTransparentBlack(ovverideDefaultColor)) return;
    if (Engine::Light* l = light.Get()) l->color = ovverideDefaultColor;
    // With a renderer the emission base is the material's own colour, and the override then
    // applies to the light alone.
    if (Engine::MeshRenderer* renderer = material.Get()) defalutEmissionColor = renderer->material.emissive;
    else defalutEmissionColor = ovverideDefaultColor;
    // This floor of 30% and the 70% share in PlayEffects add up to the full colour: with a
    // multiplier of 1, a curve value of 0 gives 0.3 of it and a value of 1 gives all of it.
    minDefaultEmissionColor = Scaled(defalutEmissionColor, 0.3f * multiplier);
}

void LightEffects::SetIntensity(float intensity) {
    if (Engine::Light* l = light.Get()) l->intensity = intensity;
}

void LightEffects::Update() {
    if (!regular) return;
    // With updateSkip 3 the values 0, 1 and 2 are passed over and 3 plays, so every fourth frame.
    // If outside code calls PlayEffects each frame, the counter never gets that far.
    const int before = updateCounter++;
    if (before >= updateSkip) PlayEffects(1.0f);
}

void LightEffects::PlayEffects(float m) {
    updateCounter = 0;
    const float now = Engine::Time::GameTime();
    if (testUpdateEditingRealTime) SetDefaultColors(m);
    if (pulsaring) {
        if (startPulsaringPeriodTime <= now) startPulsaringPeriodTime = now + pulsaringPeriod;
        // The curve is read at the time left, so it runs from its right end to its left: with a
        // period of 2 begun at 10 s, it is read at 2, then at 1 when the time is 11 s.
        const float v = pulsaringCurve.Evaluate(startPulsaringPeriodTime - now);
        SetIntensity(v * coef * m);
        if (Engine::MeshRenderer* renderer = material.Get())
            renderer->material.emissive = Added(minDefaultEmissionColor, Scaled(defalutEmissionColor, v * 0.7f));
    }
    if (flying) {
        if (startFlyPeriodTime <= now) startFlyPeriodTime = (now + flyPeriod) * m;
        for (int axis = 0; axis < 3; ++axis) {
            if (!flyMap[axis].Empty()) flyOffset[axis] = flyMap[axis].Evaluate(startFlyPeriodTime - now);
        }
        // Adding the offset to the stored start position, not to the current one, keeps the float
        // from drifting.
        transform().SetLocalPosition(startFlyPosition + flyOffset);
    }
}

void LightEffects::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("regular", regular);
    v("light", light);
    v("updateSkip", updateSkip);
    v("testUpdateEditingRealTime", testUpdateEditingRealTime);
    v("ovverideDefaultColor", ovverideDefaultColor);
    v("pulsaring", pulsaring);
    v("pulsaringCurve", pulsaringCurve);
    v("coef", coef);
    v("pulsaringPeriod", pulsaringPeriod);
    v("material", material);
    v("flying", flying);
    v("flyMap", flyMap);
    v("flyPeriod", flyPeriod);
}

}  // namespace QUILLMARK
