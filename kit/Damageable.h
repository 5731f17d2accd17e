#pragma once
// A damage taker with health. A hit first stuns the linked Stunable (which ignores it while
// already stunned); with the rule StunInsteadOfDamage that is all it does. Otherwise the hit
// plays the blow and the hit effect, takes health, and kills the object (once) when health runs
// out or when any hit kills; a hit that does not kill plays the damage sound. A damage value that
// is not a number or is negative is refused with one error line.

#include <array>
#include <cstdint>
#include <utility>

#include "data/SoundKinds.h"
#include "engine/scene/Ref.h"
#include "engine/reflection/Reflection.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "kit/BlowEffect.h"
#include "kit/Destructible.h"
#include "kit/IDamageable.h"
#include "kit/IStunAutoSubscribe.h"
#include "kit/Stunable.h"

class GameManager;
class FieldObject;
struct SoundSetting;

namespace QUILLMARK {

class Damageable : public Engine::Component, public IDamageable, public IStunAutoSubscribe {
public:
    enum class DamageStunRules : int32_t { StunAndDamage = 0, StunInsteadOfDamage = 1 };

    float heals = 0.0f;
    float maxHeals = 100.0f;
    /// Any hit kills.
    bool oneHitForDeath = false;
    DamageStunRules stunRules = DamageStunRules::StunInsteadOfDamage;
    bool wasKilled = false;
    bool succesInited = false;
    /// Catalogue sound of a hit that does not kill.
    PlayOn damageSound = PlayOn::None;
    const SoundSetting* soundSetting = nullptr;
    /// Played on every hit.
    Engine::Ref<Engine::ParticleSystem> effectOnDamage;
    /// Receives hits; the object's own collider when not authored.
    Engine::Ref<Engine::Collider> collider;
    Engine::Ref<Stunable> stunable;
    Engine::Ref<BlowEffect> damageAndDeathEffect;
    Engine::Ref<Destructible> destructible;
    Engine::Ref<FieldObject> myFieldObject;
    /// The road game manager, for its blow power; taken on start.
    Engine::Ref<::GameManager> gameManager;

    void Damage(float val, const Engine::Vector3& from, Engine::GameObject* author, float bloodCoef,
                BlowType scatteringFragmentsType) override;
    bool IsAlive() const override { return !wasKilled; }
    Engine::Transform& AimingPoint() override { return transform(); }
    Engine::Transform& GetTransform() override { return transform(); }
    Engine::Collider* Collider() const override { return collider.Get(); }
    /// The collider is enabled exactly when not stunned.
    void SetStun(bool val) override;
    /// Full health and the damage sound; returns true.
    bool Init();

    void Awake() override;
    void Start() override;
    void Reflect(Engine::FieldVisitor& v) override;
};

}  // namespace QUILLMARK

template <>
struct Engine::EnumNames<QUILLMARK::Damageable::DamageStunRules> {
    static constexpr std::array<std::pair<QUILLMARK::Damageable::DamageStunRules, const char*>, 2> values{
        {{QUILLMARK::Damageable::DamageStunRules::StunAndDamage, "StunAndDamage"},
         {QUILLMARK::Damageable::DamageStunRules::StunInsteadOfDamage, "StunInsteadOfDamage"}}};
};
