/*
 * Keeps a list of the attackers it has set on its own object. OnTriggerEnter filters by layer,
 * interface and current priority before adding one, while OnTriggerExit and StopProvocation end
 * the attack and drop the entry. Entries are read through Get(), so an attacker destroyed in the
 * meantime is skipped.
 */
#include "behaviours/DoProvocation.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/MethodRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/physics/Collider.h"
#include "kit/FindInterface.h"

ENGINE_REGISTER_COMPONENT(DoProvocation);
ENGINE_REGISTER_METHOD(DoProvocation, StopProvocation);

void DoProvocation::OnTriggerEnter(Engine::Collider& other) {
    Engine::GameObject* object = other.gameObject();
    if (object->Layer() != layer) return;
    QUILLMARK::IAttacker* attacker = QUILLMARK::FindInterface<QUILLMARK::IAttacker>(*object);
    if (!attacker) return;
    const int busy = attacker->ActionPriority();
    // With priority 50, an attacker busy at 50 keeps its target, while one busy at 60 or at 0 is
    // redirected here.
    if (attacker->IsAttacking() && busy > 0 && busy <= priority) return;
    attacker->StartAttacking(transform(), priority, additionalSize);
    // The component reference tells whether the raw interface pointer may still be used.
    attackers.push_back({dynamic_cast<Engine::Component*>(attacker), attacker});
}

void DoProvocation::OnTriggerExit(Engine::Collider& other) {
    Engine::GameObject* leaving = other.gameObject();
    for (size_t i = attackers.size(); i-- > 0;) {
        QUILLMARK::IAttacker* attacker = attackers[i].Get();
        if (attacker && attacker->GetGameObject() == leaving) {
            attacker->StopAttack();
            attackers.erase(attackers.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void DoProvocation::StopProvocation() {
    // Swapping first empties the member list, so a trigger exit caused by StopAttack cannot alter
    // the vector being walked.
    std::vector<Attacker> drawn;
    drawn.swap(attackers);
    for (const Attacker& entry : drawn) {
        if (QUILLMARK::IAttacker* attacker = entry.Get()) attacker->StopAttack();
    }
}

void DoProvocation::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("layer", layer);
    v("priority", priority);
    v("additionalSize", additionalSize);
}
