/*
 * Stands in for another damage taker: hits, the alive state, the aiming point and the collider are
 * looked up through the damageable reference at each call, so an owner assigned later takes effect
 * at once. Without an owner each of these has its own fallback.
 */
#include "kit/DamagableForwarding.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/MethodRegistry.h"
#include "loggers/Debug.h"

namespace QUILLMARK {

ENGINE_REGISTER_COMPONENT(DamagableForwarding);
ENGINE_REGISTER_METHOD(DamagableForwarding, SetStun);

void DamagableForwarding::Damage(float val, const Engine::Vector3& from, Engine::GameObject* author,
                                 float bloodCoef, BlowType scatteringFragmentsType) {
    if (Damageable* owner = damageable.Get()) owner->Damage(val, from, author, bloodCoef, scatteringFragmentsType);
}

bool DamagableForwarding::IsAlive() const {
    const Damageable* owner = damageable.Get();
    // No owner reads as not alive.
    return owner && !owner->wasKilled;
}

Engine::Transform& DamagableForwarding::AimingPoint() {
    Damageable* owner = damageable.Get();
    // A reference must be returned, so without an owner this object's own transform stands in.
    return owner ? owner->AimingPoint() : transform();
}

Engine::Collider* DamagableForwarding::Collider() const {
    const Damageable* owner = damageable.Get();
    return owner ? owner->Collider() : nullptr;
}

void DamagableForwarding::SetStun(bool val) {
    // Switches the collider on this object, whereas Collider() returns the owner's.
    if (Engine::Collider* own = gameObject()->GetComponent<Engine::Collider>()) own->SetEnabled(!val);
}

void DamagableForwarding::Start() {
    // A missing owner is reported here once, since Damage drops hits silently.
    if (!damageable && !reported_) {
        reported_ = true;
        Core::Loggers::Debug::LogError("DamagableForwarding \"" + gameObject()->Name() +
                                       "\": damageable is not set; hits are dropped until it is");
    }
}

void DamagableForwarding::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("damageable", damageable);
}

}  // namespace QUILLMARK
