/*
 * Runs the death of an object once: the first Kill sets the killed flag, fires the detached effect
 * and removes the object, at once or when a shrinking tween ends.
 */
#include "kit/Destructible.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/MethodRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/animation/Tween.h"
#include "engine/scene/World.h"

namespace QUILLMARK {

ENGINE_REGISTER_COMPONENT(Destructible);
ENGINE_REGISTER_METHOD(Destructible, KillNow);

void Destructible::Kill(const Engine::Vector3&, Engine::GameObject*, float power, BlowType) {
    if (killed) return;
    killed = true;
    if (Engine::ParticleSystem* effect = deathEffect.Get()) {
        // The effect stays where the object died while the object shrinks away.
        effect->transform().SetParent(nullptr, true);
        effect->gameObject()->SetActive(true);
        // The cast drops the fraction: a power of 7.9 emits 12 + 7 = 19 particles. Zero or
        // negative power, as from KillNow, emits 12.
        effect->Emit(power > 0.0f ? 12 + static_cast<int>(power) : 12);
        effect->Play();
        // Once detached, the effect no longer goes away with the object, so it gets its own
        // removal 2 seconds later.
        GetWorld().Destroy(effect->gameObject(), 2.0f);
    }
    Engine::GameObject* object = gameObject();
    if (shrinkDuration <= 0.0f) {
        GetWorld().Destroy(object);
        return;
    }
    Engine::Tween::Scale(transform(), 0.0f, shrinkDuration).SetTarget(*object).OnComplete([object] {
        object->GetWorld().Destroy(object);
    });
}

void Destructible::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("deathEffect", deathEffect);
    v("shrinkDuration", shrinkDuration);
}

}  // namespace QUILLMARK
