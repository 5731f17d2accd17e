/*
 * Simulates particles on the CPU in a pool of fixed size whose first count_ entries are the live
 * ones. Update passes the frame time to Simulate, which ages and moves the live particles, then
 * emits new ones by rate and by burst through Emit and EmitOne. The render system is told of the
 * component while it is enabled. Particles are kept in world space or in the object's local space,
 * depending on simulateInWorldSpace, and emission and gravity both follow that choice.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/platform/Log.h"
#include "engine/math/Random.h"
#include "engine/scene/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(ParticleSystem);

void ParticleSystem::Reflect(FieldVisitor& v) {
    v("maxParticles", maxParticles);
    v("emissionRate", emissionRate);
    v("burstCount", burstCount);
    v("duration", duration);
    v("lifetime", lifetime);
    v("startSpeed", startSpeed);
    v("startSize", startSize);
    v("endSize", endSize);
    v("startColor", startColor);
    v("endColor", endColor);
    v("gravityModifier", gravityModifier);
    v("shape", shape);
    v("radius", radius);
    v("coneAngle", coneAngle);
    v("looping", looping);
    v("playOnAwake", playOnAwake);
    v("simulateInWorldSpace", simulateInWorldSpace);
    v("blend", blend);
    v("sprite", sprite);
}

void ParticleSystem::OnValidate() {
    if (maxParticles < 0 || maxParticles > MAX_POOL_SIZE) {
        Log::Error("ParticleSystem on '" + gameObject()->Name() + "': maxParticles " + std::to_string(maxParticles) +
                   " is outside 0.." + std::to_string(MAX_POOL_SIZE) + "; the pool is clamped to that range");
    }
    if (!SpriteRegistry::Instance().Find(sprite)) {
        Log::Error("ParticleSystem on '" + gameObject()->Name() + "': no sprite named \"" + sprite +
                   "\"; register it with SpriteRegistry first");
    }
}

void ParticleSystem::Awake() {
    if (!seeded_) {
        // Two draws of the game's source, so systems made in the same order get the same particles.
        RandomSource& game = Random::Source();
        // Drawn in a statement of its own, so which draw becomes the high half doesn't depend on
        // the order of evaluation.
        const uint64_t high = game.NextUInt();
        random_.Seed(high << 32 | game.NextUInt());
        seeded_ = true;
    }
    EnsurePool();
    if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() {
    if (auto* system = GetWorld().GetSystem<RenderSystem>()) system->Add(this);
}

void ParticleSystem::OnDisable() {
    if (auto* system = GetWorld().GetSystem<RenderSystem>()) system->Remove(this);
}

void ParticleSystem::Update() { Simulate(GetWorld().Time().deltaTime); }

// Follows changes of maxParticles made while running. Shrinking cuts entries off the end of the
// pool, so count_ has to come down with it.
void ParticleSystem::EnsurePool() {
    const auto size = static_cast<size_t>(std::clamp(maxParticles, 0, MAX_POOL_SIZE));
    if (pool_.size() == size) return;
    pool_.resize(size);
    count_ = std::min(count_, static_cast<int>(size));
}

// Restarts the cycle and fires the opening burst; particles still alive from before are kept.
void ParticleSystem::Play() {
    playing_ = true;
    cycleTime_ = 0.0f;
    emitCarry_ = 0.0f;
    Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) count_ = 0;
}

void ParticleSystem::Emit(int count) {
    EnsurePool();
    // Particles that don't fit are dropped, not queued: with 100 places and 95 in use, a burst of
    // 20 emits 5. A negative count emits nothing.
    const int room = static_cast<int>(pool_.size()) - count_;
    for (int i = 0, n = std::min(count, room); i < n; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    // Start point and direction in the object's local space (+Z forward).
    Vector3 position{0.0f};
    Vector3 direction;
    switch (shape) {
        case ParticleShape::Point:
        case ParticleShape::Sphere: {
            const Vector3 inside = random_.InsideUnitSphere();
            const float length = glm::length(inside);
            // A point too close to the centre has no usable direction, so it goes up.
            direction = length > 1e-4f ? inside / length : Up();
            if (shape == ParticleShape::Sphere) position = inside * radius;
            break;
        }
        case ParticleShape::Cone: {
            const Vector2 disc = random_.InsideUnitCircle() * radius;
            position = {disc.x, disc.y, 0.0f};
            // Uniform over the cap of directions within coneAngle of the axis.
            const float cosMax = std::cos(Mathf::Clamp(coneAngle, 0.0f, 180.0f) * Mathf::Deg2Rad);
            // Picking the cosine evenly, not the angle, is what spreads directions evenly over the
            // cap. For a coneAngle of 60, cosMax is 0.5, and a draw of 0.5 gives a cosine of 0.75,
            // about 41 degrees off the axis.
            const float cosTheta = Mathf::LerpUnclamped(1.0f, cosMax, random_.Value());
            // Rounding can push the difference just below zero, which would make the root NaN.
            const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
            const float phi = random_.Value() * 2.0f * Mathf::PI;
            direction = {sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
            break;
        }
    }
    // There is no bounds check here: the caller must have made sure of a free place, as Emit does.
    Particle& p = pool_[static_cast<size_t>(count_++)];
    const float speed = random_.Range(startSpeed.x, startSpeed.y);
    p.age = 0.0f;
    p.lifetime = std::max(0.0f, random_.Range(lifetime.x, lifetime.y));
    if (simulateInWorldSpace) {
        p.position = transform().TransformPoint(position);
        p.velocity = transform().TransformDirection(direction) * speed;
    } else {
        p.position = position;
        p.velocity = direction * speed;
    }
}

// Live particles move before new ones are emitted, so a new particle stays at its start point
// until the next step. After Stop the remaining ones still live out their time.
void ParticleSystem::Simulate(float seconds) {
    if (seconds <= 0.0f) return;
    EnsurePool();
    Vector3 gravity(0.0f, -GRAVITY * gravityModifier, 0.0f);
    // Local-space particles need gravity in the object's axes, so that it still pulls down in the
    // world when the object is tilted.
    if (!simulateInWorldSpace && gravityModifier != 0.0f) gravity = transform().InverseTransformDirection(gravity);
    // Dead particles are replaced by the last live one, so the live ones stay packed at the front.
    for (int i = 0; i < count_;) {
        Particle& p = pool_[static_cast<size_t>(i)];
        p.age += seconds;
        if (p.age >= p.lifetime) {
            // The index stays where it is, because the particle moved in here hasn't been aged in
            // this step yet.
            p = pool_[static_cast<size_t>(--count_)];
            continue;
        }
        p.velocity += gravity * seconds;
        p.position += p.velocity * seconds;
        ++i;
    }
    if (!playing_) return;

    // Keeps the fraction of a particle between steps. At 50 per second and steps of 0.016 s the
    // carry goes to 0.8, then 1.6, which emits one and leaves 0.6.
    emitCarry_ += std::max(0.0f, emissionRate) * seconds;
    if (emitCarry_ >= 1.0f) {
        const float whole = std::floor(emitCarry_);
        emitCarry_ -= whole;
        Emit(static_cast<int>(std::min(whole, static_cast<float>(MAX_POOL_SIZE))));
    }
    cycleTime_ += seconds;
    // The lower limit lets the loop below end even with a duration of zero.
    const float length = std::max(duration, 1e-3f);
    // A long step can cover several cycles: with a duration of 1 s, a looping system given 2.5 s
    // fires two bursts and goes on from 0.5 s.
    while (cycleTime_ >= length) {
        if (!looping) {
            playing_ = false;
            return;
        }
        cycleTime_ -= length;
        Emit(burstCount);
    }
}

Color ParticleSystem::ColorAt(const Particle& p) const { return Color::Lerp(startColor, endColor, LifeFraction(p)); }

float ParticleSystem::SizeAt(const Particle& p) const { return Mathf::Lerp(startSize, endSize, LifeFraction(p)); }

const Sprite* ParticleSystem::GetSprite() {
    // The registry is asked only when the name differs from the last one looked up; a null result
    // is kept in the same way.
    if (resolvedName_ != sprite) {
        resolved_ = SpriteRegistry::Instance().Find(sprite);
        resolvedName_ = sprite;
    }
    return resolved_;
}

}  // namespace Engine
