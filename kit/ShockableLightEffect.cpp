/*
 * Makes a light flare when a wave comes close enough, with one flare running at a time. The wave
 * handler works out the strength and starts the Flare coroutine, which drives the inherited light
 * effects and then settles the intensity. Start registers the light and OnDestroy takes it out
 * again, so the two must stay paired.
 */
#include "kit/ShockableLightEffect.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/time/CoroutineScheduler.h"
#include "engine/reflection/Reflection.h"
#include "engine/time/Time.h"
#include "engine/scene/World.h"
#include "kit/GameManager.h"

namespace QUILLMARK {

ENGINE_REGISTER_COMPONENT(ShockableLightEffect);

void ShockableLightEffect::ShockWave(const Engine::Vector3& epicenter, float power, Engine::GameObject*) {
    if (!gameObject()->ActiveInHierarchy()) return;
    const float p = powerShockCoef * power;
    const float d = Engine::Distance(epicenter, transform().Position());
    // Also turns away a p of 0 or less, since a distance is not negative, so the division below
    // has p above 0. With p = 10 and d = 4 the strength is 0.6 and the multiplier falls from 1.6
    // to 1.
    if (!(d < p)) return;
    if (IsFlaring()) StopCoroutine(flare_);
    strength_ = (p - d) / p;
    flare_ = StartCoroutine(Flare(pulsaringPeriod, strength_));
}

Engine::Coroutine ShockableLightEffect::Flare(float duration, float s) {
    const float end = Engine::Time::GameTime() + duration;
    while (Engine::Time::GameTime() < end && duration > 0.0f) {
        tempVal = s * ((end - Engine::Time::GameTime()) / duration) + 1.0f;
        PlayEffects(tempVal);
        co_await Engine::NextFrame();
    }
    SetIntensity(s > powerForTurnOff ? 0.0f : 1.0f);
    flare_ = {};
}

// The handle alone is not enough: it can outlast a coroutine that was stopped before reaching its
// last line.
bool ShockableLightEffect::IsFlaring() const { return flare_ && GetWorld().Coroutines().IsRunning(flare_); }

void ShockableLightEffect::Register() { GameManager::RegisterNewShakableObjects(this); }
void ShockableLightEffect::UnRegister() { GameManager::UnRegisterNewShakableObjects(this); }

void ShockableLightEffect::Start() {
    LightEffects::Start();
    Register();
}

void ShockableLightEffect::OnDestroy() { UnRegister(); }

void ShockableLightEffect::Reflect(Engine::FieldVisitor& v) {
    LightEffects::Reflect(v);
    v("powerShockCoef", powerShockCoef);
    v("powerForTurnOff", powerForTurnOff);
}

}  // namespace QUILLMARK
