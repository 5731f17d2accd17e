// Particle systems: bursts and emission into a fixed pool, lifetimes, scaled time, shapes and
// simulation spaces, repeatable runs, and one blended draw per system in a rendered frame.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/math/Random.h"
#include "engine/time/Time.h"
#include "engine/render/ParticleSystem.h"
#include "support/WorldFixture.h"

namespace {

using Engine::Color;
using Engine::Particle;
using Engine::ParticleShape;
using Engine::ParticleSystem;
using Engine::Vector3;
using RenderTest::Near;

// A quiet system: nothing emitted until the test says so, particles that stand still.
void Quiet(ParticleSystem& p) {
    p.emissionRate = 0.0f;
    p.burstCount = 0;
    p.startSpeed = {0.0f, 0.0f};
    p.lifetime = {10.0f, 10.0f};
    p.looping = false;
    p.duration = 100.0f;
}

// Adds a system configured before its Awake runs (playOnAwake acts on the configured fields).
ParticleSystem* AddParticles(Engine::World& world, const std::function<void(ParticleSystem&)>& configure,
                             const Vector3& position = Vector3(0.0f)) {
    Engine::GameObject* object = world.CreateGameObject("Particles");
    object->transform().SetPosition(position);
    object->SetActive(false);
    auto* system = object->AddComponent<ParticleSystem>();
    Quiet(*system);
    configure(*system);
    object->SetActive(true);
    return system;
}

std::vector<Particle> Snapshot(const ParticleSystem& system) {
    return {system.Particles(), system.Particles() + system.ParticleCount()};
}

class ParticleSystemTest : public TestSupport::WorldFixture {};

TEST_F(ParticleSystemTest, EmittedParticlesAreExactlyTheCountAndAllDieByTheLongestLifetime) {
    struct Case {
        const char* name;
        bool byBurst;  // burst on Play, or Emit() on a stopped system
    };
    for (const Case c : {Case{"burst", true}, Case{"Emit", false}}) {
        Engine::World local;
        ParticleSystem* system = AddParticles(local, [&](ParticleSystem& p) {
            p.maxParticles = 100;
            p.burstCount = c.byBurst ? 40 : 0;
            p.playOnAwake = c.byBurst;
            p.lifetime = {0.5f, 1.0f};
            p.startSpeed = {1.0f, 3.0f};
            p.duration = 0.2f;  // the cycle ends long before the particles
        });
        if (!c.byBurst) system->Emit(40);
        EXPECT_EQ(system->ParticleCount(), 40) << c.name;
        float elapsed = 0.0f;
        int previous = 40;
        bool someDiedEarly = false, someLivedLong = false;
        while (elapsed < 1.0f + kFrame) {
            local.Tick(kFrame);
            elapsed += kFrame;
            const int count = system->ParticleCount();
            EXPECT_LE(count, previous) << c.name << ": nothing new may appear at " << elapsed;
            if (elapsed < 0.5f - 1e-4f) {
                EXPECT_EQ(count, 40) << c.name << ": died before the shortest lifetime";
            }
            if (std::fabs(elapsed - 0.75f) < kFrame / 2) {
                someDiedEarly = count < 40;
                someLivedLong = count > 0;
            }
            previous = count;
        }
        EXPECT_TRUE(someDiedEarly && someLivedLong) << c.name << ": lifetimes are drawn across the range";
        EXPECT_EQ(system->ParticleCount(), 0) << c.name;
        EXPECT_FALSE(system->IsAlive()) << c.name;
    }
}

TEST_F(ParticleSystemTest, TimeScaleZeroFreezesParticlesAndEmission) {
    ParticleSystem* system = AddParticles(world, [](ParticleSystem& p) {
        p.looping = true;
        p.emissionRate = 30.0f;
        p.startSpeed = {1.0f, 2.0f};
        p.gravityModifier = 1.0f;
        p.lifetime = {2.0f, 3.0f};
    });
    Step(20);
    ASSERT_GT(system->ParticleCount(), 5);
    const std::vector<Particle> before = Snapshot(*system);
    world.Time().timeScale = 0.0f;
    Step(60);
    const std::vector<Particle> frozen = Snapshot(*system);
    ASSERT_EQ(frozen.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(frozen[i].position, before[i].position) << i;
        EXPECT_EQ(frozen[i].age, before[i].age) << i;
    }
    world.Time().timeScale = 1.0f;
    Step(1);
    EXPECT_NE(system->Particles()[0].position, before[0].position);
}

TEST_F(ParticleSystemTest, PoolNeverHoldsMoreThanMaxParticles) {
    struct Case {
        int maxParticles;
        int expectedPool;
    };
    const Case cases[] = {{16, 16}, {0, 0}, {-5, 0}, {1000000, ParticleSystem::MAX_POOL_SIZE}};
    for (const Case& c : cases) {
        Engine::World local;
        ParticleSystem* system = AddParticles(local, [&](ParticleSystem& p) {
            p.maxParticles = c.maxParticles;
            p.looping = true;
            p.burstCount = 50;
            p.emissionRate = 1000.0f;
            p.duration = 0.1f;
        });
        system->Emit(ParticleSystem::MAX_POOL_SIZE + 100);
        const Particle* pool = system->Particles();
        for (int frame = 0; frame < 30; ++frame) {
            EXPECT_EQ(system->ParticleCount(), c.expectedPool) << "max " << c.maxParticles << " frame " << frame;
            local.Tick(kFrame);
        }
        // The pool was made once: emitting into it never moved it.
        EXPECT_EQ(system->Particles(), pool) << "max " << c.maxParticles;
    }
}

TEST_F(ParticleSystemTest, SameSeedGivesTheSameParticles) {
    auto run = [](uint64_t seed) {
        Engine::Random::InitState(seed);
        Engine::World local;
        ParticleSystem* system = AddParticles(local, [](ParticleSystem& p) {
            p.shape = ParticleShape::Cone;
            p.looping = true;
            p.emissionRate = 40.0f;
            p.burstCount = 10;
            p.startSpeed = {1.0f, 4.0f};
            p.lifetime = {0.3f, 1.2f};
        });
        for (int i = 0; i < 40; ++i) local.Tick(1.0f / 60.0f);
        std::vector<float> values;
        for (const Particle& p : Snapshot(*system)) {
            values.insert(values.end(), {p.position.x, p.position.y, p.position.z, p.lifetime});
        }
        return values;
    };
    const std::vector<float> first = run(1234);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(run(1234), first);
    EXPECT_NE(run(4321), first);
}

TEST_F(ParticleSystemTest, ShapesStartAndAimParticlesFromTheObjectsPlacement) {
    const Vector3 origin{3.0f, 1.0f, -2.0f};
    const Vector3 axisAngles{0.0f, 90.0f, 0.0f};  // forward = +X
    struct Case {
        const char* name;
        ParticleShape shape;
    };
    for (const Case c : {Case{"point", ParticleShape::Point}, Case{"sphere", ParticleShape::Sphere},
                         Case{"cone", ParticleShape::Cone}}) {
        Engine::World local;
        ParticleSystem* system = AddParticles(local, [&](ParticleSystem& p) {
            p.shape = c.shape;
            p.radius = 0.5f;
            p.coneAngle = 20.0f;
            p.startSpeed = {2.0f, 2.0f};
            p.maxParticles = 200;
        }, origin);
        system->transform().SetEulerAngles(axisAngles);
        system->Emit(200);
        const Vector3 forward = system->transform().Forward();
        float farthest = 0.0f;
        Vector3 meanDirection(0.0f);
        for (const Particle& p : Snapshot(*system)) {
            const Vector3 offset = p.position - origin;
            farthest = std::max(farthest, glm::length(offset));
            EXPECT_NEAR(glm::length(p.velocity), 2.0f, 1e-4f) << c.name;
            const Vector3 direction = glm::normalize(p.velocity);
            meanDirection += direction / 200.0f;
            switch (c.shape) {
                case ParticleShape::Point: break;
                case ParticleShape::Sphere:
                    // Outwards from the centre.
                    if (glm::length(offset) > 1e-3f) {
                        EXPECT_GT(glm::dot(glm::normalize(offset), direction), 0.999f);
                    }
                    break;
                case ParticleShape::Cone:
                    EXPECT_LE(std::acos(std::min(1.0f, glm::dot(direction, forward))), glm::radians(20.0f) + 1e-4f)
                        << c.name;
                    EXPECT_NEAR(glm::dot(offset, forward), 0.0f, 1e-4f) << "cone base lies across the axis";
                    break;
            }
        }
        if (c.shape == ParticleShape::Point) {
            EXPECT_LT(farthest, 1e-5f);
        } else {
            EXPECT_LE(farthest, 0.5f + 1e-4f) << c.name;
            EXPECT_GT(farthest, 0.3f) << c.name << ": spread over the shape";
        }
        // Point and sphere throw every way; the cone along its axis.
        if (c.shape == ParticleShape::Cone) EXPECT_GT(glm::dot(meanDirection, forward), 0.9f);
        else EXPECT_LT(glm::length(meanDirection), 0.25f) << c.name;
    }
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStayBehindAMovingObjectAndGravityPullsDown) {
    for (const bool worldSpace : {true, false}) {
        Engine::World local;
        ParticleSystem* system = AddParticles(local, [&](ParticleSystem& p) {
            p.simulateInWorldSpace = worldSpace;
            p.shape = ParticleShape::Point;
            p.gravityModifier = 1.0f;
        });
        system->transform().SetEulerAngles({0.0f, 0.0f, 90.0f});  // gravity stays world-down when rolled
        system->Emit(1);
        system->transform().SetPosition({10.0f, 0.0f, 0.0f});
        for (int i = 0; i < 30; ++i) local.Tick(kFrame);
        const Particle& p = system->Particles()[0];
        const Vector3 world = worldSpace ? p.position : system->transform().TransformPoint(p.position);
        const Vector3 velocity = worldSpace ? p.velocity : system->transform().TransformDirection(p.velocity);
        EXPECT_NEAR(world.x, worldSpace ? 0.0f : 10.0f, 1e-3f) << "world space " << worldSpace;
        EXPECT_NEAR(velocity.y, -ParticleSystem::GRAVITY * 0.5f, 1e-3f) << "world space " << worldSpace;
        EXPECT_NEAR(velocity.x, 0.0f, 1e-3f) << "world space " << worldSpace;
        EXPECT_LT(world.y, -1.0f) << "world space " << worldSpace;
    }
}

TEST_F(ParticleSystemTest, EmissionStopsAfterTheCycleUnlessLoopingAndBurstsRepeatEachCycle) {
    ParticleSystem* once = AddParticles(world, [](ParticleSystem& p) {
        p.playOnAwake = true;
        p.duration = 0.5f;
        p.emissionRate = 20.0f;
        p.lifetime = {0.2f, 0.2f};
    });
    ParticleSystem* looped = AddParticles(world, [](ParticleSystem& p) {
        p.playOnAwake = true;
        p.looping = true;
        p.duration = 0.25f;
        p.burstCount = 5;
    });
    EXPECT_TRUE(once->IsPlaying());
    Step(27);  // 0.45 s
    EXPECT_TRUE(once->IsPlaying());
    EXPECT_GT(once->ParticleCount(), 0);
    Step(27);  // 0.9 s: three more cycles of the looping system started
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_FALSE(once->IsAlive()) << "emission ended at 0.5 s and every particle lived 0.2 s";
    EXPECT_EQ(looped->ParticleCount(), 20);
    looped->Stop();
    Step(30);
    EXPECT_EQ(looped->ParticleCount(), 20) << "stopping keeps the particles alive";
    looped->Stop(true);
    EXPECT_EQ(looped->ParticleCount(), 0);
    looped->Play();
    EXPECT_EQ(looped->ParticleCount(), 5);
}

// --- Drawn frames ------------------------------------------------------------------------------

class ParticleFrameTest : public RenderTest::RenderFixture {
protected:
    ParticleSystem* AddBurst(const Vector3& position, const Color& color, Engine::ParticleBlend blend) {
        return AddParticles(world, [&](ParticleSystem& p) {
            p.blend = blend;
            p.startColor = p.endColor = color;
            p.startSize = p.endSize = 1.5f;
            p.shape = ParticleShape::Sphere;
            p.radius = 0.1f;
            p.burstCount = 30;
            p.playOnAwake = true;
        }, position);
    }
};

TEST_F(ParticleFrameTest, BurstInFrontOfTheCameraIsDrawnBlendedInOneDrawPerSystem) {
    struct Case {
        const char* name;
        Engine::ParticleBlend blend;
        Color background, particle;
        bool brighter;
    };
    const Case cases[] = {
        {"additive sparks", Engine::ParticleBlend::Additive, {0.1f, 0.1f, 0.3f, 1}, {1, 0.9f, 0.5f, 1}, true},
        {"alpha smoke", Engine::ParticleBlend::Alpha, {0.9f, 0.9f, 0.9f, 1}, {0.1f, 0.1f, 0.1f, 0.8f}, false},
    };
    Open(90, 160);
    Engine::Camera* camera = AddCamera();
    for (const Case& c : cases) {
        camera->backgroundColor = c.background;
        const Engine::RenderImage empty = Frame();
        const int emptyDraws = render->DrawCalls();
        ASSERT_TRUE(Near(empty.Pixel(45, 80), c.background)) << c.name;

        ParticleSystem* near = AddBurst({0, 0, 5}, c.particle, c.blend);
        ParticleSystem* far = AddBurst({0.5f, 0.5f, 9}, c.particle, c.blend);
        const Engine::RenderImage& image = Frame();
        // One draw per system, and one laying the reduced-size particle image over the scene.
        const int overlay = render->particleResolutionDivisor > 1 ? 1 : 0;
        EXPECT_EQ(render->DrawCalls(), emptyDraws + 2 + overlay) << c.name << ": one draw per system";
        const float before = empty.Pixel(45, 80).r + empty.Pixel(45, 80).g;
        const float after = image.Pixel(45, 80).r + image.Pixel(45, 80).g;
        if (c.brighter) EXPECT_GT(after, before + 0.5f) << c.name;
        else EXPECT_LT(after, before - 0.5f) << c.name;
        // Small quads in the middle: the corners still show the background.
        EXPECT_TRUE(Near(image.Pixel(2, 2), c.background)) << c.name;
        EXPECT_TRUE(Near(image.Pixel(87, 157), c.background)) << c.name;

        // Systems of inactive objects are not drawn.
        near->gameObject()->SetActive(false);
        Frame();
        EXPECT_EQ(render->DrawCalls(), emptyDraws + 1 + overlay) << c.name;
        far->gameObject()->SetActive(false);
        const Engine::RenderImage& hidden = Frame();
        EXPECT_EQ(render->DrawCalls(), emptyDraws) << c.name;
        EXPECT_TRUE(Near(hidden.Pixel(45, 80), c.background)) << c.name;
        world.Destroy(near->gameObject());
        world.Destroy(far->gameObject());
        Frame();
    }
}

}  // namespace
