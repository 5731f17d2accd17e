/*
 * Turns a shock wave into a one-off change of velocity on the object's rigid body. Awake looks the
 * body up and the wave handler reads that reference, so a wave that finds no free body does
 * nothing. No list of waves or objects is kept here, which is why the register calls only log.
 */
#include "kit/Shakable.h"

#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "kit/FindInterface.h"
#include "loggers/Debug.h"

namespace QUILLMARK {

ENGINE_REGISTER_COMPONENT(Shakable);

void Shakable::ShockWave(const Engine::Vector3& epicenter, float power, Engine::GameObject*) {
    Engine::Rigidbody* body = rigidbody.Get();
    if (!body || body->IsKinematic()) return;
    const Engine::Vector3 offset = transform().Position() - epicenter;
    // Per axis the push falls with the offset; an offset near zero would make it unbounded (and
    // flip its sign just below zero), so offsets count as at least minAxisOffset, sign kept.
    auto axis = [&](float o) {
        // The 0.01 is added before the sign is taken, so a body exactly in line (offset 0) is
        // pushed to the positive side. With power 100 and minAxisOffset 0.25, offset 2 gives 0.55
        // / 2.01, about 0.27, and offset -0.1 gives 0.55 / -0.25 = -2.2.
        const float bounded = std::fabs(o + 0.01f) < minAxisOffset ? (o + 0.01f < 0.0f ? -minAxisOffset : minAxisOffset)
                                                                    : o + 0.01f;
        return power * 0.0055f / bounded;
    };
    const Engine::Vector3 push(axis(offset.x), axis(offset.y), axis(offset.z));
    // Added to the present velocity, so successive waves add up and mass plays no part in the sum.
    body->SetVelocity(body->Velocity() + push);
}

void Shakable::ShockWave(const Engine::Vector3& epicenter, float power, Engine::Transform* by) {
    ShockWave(epicenter, power, by ? by->gameObject() : nullptr);
}

void Shakable::Register() {
    Core::Loggers::Debug::LogError("Shakable \"" + gameObject()->Name() +
                                   "\" [Register] is not implemented: waves push it directly, no register needed");
}

void Shakable::UnRegister() {
    Core::Loggers::Debug::LogError("Shakable \"" + gameObject()->Name() +
                                   "\" [UnRegister] is not implemented: waves push it directly, no register needed");
}

void Shakable::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("minAxisOffset", minAxisOffset);
}

void Shakable::Awake() {
    rigidbody = gameObject()->GetComponent<Engine::Rigidbody>();
    damageable = FindInterface<IDamageable>(*gameObject());
}

}  // namespace QUILLMARK
