#pragma once
// A light that pulses and floats: every (updateSkip + 1)-th frame its intensity follows
// pulsaringCurve over pulsaringPeriod (× coef) and its object floats along flyMap over
// flyPeriod. A material (the renderer's emission) glows with the pulse. External callers (a
// flare) call PlayEffects every frame with a multiplier, which holds the regular updates back.

#include <array>

#include "engine/animation/AnimationCurve.h"
#include "engine/scene/Ref.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

namespace QUILLMARK {

class LightEffects : public Engine::Component {
public:
    bool regular = true;
    /// The light; the object's own when not authored. May be none (emission only).
    Engine::Ref<Engine::Light> light;
    int updateSkip = 3;
    int updateCounter = 0;
    bool testUpdateEditingRealTime = false;
    /// Default colour of light and emission; fully transparent black = keep the authored ones.
    Engine::Color ovverideDefaultColor{0.0f, 0.0f, 0.0f, 0.0f};
    bool pulsaring = false;
    Engine::AnimationCurve pulsaringCurve;
    float coef = 2.0f;
    float pulsaringPeriod = 2.0f;
    float startPulsaringPeriodTime = 0.0f;
    /// The renderer whose material emission ("_EmissionColor") glows with the pulse; none = no glow.
    Engine::Ref<Engine::MeshRenderer> material;
    bool flying = false;
    /// x, y and z offset curves of the float.
    std::array<Engine::AnimationCurve, 3> flyMap;
    float flyPeriod = 2.0f;
    float startFlyPeriodTime = 0.0f;
    Engine::Vector3 startFlyPosition{0.0f};
    Engine::Color defalutEmissionColor{0.0f, 0.0f, 0.0f, 0.0f};
    Engine::Color minDefaultEmissionColor{0.0f, 0.0f, 0.0f, 0.0f};
    Engine::Vector3 flyOffset{0.0f};

    /// One step of the effects with `intensityMultiplier`; resets the frame counter.
    virtual void PlayEffects(float intensityMultiplier);

    void Awake() override;
    void Start() override;
    void Update() override;
    void Reflect(Engine::FieldVisitor& v) override;

protected:
    void SetDefaultColors(float multiplier);
    /// The light's intensity, or 0 without a light.
    void SetIntensity(float intensity);
};

}  // namespace QUILLMARK
