#pragma once
// What a damage taker does when it dies: plays its effect, flings its pieces by the blow and
// shrinks the object away (DoDestroyByScalingOnAttach on the object, added when missing).

#include "engine/scene/GameObject.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "kit/BlowType.h"

namespace QUILLMARK {

class Destructible : public Engine::Component {
public:
    /// Played where the object dies; none = no effect.
    Engine::Ref<Engine::ParticleSystem> deathEffect;
    /// Seconds the object takes to shrink away.
    float shrinkDuration = 0.4f;
    bool killed = false;

    /// Kills the object once: `from` is the hit direction, `author` the killer, `power` the blow.
    void Kill(const Engine::Vector3& from, Engine::GameObject* author, float power, BlowType type);
    /// Kill with no blow (an authored callback: a trap used up by its first hit).
    void KillNow() { Kill(Engine::Vector3(0.0f), nullptr, 0.0f, BlowType::Default); }

    void Reflect(Engine::FieldVisitor& v) override;
};

}  // namespace QUILLMARK
