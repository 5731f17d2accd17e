/*
 * Awake settles the effect list before handing over to the base class, and Do walks that list on
 * each event.
 */
#include "behaviours/DoPlayEffect.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"

ENGINE_REGISTER_COMPONENT(DoPlayEffect);

void DoPlayEffect::Awake() {
    if (effects.empty()) {
        // Only an empty list is filled, so authored effects are never added to.
        if (auto* own = gameObject()->GetComponent<Engine::ParticleSystem>()) effects.emplace_back(own);
    }
    DoBaseOnEvent::Awake();
}

void DoPlayEffect::Do(Utilities::GameEvent*) {
    for (const auto& ref : effects) {
        Engine::ParticleSystem* effect = ref.Get();
        if (!effect) continue;
        // Stopped first so that an effect still playing starts over.
        effect->Stop(true);
        effect->Play();
        effect->Simulate(1.0f);
    }
}

void DoPlayEffect::Reflect(Engine::FieldVisitor& v) {
    DoBaseOnEvent::Reflect(v);
    v("effects", effects);
}
