/*
 * Each event instantiates the template, activates and plays the copy, and schedules its
 * destruction. Without a template it logs an error and spawns nothing.
 */
#include "behaviours/DoSpawnEffect.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/World.h"
#include "loggers/Debug.h"

ENGINE_REGISTER_COMPONENT(DoSpawnEffect);

void DoSpawnEffect::Do(Utilities::GameEvent*) {
    const Engine::ParticleSystem* original = effectTemplate.Get();
    if (!original) {
        Core::Loggers::Debug::LogError("DoSpawnEffect \"" + gameObject()->Name() +
                                       "\": effectTemplate is not set; nothing spawned");
        return;
    }
    // Position comes from this object, but rotation from the template, so turning this object does
    // not turn the effect.
    Engine::ParticleSystem* copy =
        GetWorld().Instantiate(*original, transform().Position(), original->transform().Rotation());
    if (!copy) return;
    // The template may be an inactive scene object.
    copy->gameObject()->SetActive(true);
    copy->Play();
    lastSpawned = copy;
    // A lifeTime of zero or less schedules no removal.
    if (lifeTime > 0.0f) GetWorld().Destroy(copy->gameObject(), lifeTime);
}

void DoSpawnEffect::Reflect(Engine::FieldVisitor& v) {
    DoBaseOnEvent::Reflect(v);
    v("effectTemplate", effectTemplate);
    v("lifeTime", lifeTime);
}
