// Scenery along the road: never on the road or its verge, the same for the same seed, merged per
// chunk, found and themed without being told, and the real environment templates in a scene.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/math/SplinePathComponent.h"
#include "engine/scene/World.h"
#include "engine/render/Camera.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RoadMeshCreator.h"
#include "road/RoadScenery.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

namespace {

using Engine::GameObject;
using Engine::Vector3;

// A hairpin: two legs 60 m apart, so props placed far out on the inside of one leg would land on
// the other.
const std::vector<Vector3> kBends{{0, 0, 0}, {0, 0, 300}, {30, 0, 330}, {60, 0, 300}, {60, 0, 0}};

// Builds a road and scenery in the fixture's world. The road must come first: the scenery gets no
// path from the test and looks for a road when it starts, which happens inside MakeScenery.
class RoadSceneryTest : public TestSupport::WorldFixture {
protected:
    Engine::RoadMeshCreator* MakeRoad(const std::vector<Vector3>& points) {
        GameObject* road = world.CreateGameObject("Road");
        // The path is added with its points before the mesh creator, which works on the path of
        // the same object.
        road->AddComponent<Engine::SplinePathComponent>()->SetControlPoints(points);
        return road->AddComponent<Engine::RoadMeshCreator>();
    }
    // Theme and seed are set before the step, since that step builds the scenery from them. The
    // returned scenery is complete and belongs to the world.
    RoadScenery* MakeScenery(SceneryTheme theme, int seed) {
        GameObject* object = world.CreateGameObject("Scenery");
        auto* scenery = object->AddComponent<RoadScenery>();
        scenery->theme = theme;
        scenery->seed = seed;
        Step(1);  // builds when it starts
        return scenery;
    }
    // Closest distance in the ground plane from a point to the whole centre line.
    static float DistanceToRoad(const Engine::SplinePath& path, const Vector3& p) {
        // Measures against samples every 0.5 m, so the result can be slightly too large but not
        // too small. On a straight the nearest sample is at most 0.25 m off: a point 5 m away
        // reads as 5.006 m at worst. Height is ignored.
        float best = 1e9f;
        for (float s = 0.0f; s <= path.Length(); s += 0.5f) {
            const Vector3 q = path.PointAtDistance(s, Engine::EndOfPathInstruction::Stop);
            best = std::min(best, std::hypot(q.x - p.x, q.z - p.z));
        }
        return best;
    }
};

TEST_F(RoadSceneryTest, NothingStandsOnTheRoadOrItsVergeInEitherTheme) {
    Engine::RoadMeshCreator* road = MakeRoad(kBends);
    const Engine::SplinePath& path = road->Path()->Path();
    for (const SceneryTheme theme : {SceneryTheme::Countryside, SceneryTheme::Desert}) {
        SCOPED_TRACE(Engine::EnumToString(theme));
        RoadScenery* scenery = MakeScenery(theme, 3);
        // Without this floor, an empty list would pass the checks below.
        ASSERT_GT(scenery->Placements().size(), 50u);
        EXPECT_GE(scenery->KeepClear(), road->VergeEdge());
        int onRoad = 0, besideVerge = 0;
        for (const RoadScenery::Placement& p : scenery->Placements()) {
            const float distance = DistanceToRoad(path, p.position);
            // A prop counts as on the road when its edge, not just its centre, reaches over the
            // verge; 5 cm are allowed for rounding and sampling.
            if (distance < road->VergeEdge() + p.radius - 0.05f) ++onRoad;
            // Roadside posts may stand closer than KeepClear, so here nearness is wanted: the
            // count shows that the posts exist, while `onRoad` shows that they too keep off the
            // verge.
            if (distance < scenery->KeepClear()) ++besideVerge;
        }
        EXPECT_EQ(onRoad, 0);
        EXPECT_GT(besideVerge, 10) << "posts line the road right beside the verge";
        // Every vertex below head height, too (lamp arms reach out higher up).
        int touching = 0;
        for (const RoadScenery::Chunk& chunk : scenery->Chunks()) {
            // Chunk vertices are relative to the chunk's object, so its position is added before
            // measuring. This holds as long as chunks are neither rotated nor scaled.
            const Vector3 origin = chunk.object->transform().Position();
            // Takes one vertex in three, because each measurement walks the whole road: about 700
            // m in half-metre steps, or some 1400 samples per vertex.
            for (size_t i = 0; i < chunk.lit->vertices.size(); i += 3) {
                const Vector3 w = chunk.lit->vertices[i].position + origin;
                // The lower bound leaves out what is sunk into the ground.
                if (w.y < 2.5f && w.y > -0.5f && DistanceToRoad(path, w) < road->VergeEdge() - 0.01f) ++touching;
            }
        }
        EXPECT_EQ(touching, 0);
        // Removed, with a step to carry it out, so the next theme starts in a world without old
        // scenery.
        world.Destroy(scenery->gameObject());
        Step(1);
    }
}

TEST_F(RoadSceneryTest, SameSeedSamePlacesOtherSeedOtherPlaces) {
    MakeRoad(kBends);
    // The radius is compared as well, so different props on the same spots would show. The floats
    // must match exactly, not nearly.
    auto positions = [](const RoadScenery& s) {
        std::vector<float> out;
        for (const auto& p : s.Placements()) out.insert(out.end(), {p.position.x, p.position.z, p.radius});
        return out;
    };
    // All three stand in the world at once on the same road, so equal results also show that
    // scenery already there does not influence the next one.
    const RoadScenery* first = MakeScenery(SceneryTheme::Countryside, 42);
    const RoadScenery* again = MakeScenery(SceneryTheme::Countryside, 42);
    const RoadScenery* other = MakeScenery(SceneryTheme::Countryside, 43);
    EXPECT_EQ(positions(*first), positions(*again));
    EXPECT_NE(positions(*first), positions(*other));
}

// A world that draws nothing (a headless run) places the same props as one that draws, but
// builds none of their geometry and gives its chunks no renderers.
TEST_F(RoadSceneryTest, AWorldThatDrawsNothingPlacesTheSamePropsWithoutGeometry) {
    MakeRoad(kBends);
    auto positions = [](const RoadScenery& s) {
        std::vector<float> out;
        for (const auto& p : s.Placements()) out.insert(out.end(), {p.position.x, p.position.z, p.radius});
        return out;
    };
    for (const SceneryTheme theme : {SceneryTheme::Countryside, SceneryTheme::Desert}) {
        SCOPED_TRACE(Engine::EnumToString(theme));
        Engine::World headless;
        // A render system on the headless backend is what marks this world as one that draws
        // nothing; it must be there before the scenery starts.
        headless.AddSystem(std::make_unique<Engine::RenderSystem>(std::make_unique<Engine::HeadlessBackend>(540, 960)));
        GameObject* road = headless.CreateGameObject("Road");
        road->AddComponent<Engine::SplinePathComponent>()->SetControlPoints(kBends);
        road->AddComponent<Engine::RoadMeshCreator>();
        auto* unseen = headless.CreateGameObject("Scenery")->AddComponent<RoadScenery>();
        unseen->theme = theme;
        unseen->seed = 9;
        headless.Tick(kFrame);
        // Two worlds exist now, and the fixture's must be the current one again before anything is
        // built in it.
        world.MakeCurrent();
        const RoadScenery* seen = MakeScenery(theme, 9);

        ASSERT_GT(seen->Placements().size(), 50u);
        EXPECT_EQ(positions(*unseen), positions(*seen));
        // The loop below uses one index for both lists, so unequal sizes have to stop the test
        // here.
        ASSERT_EQ(unseen->Chunks().size(), seen->Chunks().size());
        size_t drawn = 0;
        for (size_t i = 0; i < seen->Chunks().size(); ++i) {
            const RoadScenery::Chunk& chunk = unseen->Chunks()[i];
            // The mesh objects exist even here and are merely empty, so code may read them without
            // a null check.
            EXPECT_TRUE(chunk.lit->vertices.empty() && chunk.glow->vertices.empty() && chunk.farLit->vertices.empty());
            // The search includes inactive children, so a renderer that is only switched off would
            // be found too.
            EXPECT_EQ(chunk.object->GetComponentInChildren<Engine::MeshRenderer>(true), nullptr);
            drawn += seen->Chunks()[i].object->GetComponent<Engine::MeshRenderer>() ? 1 : 0;
        }
        EXPECT_GT(drawn, 0u) << "the drawing world renders its chunks";
        // Ends this world while the test still controls the order, before the local object goes
        // out of scope.
        headless.Shutdown();
    }
}

TEST_F(RoadSceneryTest, PropsAreMergedIntoAMeshOrTwoPerChunkAlongTheWholeRoad) {
    Engine::RoadMeshCreator* road = MakeRoad({{0, 0, 0}, {0, 0, 400}, {100, 0, 900}, {100, 0, 1450}});
    RoadScenery* scenery = MakeScenery(SceneryTheme::Desert, 5);
    const float length = road->Path()->Length();
    const auto& chunks = scenery->Chunks();
    // The last chunk is cut short instead of running past the road: 1460 m in chunks of 100 m
    // would need 15, and the last would end at 1460, not 1500.
    ASSERT_EQ(chunks.size(), static_cast<size_t>(std::ceil(length / scenery->chunkLength)));
    EXPECT_NEAR(chunks.back().to, length, 1e-3f);
    const auto renderers = scenery->gameObject()->GetComponentsInChildren<Engine::MeshRenderer>();
    // At most one renderer for lit and one for glowing geometry, however many props a chunk holds.
    EXPECT_LE(renderers.size(), 2 * chunks.size());
    size_t props = 0;
    for (const RoadScenery::Chunk& chunk : chunks) {
        EXPECT_FALSE(chunk.lit->indices.empty()) << "chunk at " << chunk.from << " m has scenery";
        // The range includes `from` but not `to`, so a prop on a border belongs to the later chunk
        // only. The total below then shows that no prop is lost or counted twice.
        for (const auto& p : scenery->Placements()) props += p.along >= chunk.from && p.along < chunk.to;
    }
    EXPECT_EQ(props, scenery->Placements().size());
    // Drawing stays cheap: a chunk of road and its scenery is a few thousand triangles.
    size_t most = 0, total = 0;
    for (size_t i = 0; i < chunks.size(); ++i) {
        // The road is cut into chunks of its own and may have fewer, so a missing one adds 0.
        const size_t triangles = chunks[i].lit->TriangleCount() + chunks[i].glow->TriangleCount() +
                                 (i < road->Chunks().size() ? road->Chunks()[i].mesh->TriangleCount() : 0);
        most = std::max(most, triangles);
        total += triangles;
    }
    std::printf("scenery and road: %zu chunks, %zu triangles, at most %zu per chunk\n", chunks.size(), total, most);
    // The limit applies to the heaviest single chunk, because an average would hide one crowded
    // stretch.
    EXPECT_LT(most, 12000u);
    EXPECT_GT(props, 10 * chunks.size()) << "many props, few draws";
}

TEST_F(RoadSceneryTest, EachChunkHasACheaperFarVersionOfTheSamePropsInTheSamePlaces) {
    MakeRoad({{0, 0, 0}, {0, 0, 400}, {100, 0, 900}});
    for (const SceneryTheme theme : {SceneryTheme::Countryside, SceneryTheme::Desert}) {
        SCOPED_TRACE(Engine::EnumToString(theme));
        RoadScenery* scenery = MakeScenery(theme, 4);
        size_t full = 0, far = 0;
        for (const RoadScenery::Chunk& chunk : scenery->Chunks()) {
            // Both far meshes are dereferenced next, so a missing one must end the test here.
            ASSERT_TRUE(chunk.farLit && chunk.farGlow);
            EXPECT_LT(chunk.farLit->TriangleCount(), chunk.lit->TriangleCount()) << "chunk at " << chunk.from << " m";
            // Equality is allowed because a chunk may have no glowing geometry at all, giving 0
            // and 0; the lit part must really shrink.
            EXPECT_LE(chunk.farGlow->TriangleCount(), chunk.glow->TriangleCount());
            full += chunk.lit->TriangleCount() + chunk.glow->TriangleCount();
            far += chunk.farLit->TriangleCount() + chunk.farGlow->TriangleCount();
            // The same outline: the far version fills the same box, give or take the facets of a
            // coarser round prop.
            const Engine::MeshSummary& a = chunk.lit->Summary();
            const Engine::MeshSummary& b = chunk.farLit->Summary();
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(a.low[axis], b.low[axis], 1.0f) << "axis " << axis;
                EXPECT_NEAR(a.high[axis], b.high[axis], 1.0f) << "axis " << axis;
            }
            // Drawn in place of the full chunk from the chosen distance on.
            const auto* renderer = chunk.object->GetComponent<Engine::MeshRenderer>();
            ASSERT_NE(renderer, nullptr);
            // Compares addresses: the renderer has to use this chunk's own far mesh, not an equal
            // copy.
            EXPECT_EQ(renderer->FarMesh(), chunk.farLit.get());
            EXPECT_FLOAT_EQ(renderer->FarDistance(), scenery->farDetailDistance);
        }
        // Over all chunks the far version must stay below three quarters of the full one, in whole
        // numbers to avoid a division: 10,000 full triangles allow at most 7,499.
        EXPECT_LT(far * 4, full * 3) << "the far version costs well under the full one";
        world.Destroy(scenery->gameObject());
        Step(1);
    }
}

