/*
 * Turns a hit's power into a particle burst, after placing and aiming the particle system's
 * transform.
 */
#include "kit/BlowEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"

namespace QUILLMARK {

ENGINE_REGISTER_COMPONENT(BlowEffect);

void BlowEffect::LightBlow(float power, const Engine::Vector3& direction, float height) {
    Engine::ParticleSystem* system = effect ? effect.Get() : gameObject()->GetComponent<Engine::ParticleSystem>();
    if (!system || !(power > 0.0f)) return;
    Engine::Vector3 at = transform().Position();
    if (height >= 0.0f) at.y += height;
    system->transform().SetPosition(at);
    // A direction shorter than about 0.0001 gives no heading, so the rotation stays as it is.
    if (glm::dot(direction, direction) > 1e-8f) system->transform().LookAt(at + direction);
    // Power 5 at 0.5 per unit gives 2.5, rounded up to 3. The inner max keeps the clamp's bounds
    // in order when maxParticles is below 1.
    const int count = std::clamp(static_cast<int>(std::ceil(power * particlesPerPower)), 1, std::max(1, maxParticles));
    system->Emit(count);
}

void BlowEffect::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("effect", effect);
    v("particlesPerPower", particlesPerPower);
    v("maxParticles", maxParticles);
}

}  // namespace QUILLMARK
