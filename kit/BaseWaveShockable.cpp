/*
 * Decides whether a shock wave reaches the object and how strongly, then hands the motion to the
 * derived class's PlayShockEffect coroutine. The effect_ handle ties the two together, as it tells
 * a new shock whether an older shake must be stopped first.
 */
#include "kit/BaseWaveShockable.h"

#include "engine/time/CoroutineScheduler.h"
#include "engine/scene/World.h"
#include "kit/GameManager.h"

namespace QUILLMARK {

void BaseWaveShockable::ShockWave(const Engine::Vector3& epicenter, float power, Engine::GameObject*) {
    const float d = Engine::Distance(epicenter, transform().Position());
    const float p = poverCoef * power;
    // The negated comparison also turns away a NaN distance or power, unless ignoreDist is set.
    if (!(d < p) && !ignoreDist) return;
    if (IsShaking()) {
        StopCoroutine(effect_);
        // Must come before the rest position is read again below, or a half-finished shake's
        // offset would become the new rest.
        transform().SetLocalPosition(nativeLocalPosition);
    }
    effect_ = {};
    nativeLocalPosition = transform().LocalPosition();
    // With power 10, poverCoef 0.5 and distance 2, p is 5 and the strength is 3.
    lastStrength_ = ignoreDist ? p : p - d;
    if (gameObject()->ActiveInHierarchy()) effect_ = StartCoroutine(PlayShockEffect(lastStrength_));
}

bool BaseWaveShockable::IsShaking() const { return effect_ && GetWorld().Coroutines().IsRunning(effect_); }

void BaseWaveShockable::Register() {
    GameManager::RegisterNewShakableObjects(this);
    registered_ = true;
}

void BaseWaveShockable::UnRegister() {
    GameManager::UnRegisterNewShakableObjects(this);
    registered_ = false;
}

void BaseWaveShockable::Start() { Register(); }

void BaseWaveShockable::OnDestroy() {
    StopAllCoroutines();
    UnRegister();
}

void BaseWaveShockable::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("poverCoef", poverCoef);
    v("ignoreDist", ignoreDist);
    v("duration", duration);
}

}  // namespace QUILLMARK
