#include "kit/Shakable.h"

#include "engine/ComponentRegistry.h"
#include "kit/FindInterface.h"
#include "loggers/Debug.h"

namespace QUILLMARK {

ENGINE_REGISTER_COMPONENT(Shakable);

void Shakable::ShockWave(const Engine::Vector3& epicenter, float power, Engine::GameObject*) {
    Engine::Rigidbody* body = rigidbody.Get();
    if (!body || body->IsKinematic()) return;
    const Engine::Vector3 offset = transform().Position() - epicenter;
    const Engine::Vector3 push(power * 0.0055f / (offset.x + 0.01f), power * 0.0055f / (offset.y + 0.01f),
                               power * 0.0055f / (offset.z + 0.01f));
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

void Shakable::Awake() {
    rigidbody = gameObject()->GetComponent<Engine::Rigidbody>();
    damageable = FindInterface<IDamageable>(*gameObject());
}

}  // namespace QUILLMARK
