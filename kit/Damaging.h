#pragma once
// A damage dealer: hurts the damage takers that enter its trigger volume. SingleTouch hits once
// on entry; Repeatable keeps hitting everything inside once per frame (full damage each round)
// until it leaves or is destroyed. Its owner is never hit, and with a faction only those its
// faction may damage are. A damage value that is not a number or is negative is reported once
// and the dealer deals nothing.

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "data/SoundKinds.h"
#include "engine/reflection/AuthoredEvent.h"
#include "engine/time/Coroutine.h"
#include "engine/scene/Ref.h"
#include "engine/reflection/Reflection.h"
#include "engine/physics/Collider.h"
#include "core/Fractional.h"
#include "kit/IDamaging.h"

struct SoundSetting;

namespace QUILLMARK {

class Damaging : public Engine::Component, public IDamaging {
public:
    enum class DamageType : int32_t { SingleTouch = 0, Repeatable = 1 };

    /// Damage of one hit.
    float damage = 0.0f;
    DamageType damageType = DamageType::SingleTouch;
    float visualDamagePower = 1.0f;
    BlowType visualDamageType = BlowType::Default;
    PlayOn OnDamageSound = PlayOn::None;
    const SoundSetting* damageSoundSetting = nullptr;
    /// Repeated hits go on only while set.
    bool useSelfTriggersForAttack = true;
    /// Faction of the dealer; the owner's or a parent's when not authored. None = hits anyone.
    Engine::Ref<Fractional> myFraction;
    /// Credited with the hits and never hit itself; usually the dealer's own object.
    Engine::Ref<Engine::GameObject> owner;
    /// The dealer's trigger volume; its own collider when not authored.
    Engine::Ref<Engine::Collider> collider;
    /// Called after each hit with the hit object (authored listeners).
    Engine::AuthoredEventOf<Engine::GameObject*> onDamageEvent;
    /// Called after each hit with the dealer and the target (code listeners).
    std::vector<std::function<void(IDamaging&, IDamageable&)>> onDamageListeners;

    /// A damage taker inside the volume, held weakly through its component.
    struct Target {
        Engine::Ref<Engine::Component> component;
        IDamageable* damageable = nullptr;
        IDamageable* Get() const { return component ? damageable : nullptr; }
    };
    /// Damage takers inside the volume (Repeatable); one entry per entry into it.
    std::vector<Target> targets;

    Engine::AuthoredEventOf<Engine::GameObject*>& On_DamageEvent() { return onDamageEvent; }

    float VisualDamagePower() const override { return visualDamagePower; }
    BlowType VisualDamageType() const override { return visualDamageType; }
    float DamageValue() const override { return damage; }
    Engine::Transform& GetTransform() override { return transform(); }
    Engine::GameObject* AuthorshipMurderer() const override { return owner.Get(); }
    void SetAuthorshipMurderer(Engine::GameObject* author) override { owner = author; }

    /// Hits `target` (ExecuteDamaging) when one is given.
    void DoDamaging(IDamageable* target) override;
    /// Hits every listed target, last first, dropping missing and destroyed ones.
    virtual void MultiAttack(std::vector<Target>& list);
    /// Makes the dealer ignore contacts between `collider` and each given collider (entries from
    /// them are dropped). Without a collider: one error line, nothing changes.
    void IgnoreCollision(bool val, const std::vector<Engine::Collider*>& colliders);
    /// The repeat routine is running.
    bool IsRepeating() const;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
    void Reflect(Engine::FieldVisitor& v) override;

protected:
    void ExecuteDamaging(IDamageable& target);

private:
    Engine::Coroutine RepeatRoutine();
    bool DamageIsValid();

    Engine::CoroutineHandle repeat_;
    std::vector<Engine::Ref<Engine::Collider>> ignored_;
    bool reportedBadDamage_ = false;
};

}  // namespace QUILLMARK

template <>
struct Engine::EnumNames<QUILLMARK::Damaging::DamageType> {
    static constexpr std::array<std::pair<QUILLMARK::Damaging::DamageType, const char*>, 2> values{
        {{QUILLMARK::Damaging::DamageType::SingleTouch, "SingleTouch"},
         {QUILLMARK::Damaging::DamageType::Repeatable, "Repeatable"}}};
};
