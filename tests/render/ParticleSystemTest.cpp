// Particle systems: bursts and emission into a fixed pool, lifetimes, scaled time, shapes and
// simulation spaces, repeatable runs, and one blended draw per system in a rendered frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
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
    // Drawn through the reduced-size image, and at full size.
    render->particleOverlayCost = 0;
    for (const int divisor : {4, 1}) {
        for (const Case& c : cases) {
            render->particleResolutionDivisor = divisor;
            camera->backgroundColor = c.background;
            const Engine::RenderImage empty = Frame();
            const int emptyDraws = render->DrawCalls();
            ASSERT_TRUE(Near(empty.Pixel(45, 80), c.background)) << c.name;

            ParticleSystem* near = AddBurst({0, 0, 5}, c.particle, c.blend);
            ParticleSystem* far = AddBurst({0.5f, 0.5f, 9}, c.particle, c.blend);
            const Engine::RenderImage& image = Frame();
            // One draw per system, and one laying the reduced-size particle image over the scene.
            const int overlay = divisor > 1 ? 1 : 0;
            EXPECT_EQ(render->DrawCalls(), emptyDraws + 2 + overlay) << c.name << ": one draw per system, divisor " << divisor;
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
}

// The reduced-size image is a cheaper way to the same picture: a scene of smoke and sparks, part
// of them behind a box and in fog, drawn both ways must match but for soft edges.
TEST_F(ParticleFrameTest, ReducedImageDrawsThePictureOfFullSizeAndSmallBurstsSkipIt) {
    Open(270, 480);
    Engine::Camera* camera = AddCamera({0.55f, 0.7f, 0.9f, 1});
    camera->fogStart = 8.0f;
    camera->fogEnd = 40.0f;
    camera->fogColor = {0.8f, 0.85f, 0.9f, 1};
    camera->transform().SetPosition({0, 2, -4});
    camera->transform().SetEulerAngles({10, 0, 0});
    Engine::MeshRenderer* ground = AddBox({0, -0.5f, 12}, {0.35f, 0.6f, 0.25f, 1});
    ground->transform().SetLocalScale({30, 1, 40});
    Engine::MeshRenderer* wall = AddBox({-0.8f, 0.8f, 5}, {0.8f, 0.2f, 0.2f, 1});  // in front of the smoke
    wall->transform().SetLocalScale({1.2f, 1.6f, 0.5f});
    AddBox({2.5f, 1.0f, 14}, {0.9f, 0.85f, 0.3f, 1});  // behind it
    ParticleSystem* smoke = AddParticles(world, [](ParticleSystem& p) {
        p.maxParticles = 120;
        p.burstCount = 120;
        p.shape = ParticleShape::Sphere;
        p.radius = 1.5f;
        p.startSize = 1.2f;
        p.endSize = 1.2f;
        p.startColor = p.endColor = {0.25f, 0.25f, 0.28f, 0.45f};
    }, {0, 1, 8});
    ParticleSystem* sparks = AddParticles(world, [](ParticleSystem& p) {
        p.maxParticles = 40;
        p.burstCount = 40;
        p.blend = Engine::ParticleBlend::Additive;
        p.shape = ParticleShape::Sphere;
        p.radius = 0.8f;
        p.startSize = p.endSize = 0.3f;
        p.startColor = p.endColor = {1.0f, 0.8f, 0.3f, 0.9f};
    }, {1, 1.5f, 7});
    world.Time().timeScale = 0.0f;  // the same particles in every frame

    render->particleResolutionDivisor = 1;
    const Engine::RenderImage full = Frame();
    const int fullDraws = render->DrawCalls();
    // The smoke is dense enough for the reduced image (the whole view's worth of pixels: its
    // coarser form), the sparks are drawn straight in.
    render->particleResolutionDivisor = 4;
    const Engine::RenderImage reduced = Frame();
    EXPECT_EQ(render->DrawCalls(), fullDraws + 1) << "the reduced image is laid over the scene in one draw";
    ASSERT_EQ(full.rgba.size(), reduced.rgba.size());

    // Compared in blocks of four pixels: soft quads filtered up from the reduced size differ pixel
    // by pixel, not block by block. An image misplaced by one of its pixels, smoke drawn over the
    // box or wrongly blended changes two to ten times more.
    constexpr int kBlock = 4;
    int blocks = 0, off = 0;
    double total = 0.0;
    for (int by = 0; by + kBlock <= full.height; by += kBlock) {
        for (int bx = 0; bx + kBlock <= full.width; bx += kBlock) {
            float worst = 0.0f;
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int y = by; y < by + kBlock; ++y) {
                    for (int x = bx; x < bx + kBlock; ++x) {
                        const size_t k = (static_cast<size_t>(y) * static_cast<size_t>(full.width) + static_cast<size_t>(x)) * 4 + static_cast<size_t>(c);
                        sum += static_cast<int>(full.rgba[k]) - static_cast<int>(reduced.rgba[k]);
                    }
                }
                worst = std::max(worst, std::abs(static_cast<float>(sum)) / (kBlock * kBlock));
            }
            ++blocks;
            total += worst;
            if (worst > 12.0f) ++off;
        }
    }
    EXPECT_LT(off, blocks / 40) << "blocks far off";
    EXPECT_LT(total / blocks, 1.0) << "mean difference per block";
    const int pixels = full.width * full.height;
    // The particles are in the picture at all (not a comparison of two empty scenes).
    smoke->gameObject()->SetActive(false);
    sparks->gameObject()->SetActive(false);
    const Engine::RenderImage bare = Frame();
    const int bareDraws = render->DrawCalls();
    int smoky = 0;
    for (size_t k = 0; k < bare.rgba.size(); k += 4) {
        if (std::abs(static_cast<int>(bare.rgba[k]) - static_cast<int>(full.rgba[k])) > 24) ++smoky;
    }
    EXPECT_GT(smoky, pixels / 30) << "the particles cover a good part of the frame";
    // The wall hides the smoke behind it, drawn either way.
    const Vector3 wallOnScreen = camera->WorldToScreenPoint(wall->transform().Position());
    const int wx = static_cast<int>(wallOnScreen.x), wy = full.height - 1 - static_cast<int>(wallOnScreen.y);
    EXPECT_TRUE(Near(full.Pixel(wx, wy), bare.Pixel(wx, wy), 0.03f));
    EXPECT_TRUE(Near(reduced.Pixel(wx, wy), bare.Pixel(wx, wy), 0.03f));
    // Its outline stays sharp: every pixel of the wall (its neighbours the wall's colour too) shows
    // the wall alone, also at the edge where the smoke behind it begins.
    const Color wallColor = bare.Pixel(wx, wy);
    int wallPixels = 0;
    auto smokeOnWall = [&](const Engine::RenderImage& image) {
        int count = 0;
        wallPixels = 0;
        for (int y = 1; y + 1 < bare.height; ++y) {
            for (int x = 1; x + 1 < bare.width; ++x) {
                bool inside = true;
                for (int d = 0; d < 9 && inside; ++d) inside = Near(bare.Pixel(x + d % 3 - 1, y + d / 3 - 1), wallColor, 0.02f);
                if (!inside) continue;
                ++wallPixels;
                if (!Near(image.Pixel(x, y), wallColor, 0.02f)) ++count;
            }
        }
        return count;
    };
    EXPECT_EQ(smokeOnWall(reduced), 0) << "smoke drawn over the wall in front of it";
    EXPECT_GT(wallPixels, 1000);
    // A puff between the eye and the near plane is clipped away and hides nothing: the wall still
    // hides the smoke behind it.
    smoke->gameObject()->SetActive(true);
    ParticleSystem* atEye = AddParticles(world, [](ParticleSystem& p) {
        p.burstCount = 4;
        p.shape = ParticleShape::Sphere;
        p.radius = 0.01f;
        p.startSize = p.endSize = 3.0f;
    }, camera->transform().Position() + camera->transform().Forward() * (camera->nearClip * 0.5f));
    const int cost = render->particleOverlayCost;
    render->particleOverlayCost = 0;  // every system through the reduced image, the puff too
    EXPECT_EQ(smokeOnWall(Frame()), 0) << "smoke drawn over the wall with a puff at the eye";
    render->particleOverlayCost = cost;
    atEye->gameObject()->SetActive(false);
    world.Destroy(atEye->gameObject());
    smoke->gameObject()->SetActive(false);

    // Chosen per frame: a small distant burst costs less drawn straight in than the image's own
    // steps, so it gets no overlay draw; dense smoke close by does.
    smoke->gameObject()->SetActive(true);
    Frame();
    EXPECT_EQ(render->DrawCalls(), bareDraws + 2) << "dense smoke: reduced image";
    smoke->gameObject()->SetActive(false);
    AddParticles(world, [](ParticleSystem& p) {
        p.burstCount = 20;
        p.shape = ParticleShape::Sphere;
        p.startSize = p.endSize = 0.3f;
    }, {1, 1.5f, 30});
    Frame();
    EXPECT_EQ(render->DrawCalls(), bareDraws + 1) << "one small burst: drawn straight into the scene";
}