TEST_F(RoadSceneryTest, EnvironmentTemplatesThemeTheRoadAndSkyOfARealScene) {
    // The scenes and templates are the game's own assets, so their paths must resolve from the
    // source tree and not from the directory the test runs in.
    world.SetAssetsRoot(ROADGAME_SOURCE_DIR "/assets");
    // Starts listening before the first load, so errors from reading the scenes count as well.
    TestSupport::LogCapture log;
    struct Case {
        const char* scene;
        SceneryTheme theme;
    };
    for (const Case c : {Case{"scenes/ArtPreview.json", SceneryTheme::Countryside}, Case{"scenes/ArtPreviewDesert.json", SceneryTheme::Desert}}) {
        SCOPED_TRACE(c.scene);
        // Makes the scene the only entry, so index 0 below loads exactly this one.
        world.Scenes().SetBuildOrder({{"Preview", c.scene}});
        ASSERT_TRUE(world.Scenes().LoadSceneNow(0));
        // The scenery builds when it starts, so frames must pass before its results can be read.
        Step(2);
        auto* scenery = world.FindObjectOfType<RoadScenery>();
        ASSERT_NE(scenery, nullptr);
        EXPECT_EQ(scenery->theme, c.theme);
        ASSERT_NE(scenery->UsedPath(), nullptr) << "found the scene's road without a path set";
        EXPECT_FALSE(scenery->Placements().empty());
        EXPECT_NE(world.FindObjectOfType<Engine::Light>(), nullptr) << "the environment brings its sun";
        auto* road = world.FindObjectOfType<Engine::RoadMeshCreator>();
        ASSERT_NE(road, nullptr);
        ASSERT_FALSE(road->Chunks().empty());
        // The road's ground carries the theme's colour, and the camera the theme's sky.
        bool groundColoured = false;
        // One vertex of exactly this colour is enough, since the mesh also holds surfaces of other
        // colours.
        for (const Engine::MeshVertex& v : road->Chunks()[0].mesh->vertices) groundColoured = groundColoured || v.color == road->grassColor;
        EXPECT_TRUE(groundColoured);
        Engine::Camera* camera = Engine::Camera::Main();
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->clearFlags, Engine::CameraClear::SkyGradient);
        // Fog of the horizon's colour, and the sky fades to that same colour at the horizon.
        EXPECT_TRUE(camera->FogEnabled());
        EXPECT_EQ(camera->fogColor, camera->backgroundColor);
        EXPECT_GT(camera->skyTopColor.b, camera->skyTopColor.r) << "blue overhead";
        if (c.theme == SceneryTheme::Desert) {
            EXPECT_GT(road->grassColor.r, road->grassColor.g) << "sand, not grass";
            EXPECT_GT(camera->backgroundColor.r, camera->backgroundColor.b) << "a warm dusk horizon";
        } else {
            EXPECT_GT(road->grassColor.g, road->grassColor.r);
        }
    }
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(RoadSceneryTest, MistypedAmountsPlaceABoundedNumberOfProps) {
    MakeRoad({{0, 0, 0}, {0, 0, 300}});
    // The usual amount on the same road is the yardstick, so the limits below keep their meaning
    // when the defaults change.
    const size_t usual = MakeScenery(SceneryTheme::Countryside, 9)->Placements().size();
    GameObject* object = world.CreateGameObject("Crowded");
    auto* crowded = object->AddComponent<RoadScenery>();
    crowded->density = 1e7f;
    // Taken literally, this spacing would put three million posts along 300 m, and the chunk
    // length below would cut the road into 300,000 pieces.
    crowded->postSpacing = 1e-4f;
    crowded->chunkLength = 1e-3f;
    Step(1);
    EXPECT_GT(crowded->Placements().size(), usual);
    EXPECT_LT(crowded->Placements().size(), usual * 40);
    // At most 30 chunks on 300 m means that a tiny chunk length is raised to about 10 m or more.
    EXPECT_LE(crowded->Chunks().size(), 30u);
}

