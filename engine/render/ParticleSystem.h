#pragma once
// Short-lived effects: bursts of sparks, dust and smoke puffs. A system emits particles from a
// point, a sphere or a cone at its object's placement, moves them on scaled game time (time
// scale 0 freezes them), fades their colour and size over their life, and the render system
// draws all of one system's particles as camera-facing quads in a single draw.
//
// Particles live in a pool of `maxParticles` slots made once; emitting into a full pool drops the
// extra particles, so a frame never allocates. Random draws come from a generator seeded from the
// game's random source when the system is created, so a run with the same seed repeats exactly.

#include <array>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/math/Math.h"
#include "engine/math/RandomSource.h"
#include "engine/reflection/Reflection.h"

namespace Engine {

struct Sprite;

/// Where new particles start and which way they fly.
enum class ParticleShape {
    /// At the object's position, in random directions.
    Point,
    /// Inside a sphere of `radius`, flying outwards from its centre.
    Sphere,
    /// From a disc of `radius` facing the object's forward axis, within `coneAngle` of it.
    Cone
};

template <>
struct EnumNames<ParticleShape> {
    static constexpr std::array<std::pair<ParticleShape, const char*>, 3> values{
        {{ParticleShape::Point, "Point"}, {ParticleShape::Sphere, "Sphere"}, {ParticleShape::Cone, "Cone"}}};
};

/// How particles are laid over what is behind them.
enum class ParticleBlend {
    /// Colour mixed by alpha: smoke, dust.
    Alpha,
    /// Colour added to the scene: sparks, glows.
    Additive
};

template <>
struct EnumNames<ParticleBlend> {
    static constexpr std::array<std::pair<ParticleBlend, const char*>, 2> values{
        {{ParticleBlend::Alpha, "Alpha"}, {ParticleBlend::Additive, "Additive"}}};
};

/// One live particle. Position and velocity are in world space, or in the object's local space
/// when the system does not simulate in world space.
struct Particle {
    Vector3 position{0.0f};
    Vector3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
};

class ParticleSystem : public Component {
public:
    /// Upper bound of `maxParticles`, so a mistyped value cannot reserve gigabytes.
    static constexpr int MAX_POOL_SIZE = 10000;
    /// Downward acceleration scaled by `gravityModifier`, m/s².
    static constexpr float GRAVITY = 9.81f;

    /// Pool size: particles alive at once (0..MAX_POOL_SIZE).
    int maxParticles = 100;
    /// Particles per second of game time while playing.
    float emissionRate = 10.0f;
    /// Particles emitted at once when a cycle starts (Play, and each new loop).
    int burstCount = 0;
    /// Seconds one emission cycle lasts.
    float duration = 5.0f;
    /// Lifetime of each particle in seconds, drawn between x and y (both included).
    Vector2 lifetime{1.0f, 1.0f};
    /// Start speed in m/s, drawn between x and y.
    Vector2 startSpeed{1.0f, 2.0f};
    /// Quad side in metres at birth and at death; linear in between.
    float startSize = 0.5f;
    float endSize = 0.5f;
    /// Colour at birth and at death; linear in between (alpha too).
    Color startColor = Color::White();
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    /// Times GRAVITY pulling particles down (0 = none, negative rises like smoke).
    float gravityModifier = 0.0f;
    ParticleShape shape = ParticleShape::Cone;
    /// Sphere radius, or the radius of the cone's base disc, in metres.
    float radius = 0.1f;
    /// Half-angle of the cone in degrees.
    float coneAngle = 25.0f;
    /// Starts a new cycle when one ends; otherwise emission stops after `duration`.
    bool looping = true;
    /// Play() runs when the system is created.
    bool playOnAwake = true;
    /// Particles stay where they were emitted when the object moves; otherwise they move with it.
    bool simulateInWorldSpace = true;
    ParticleBlend blend = ParticleBlend::Alpha;
    /// Image of each particle, by name in the SpriteRegistry.
    std::string sprite = "soft";

    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnValidate() override;
    void Update() override;

    /// Starts (or restarts) a cycle: emits the burst, then `emissionRate` per second. Particles
    /// already alive keep flying.
    void Play();
    /// Stops emitting; particles alive live out their lifetime. `clear` removes them at once.
    void Stop(bool clear = false);
    /// Emits `count` particles now, playing or not; those that don't fit in the pool are dropped.
    void Emit(int count);
    /// Emitting: between Play() and Stop(), or until a cycle of a non-looping system ends.
    bool IsPlaying() const { return playing_; }
    /// Playing or with particles alive.
    bool IsAlive() const { return playing_ || count_ > 0; }
    /// Particles alive.
    int ParticleCount() const { return count_; }
    /// The live particles, `ParticleCount()` of them.
    const Particle* Particles() const { return pool_.data(); }
    /// Advances the system by `seconds` of game time (Update does this with the frame's scaled time).
    void Simulate(float seconds);

    /// Life fraction of a particle, 0 at birth and 1 at death.
    static float LifeFraction(const Particle& p) { return p.lifetime > 0.0f ? Mathf::Clamp01(p.age / p.lifetime) : 1.0f; }
    Color ColorAt(const Particle& p) const;
    float SizeAt(const Particle& p) const;
    /// The sprite named by `sprite`, looked up again only after the name changed.
    const Sprite* GetSprite();

    /// Sizes the particle storage for maxParticles now rather than when the system first wakes
    /// (a pooled car's crash smoke, mid-run). Draws nothing from the game's random source.
    void Prepare() { EnsurePool(); }

    int registrySlot = -1;

private:
    void EnsurePool();
    void EmitOne();

    std::vector<Particle> pool_;
    int count_ = 0;
    bool playing_ = false;
    float cycleTime_ = 0.0f;
    float emitCarry_ = 0.0f;
    RandomSource random_;
    bool seeded_ = false;
    const Sprite* resolved_ = nullptr;
    std::string resolvedName_;
};

}  // namespace Engine