// Around the particles the scene stays as it was: laying the reduced image over its rectangle
// leaves no outline, wherever the rectangle's edges fall on the image's pixels, and nothing of
// what earlier frames drew into the image.
TEST_F(ParticleFrameTest, ReducedImageLeavesNoTraceAroundTheParticles) {
    const Color background{0.3f, 0.5f, 0.8f, 1};
    Open(90, 160);
    AddCamera(background);
    render->particleOverlayCost = 0;
    ParticleSystem* cloud = AddBurst({0, 0, 4}, {0.2f, 0.2f, 0.2f, 0.9f}, Engine::ParticleBlend::Alpha);
    cloud->startSize = cloud->endSize = 4.0f;
    // Young particles (time stands still) are far smaller than they grow, so the rectangle kept
    // for their grown size reaches well beyond them.
    ParticleSystem* burst = AddParticles(world, [](ParticleSystem& p) {
        p.burstCount = 30;
        p.shape = ParticleShape::Sphere;
        p.radius = 0.3f;
        p.startSize = 0.5f;
        p.endSize = 3.0f;
        p.startColor = p.endColor = {0.9f, 0.9f, 0.9f, 0.8f};
        p.simulateInWorldSpace = false;
    }, {0, 0, 8});
    world.Time().timeScale = 0.0f;
    // Quarter steps of a reduced pixel, so each edge lands at every place within one.
    const float pixel = 8.0f * 2.0f * std::tan(30.0f * Engine::Mathf::Deg2Rad) / 160.0f;
    for (int step = 0; step < 4; ++step) {
        burst->transform().SetPosition({static_cast<float>(step) * pixel, static_cast<float>(step) * pixel, 8});
        render->particleResolutionDivisor = 1;
        cloud->gameObject()->SetActive(false);
        const Engine::RenderImage full = Frame();
        render->particleResolutionDivisor = 4;
        cloud->gameObject()->SetActive(true);
        Frame();  // the cloud fills the reduced image
        cloud->gameObject()->SetActive(false);
        const Engine::RenderImage& reduced = Frame();
        // Filtered up from a quarter size, particles reach a few pixels beyond their full-size
        // footprint; farther out every pixel must show the background.
        constexpr int kReach = 6;
        int touched = 0, traces = 0;
        for (int y = 0; y < full.height; ++y) {
            for (int x = 0; x < full.width; ++x) {
                bool near = false;
                for (int dy = -kReach; dy <= kReach && !near; ++dy) {
                    for (int dx = -kReach; dx <= kReach && !near; ++dx) {
                        near = !Near(full.Pixel(x + dx, y + dy), background, 0.005f) && full.Pixel(x + dx, y + dy).a > 0.0f;
                    }
                }
                if (!Near(full.Pixel(x, y), background, 0.005f)) ++touched;
                else if (!near && !Near(reduced.Pixel(x, y), background, 0.01f)) ++traces;
            }
        }
        EXPECT_GT(touched, 50) << "step " << step << ": the burst is in the picture";
        EXPECT_EQ(traces, 0) << "step " << step << ": pixels changed around the particles";
    }
}

}  // namespace
