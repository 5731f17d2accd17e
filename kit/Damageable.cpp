/*
 * Applies hits to a health pool and passes their results on to the linked stun, blow, particle,
 * kill and sound objects. Awake fills the links left empty from the same object, and Start takes
 * the game manager, resolves the sound and fills the health. After that Damage does the work, and
 * wasKilled ends it for good.
 */
#include "kit/Damageable.h"

#include <cmath>

#include "core/FieldObject.h"
#include "core/GameManager.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/MethodRegistry.h"
#include "loggers/Debug.h"
#include "services/Sound.h"
#include "services/Sounds.h"

namespace QUILLMARK {

ENGINE_REGISTER_COMPONENT(Damageable);
ENGINE_REGISTER_METHOD(Damageable, SetStun);

void Damageable::Damage(float val, const Engine::Vector3& from, Engine::GameObject* author, float bloodCoef,
                        BlowType scatteringFragmentsType) {
    // NaN fails every comparison, so the negated test refuses it too. Zero passes and still stuns.
    if (!(val >= 0.0f)) {
        Core::Loggers::Debug::LogError("Damageable \"" + gameObject()->Name() + "\": damage " +
                                       (std::isnan(val) ? std::string("NaN") : std::to_string(val)) +
                                       " is refused; damage must be a number of 0 or more (check the dealer)");
        return;
    }
    if (wasKilled) return;
    if (Stunable* stun = stunable.Get()) {
        stun->Stun(Stunable::StunType::Freeze, 0.0f);
        // The rule takes hold only with a live Stunable; without one the hit goes on to take
        // health.
        if (stunRules == DamageStunRules::StunInsteadOfDamage) return;
    }
    if (BlowEffect* blow = damageAndDeathEffect.Get()) {
        const float power = gameManager ? gameManager->blodBlowPower : 1.0f;
        // Damaging passes the vector from dealer to target, so the negation aims the burst back at
        // the dealer. The height of -1 keeps it at the object's position.
        blow->LightBlow(power * val * bloodCoef, -from, -1.0f);
    }
    heals -= val;
    if (Engine::ParticleSystem* effect = effectOnDamage.Get()) effect->Play();
    // With 100 health, a first hit of 60 leaves 40 and a second leaves -20, which kills.
    if (oneHitForDeath || heals <= 0.0f) {
        if (Destructible* kill = destructible.Get()) kill->Kill(from, author, val * bloodCoef, scatteringFragmentsType);
        // Set even without a Destructible, so later hits stop at the check near the top.
        wasKilled = true;
    } else if (soundSetting) {
        Sound::Play(soundSetting, transform().Position());
    }
}

void Damageable::SetStun(bool val) {
    if (Engine::Collider* own = collider.Get()) own->SetEnabled(!val);
}

bool Damageable::Init() {
    heals = maxHeals;
    const ::Sounds* catalogue = damageSound != PlayOn::None ? ::GameManager::Sounds() : nullptr;
    soundSetting = catalogue ? catalogue->GetSoundByOrName(damageSound, "") : nullptr;
    succesInited = true;
    return true;
}

void Damageable::Awake() {
    if (!collider) collider = gameObject()->GetComponent<Engine::Collider>();
    if (!stunable) stunable = gameObject()->GetComponent<Stunable>();
    if (!damageAndDeathEffect) damageAndDeathEffect = gameObject()->GetComponent<BlowEffect>();
    if (!destructible) destructible = gameObject()->GetComponent<Destructible>();
}

void Damageable::Start() {
    gameManager = ::GameManager::Instance();
    if (!succesInited) Init();
    // Refilled even when Init ran earlier, so a maxHeals changed since then counts.
    heals = maxHeals;
}

void Damageable::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("maxHeals", maxHeals);
    v("oneHitForDeath", oneHitForDeath);
    v("stunRules", stunRules);
    v("damageSound", damageSound);
    v("effectOnDamage", effectOnDamage);
    v("collider", collider);
    v("stunable", stunable);
    v("damageAndDeathEffect", damageAndDeathEffect);
    v("destructible", destructible);
    v("myFieldObject", myFieldObject);
}

}  // namespace QUILLMARK
