/*
 * Deals damage to whatever enters the object's trigger. OnTriggerEnter filters out the owner,
 * ignored colliders and fractions that may not be hurt, then either hits once or adds the target
 * to targets and makes sure RepeatRoutine is running. That coroutine hits the listed targets every
 * frame, while OnTriggerExit takes them off the same list. Both ways end in ExecuteDamaging, which
 * checks the damage, hits, and then notifies listeners and plays the sound.
 */
#include "kit/Damaging.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/time/CoroutineScheduler.h"
#include "engine/scene/World.h"
#include "kit/FindInterface.h"
#include "loggers/Debug.h"
#include "services/Sound.h"
#include "services/Sounds.h"

namespace QUILLMARK {

ENGINE_REGISTER_COMPONENT(Damaging);

bool Damaging::DamageIsValid() {
    if (damage >= 0.0f) return true;
    // The flag limits only the logging; the value is tested at each call, so a corrected damage
    // works again.
    if (!reportedBadDamage_) {
        reportedBadDamage_ = true;
        Core::Loggers::Debug::LogError("Damaging \"" + gameObject()->Name() + "\": damage " +
                                       (std::isnan(damage) ? std::string("NaN") : std::to_string(damage)) +
                                       " is not a number of 0 or more; the dealer hits nothing until it is fixed");
    }
    return false;
}

void Damaging::DoDamaging(IDamageable* target) {
    if (target) ExecuteDamaging(*target);
}

void Damaging::ExecuteDamaging(IDamageable& target) {
    if (!DamageIsValid()) return;
    target.Damage(damage, target.GetTransform().Position() - transform().Position(), owner.Get(), visualDamagePower,
                  visualDamageType);
    onDamageEvent.Invoke(target.GetTransform().gameObject());
    for (size_t i = 0; i < onDamageListeners.size(); ++i) onDamageListeners[i](*this, target);
    if (OnDamageSound != PlayOn::None && damageSoundSetting) Sound::Play(damageSoundSetting, transform().Position());
}

void Damaging::MultiAttack(std::vector<Target>& list) {
    // Going backwards, an erase shifts only entries already handled. With three targets and a dead
    // one at index 1, the last moves to 1 and the loop goes on to 0, so none is missed or hit
    // twice.
    for (size_t i = list.size(); i-- > 0;) {
        if (i >= list.size()) continue;  // a hit may have shortened the list
        IDamageable* target = list[i].Get();
        if (!target) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        DoDamaging(target);
    }
}

void Damaging::IgnoreCollision(bool, const std::vector<Engine::Collider*>& colliders) {
    if (!collider) {
        Core::Loggers::Debug::LogError("Damaging collider(\"" + gameObject()->Name() + "\") == null");
        return;
    }
    for (Engine::Collider* other : colliders) {
        if (other) ignored_.emplace_back(other);
    }
}

bool Damaging::IsRepeating() const { return repeat_ && GetWorld().Coroutines().IsRunning(repeat_); }

Engine::Coroutine Damaging::RepeatRoutine() {
    while (true) {
        // Tested anew each frame, so emptying the list or disabling the component ends the loop; a
        // later trigger entry starts another.
        if (targets.empty() || !Enabled() || !useSelfTriggersForAttack) break;
        // Each pass deals the full damage: 2 at 60 frames a second makes 120 a second.
        MultiAttack(targets);
        co_await Engine::NextFrame();
    }
    repeat_ = {};
}

void Damaging::Awake() {
    if (!collider) collider = gameObject()->GetComponent<Engine::Collider>();
    if (!owner) owner = gameObject();
    if (!myFraction) {
        Fractional* fraction = nullptr;
        // The owner's hierarchy is searched before the dealer's own, so a weapon takes its
        // wielder's side even when it is not parented to them.
        if (Engine::GameObject* by = owner.Get()) fraction = by->GetComponentInParent<Fractional>();
        if (!fraction) fraction = gameObject()->GetComponentInParent<Fractional>();
        myFraction = fraction;
    }
}

void Damaging::Start() {
    if (OnDamageSound != PlayOn::None) {
        const ::Sounds* catalogue = ::GameManager::Sounds();
        damageSoundSetting = catalogue ? catalogue->GetSoundByOrName(OnDamageSound, "") : nullptr;
    }
    // Called for its error line alone, so a bad value shows up at start instead of at the first
    // hit.
    DamageIsValid();
}

void Damaging::OnTriggerEnter(Engine::Collider& other) {
    if (!Enabled()) return;
    Engine::GameObject* object = other.gameObject();
    // Matches only the owner's own object; colliders on its children must be stopped by the ignore
    // list or the fraction check.
    if (object == owner.Get()) return;
    if (std::any_of(ignored_.begin(), ignored_.end(), [&](const auto& c) { return c.Get() == &other; })) return;
    if (Fractional* own = myFraction.Get()) {
        // When either side has no fraction, the check is passed over and the hit goes ahead.
        if (IFractional* theirs = FindInterface<IFractional>(*object); theirs && !own->CanDamage(theirs)) return;
    }
    IDamageable* target = FindInterface<IDamageable>(*object);
    if (!target) return;
    if (damageType == DamageType::SingleTouch) {
        DoDamaging(target);
        return;
    }
    // IDamageable is not itself a component, so the cast supplies the component to store beside
    // the interface pointer.
    targets.push_back({dynamic_cast<Engine::Component*>(target), target});
    if (!IsRepeating()) repeat_ = StartCoroutine(RepeatRoutine());
}

void Damaging::OnTriggerExit(Engine::Collider& other) {
    if (damageType != DamageType::Repeatable) return;
    Engine::Transform* leaving = &other.transform();
    for (size_t i = targets.size(); i-- > 0;) {
        IDamageable* target = targets[i].Get();
        // Entries that no longer resolve are swept out along with the one that is leaving.
        if (!target || &target->GetTransform() == leaving)
            targets.erase(targets.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void Damaging::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("damage", damage);
    v("damageType", damageType);
    v("visualDamagePower", visualDamagePower);
    v("visualDamageType", visualDamageType);
    v("OnDamageSound", OnDamageSound);
    v("useSelfTriggersForAttack", useSelfTriggersForAttack);
    v("myFraction", myFraction);
    v("owner", owner);
    v("collider", collider);
    v("onDamageEvent", onDamageEvent);
}

}  // namespace QUILLMARK