TEST_F(RoadSceneryTest, AStretchWithoutPropsDrawsNothingAndReportsNothing) {
    MakeRoad({{0, 0, 0}, {0, 0, 300}});
    TestSupport::LogCapture log;
    GameObject* object = world.CreateGameObject("Bare");
    auto* bare = object->AddComponent<RoadScenery>();
    bare->density = 0.0f;
    // A spacing of 0 means no posts, so it must not be used as a divisor or a step width.
    bare->postSpacing = 0.0f;
    Step(2);
    EXPECT_TRUE(bare->Placements().empty());
    // The road is still divided as usual, three chunks for 300 m, but an empty chunk gets no
    // renderer.
    EXPECT_EQ(bare->Chunks().size(), 3u);
    EXPECT_TRUE(object->GetComponentsInChildren<Engine::MeshRenderer>().empty());
    EXPECT_TRUE(log.Errors().empty());
}

// Scenery without a road stays empty and says so once.
TEST_F(RoadSceneryTest, NoRoadInTheSceneIsOneErrorLine) {
    TestSupport::LogCapture log;
    RoadScenery* scenery = MakeScenery(SceneryTheme::Countryside, 1);
    // Further frames after the one that reported the error: a message repeated each frame would
    // raise the count above one.
    Step(3);
    EXPECT_TRUE(scenery->Placements().empty());
    ASSERT_EQ(log.Errors().size(), 1u);
    // The message has to name the object, so the faulty one can be found in a large scene.
    EXPECT_NE(log.Errors()[0].find("RoadScenery on 'Scenery'"), std::string::npos) << log.Errors()[0];
}

}  // namespace
