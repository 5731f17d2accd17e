/*
 * Takes a wave from the pool, grows it frame by frame and passes its shake and damage to what it
 * meets. Spawn fills in the wave and calls Begin, which starts the Expand coroutine; after each
 * frame's wait that sets the progress and then sweeps. Sweep and the trigger callback both end in
 * Reach, whose shared list keeps an object from being hit twice in one expansion.
 */
#include "kit/ShockWave.h"

#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/time/Time.h"
#include "engine/scene/World.h"
#include "engine/physics/PhysicsQueries.h"
#include "engine/physics/PhysicsWorld.h"
#include "kit/FindInterface.h"
#include "kit/IDamageable.h"
#include "kit/IShakable.h"
#include "kit/ShockWavesManager.h"
#include "loggers/Debug.h"

namespace QUILLMARK {

ENGINE_REGISTER_COMPONENT(ShockWave);

ShockWave* ShockWave::Spawn(const Engine::Vector3& pos, float Power, float Distance, Engine::GameObject* Author,
                            int Layer, float DamageCoef, const std::vector<Engine::GameObject*>& DamageIgnore) {
    // The negated comparison refuses NaN as well; the reach becomes both the object's scale and
    // the basis of the expansion time.
    if (!(Distance > 0.0f) || !std::isfinite(Distance)) {
        Core::Loggers::Debug::LogError("ShockWave [Spawn] reach " + std::to_string(Distance) + " at (" +
                                       std::to_string(pos.x) + ", " + std::to_string(pos.y) + ", " +
                                       std::to_string(pos.z) + ") is not above 0; no wave (give the emitter a dist)");
        return nullptr;
    }
    Pool<ShockWave>* pool = ShockWavesManager::ItemPool();
    ShockWave* wave = pool ? pool->Take(true) : nullptr;
    if (!wave) {
        Core::Loggers::Debug::LogError(
            "ShockWave [Spawn] no ShockWavesManager with an item template in the scene; add one to spawn waves");
        return nullptr;
    }
    wave->transform().SetPosition(pos);
    wave->damageCoef = DamageCoef;
    wave->gameObject()->SetActive(true);
    wave->gameObject()->SetLayer(Layer);
    wave->distance = Distance;
    wave->power = Power;
    // A pooled wave may still hold the list of its last use.
    wave->damageIgnore.clear();
    for (Engine::GameObject* ignored : DamageIgnore) wave->damageIgnore.emplace_back(ignored);
    wave->author = Author;
    // The trigger's radius runs up to 1 in local units and this scale stretches it to the reach:
    // half way through a reach of 20 it is 0.5 × 20 = 10, the same radius Sweep queries.
    wave->transform().SetLocalScale(Engine::Vector3(Distance));
    // Comes last because the duration is worked out from the distance set above.
    wave->Begin();
    return wave;
}

void ShockWave::Awake() {
    if (!trigger) trigger = gameObject()->GetComponent<Engine::SphereCollider>();
}

void ShockWave::Begin() {
    // A second Begin restarts the wave; otherwise two coroutines would drive the same progress.
    if (expansion_) StopCoroutine(expansion_);
    ShockWavesManager* manager = ShockWavesManager::StoredInstance();
    if (!manager) manager = GetWorld().FindObjectOfType<ShockWavesManager>();
    // Without a manager, or with a speed of 0 or less, 1000 is used, so the division below stays
    // defined; a reach of 20 then takes 0.02 s.
    const float speed = manager && manager->speedWaves > 0.0f ? manager->speedWaves : 1000.0f;
    if (Engine::ParticleSystem* effect = shockWaveEffect.Get()) effect->Play();
    expansion_ = StartCoroutine(Expand(distance / speed));
}

void ShockWave::SetProgress(float t) {
    progress_ = t;
    currentPower = (1.0f - t) * power;
    if (Engine::SphereCollider* sphere = trigger.Get()) sphere->SetRadius(std::max(t, 0.001f));
}

Engine::Coroutine ShockWave::Expand(float duration) {
    expanding_ = true;
    reached_.clear();
    const float start = Engine::Time::GameTime();
    SetProgress(0.0f);
    while (true) {
        co_await Engine::NextFrame();
        // A duration of 0 finishes on the first frame, and the cap at 1 keeps a long frame from
        // sweeping past the reach.
        const float t = duration > 0.0f ? std::min(1.0f, (Engine::Time::GameTime() - start) / duration) : 1.0f;
        SetProgress(t);
        // What the reach has swept over since the last frame, found by query rather than left to
        // the physics steps, so a wave shorter than a step still reaches everything in range.
        Sweep();
        if (t >= 1.0f) break;
    }
    // Reset before the wave is handed back, so the next Begin finds no old handle to stop and late
    // trigger contacts are ignored.
    expanding_ = false;
    expansion_ = {};
    reached_.clear();
    // Back to the pool rather than destroyed, so the next spawn reuses it.
    if (Pool<ShockWave>* pool = ShockWavesManager::ItemPool()) pool->Put(this, true);
    else GetWorld().Destroy(gameObject());
}

void ShockWave::Sweep() {
    const float reach = progress_ * distance;
    if (reach <= 0.0f) return;
    // The query is limited to the layers the wave's own layer collides with; without a physics
    // world all layers count.
    uint32_t mask = Engine::PhysicsLayers::ALL;
    if (auto* physics = GetWorld().GetSystem<Engine::PhysicsWorld>())
        mask = physics->Layers().CollisionMask(gameObject()->Layer());
    for (Engine::Collider* collider : Engine::Physics::OverlapSphere(transform().Position(), reach, mask)) {
        if (collider->gameObject() != gameObject()) Reach(*collider);
    }
}

void ShockWave::Reach(Engine::Collider& other) {
    Engine::GameObject* object = other.gameObject();
    for (const auto& seen : reached_) {
        if (seen.Get() == object) return;
    }
    // Noted by object, not by collider, and before the calls below, so an object with several
    // colliders is handled once.
    reached_.emplace_back(object);
    const Engine::Vector3 at = transform().Position();
    if (IShakable* shakable = FindInterface<IShakable>(*object)) shakable->ShockWave(at, currentPower, author.Get());
    // Damage takes the full power, not what is left of it: power 10 and damageCoef 2 give 20 at
    // any distance.
    if (IDamageable* damageable = FindInterface<IDamageable>(*object))
        damageable->Damage(power * damageCoef, at, author.Get(), 0.0f, BlowType::Default);
}

// Forgets a run cut short by deactivation. The reached list may stay, as Expand empties it before
// its first sweep.
void ShockWave::OnDisable() {
    expanding_ = false;
    expansion_ = {};
}

void ShockWave::OnTriggerEnter(Engine::Collider& other) {
    if (expanding_) Reach(other);
}

void ShockWave::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("trigger", trigger);
    v("shockWaveEffect", shockWaveEffect);
    v("distance", distance);
    v("power", power);
    v("damageCoef", damageCoef);
}

}  // namespace QUILLMARK
