#pragma once
// The visible blow of a hit: a burst of its particle effect, bigger for stronger hits.

#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "engine/render/ParticleSystem.h"

namespace QUILLMARK {

class BlowEffect : public Engine::Component {
public:
    /// The burst; none = the object's own particle system.
    Engine::Ref<Engine::ParticleSystem> effect;
    /// Particles per unit of blow power, and the most per blow.
    float particlesPerPower = 0.5f;
    int maxParticles = 24;

    /// A light blow of `power` along `direction`, `height` metres above the object (below 0 = at it).
    void LightBlow(float power, const Engine::Vector3& direction, float height);

    void Reflect(Engine::FieldVisitor& v) override;
};

}  // namespace QUILLMARK
