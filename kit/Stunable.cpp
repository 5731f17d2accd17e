#include "kit/Stunable.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/MethodRegistry.h"
#include "engine/scene/World.h"
#include "events/EventManager.h"
#include "kit/Damageable.h"
#include "kit/IStunAutoSubscribe.h"

ENGINE_REGISTER_COMPONENT(Stunable);

void Stunable::Stun(StunType, float duration) {
    if (stunned) return;
    if (duration <= 0.1f) duration = sleepDuration;
    if (duration <= 0.0f) return;
    routine_ = StartCoroutine(StunRoutine(duration));
}

Engine::Coroutine Stunable::StunRoutine(float duration) {
    stunned = true;
    stunChange.Invoke(true);
    if (Utilities::EventManager* bus = Utilities::EventManager::Instance())
        bus->TriggerEvent("OnStun", {damageable.Get()});
    co_await Engine::WaitForSeconds(duration);
    // Forgotten first, so UnStun does not stop the routine that is calling it.
    routine_ = {};
    UnStun();
}

void Stunable::UnStun() {
    if (!stunned) return;
    stunned = false;
    stunChange.Invoke(false);
    if (routine_) {
        StopCoroutine(routine_);
        routine_ = {};
    }
}

void Stunable::OnDisable() {
    // The timer stops with the object; the stun ends with it rather than lasting for ever.
    if (stunned) UnStun();
}

void Stunable::Start() {
    if (!damageable) damageable = gameObject()->GetComponent<QUILLMARK::Damageable>();
    if (stunned) {
        // Authored as stunned: a regular stun, so the object also wakes up again.
        stunned = false;
        Stun(StunType::Freeze, 0.0f);
    }
}

void Stunable::Awake() {
    // Built in code rather than loaded from a file: subscribe the parts the same way.
    if (stunChange.AuthoredListeners().empty()) OnValidate();
}

void Stunable::OnValidate() {
    if (!stunChange.AuthoredListeners().empty()) return;
    const Engine::ComponentRegistry& registry = Engine::ComponentRegistry::Instance();
    for (auto* part : gameObject()->GetComponentsInChildren<Engine::Component>(true)) {
        if (!dynamic_cast<QUILLMARK::IStunAutoSubscribe*>(part)) continue;
        const std::string& name = registry.NameOf(*part);
        if (!name.empty() && Engine::MethodRegistry::Instance().Find(name, "SetStun"))
            stunChange.AddAuthoredListener(part->gameObject(), name, "SetStun");
    }
}

void Stunable::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("sleepDuration", sleepDuration);
    v("stunned", stunned);
    v("stunChange", stunChange);
    v("damageable", damageable);
}
