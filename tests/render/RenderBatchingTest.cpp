// Instancing, static merging, sorting and culling must not change the picture; bad meshes and
// materials are skipped with one line and never reach the driver.

#include <epoxy/gl.h>

#include <cmath>
#include <limits>

#include "../support/LogCapture.h"
#include "RenderTestSupport.h"

#include "engine/render/Light.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::MeshRenderer;
using Engine::Vector3;
using RenderTest::Near;

// Draws small scenes through the fixture and judges them by pixels read back, by the renderer's
// counters and, for bad input, by the captured log. AddPart and BuildScene supply the road scene
// for the picture comparison, while the other tests place a few boxes of their own. Counters
// describe the latest frame, so each test reads them before drawing another.
class RenderBatchingTest : public RenderTest::RenderFixture {
protected:
    // Position and scale are local: under a parent they are relative to it, and with a null parent
    // they are world values. The returned renderer lets the caller set the static flag, rotation
    // or emissive colour, which therefore happens after the component was added.
    MeshRenderer* AddPart(GameObject* parent, const char* mesh, const Vector3& position, const Vector3& scale,
                          const Color& color) {
        GameObject* object = world.CreateGameObject("Part", parent ? &parent->transform() : nullptr);
        object->transform().SetLocalPosition(position);
        object->transform().SetLocalScale(scale);
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->mesh = mesh;
        renderer->material.color = color;
        return renderer;
    }

    // A small road scene: ground and scenery marked static, cars of shared parts, a see-through
    // box, blob shadows and a sprite, under a sun, with sky and fog.
    void BuildScene() {
        Engine::Camera* camera = AddCamera();
        camera->clearFlags = Engine::CameraClear::SkyGradient;
        camera->fogStart = 20.0f;
        camera->fogEnd = 70.0f;
        // The farthest scenery stands at z = 94, about 102 units ahead of the camera, so it stays
        // within the far clip but lies beyond the end of the fog.
        camera->farClip = 120.0f;
        camera->transform().SetPosition({0, 5, -8});
        camera->transform().SetEulerAngles({18, 0, 0});
        GameObject* sun = world.CreateGameObject("Sun");
        sun->AddComponent<Engine::Light>();
        sun->transform().SetEulerAngles({50, -30, 0});

        MeshRenderer* ground = AddPart(nullptr, "Plane", {0, 0, 40}, {40, 1, 100}, {0.42f, 0.78f, 0.27f, 1});
        ground->isStatic = true;
        for (int i = 0; i < 24; ++i) {
            // Even indices go left and odd ones right, each 4 units further on: i = 5 gives side 1
            // and z = 20.
            const float side = i % 2 ? 1.0f : -1.0f;
            const float z = static_cast<float>(i) * 4.0f;
            MeshRenderer* trunk = AddPart(nullptr, "Cylinder", {side * 7.0f, 0.75f, z}, {0.3f, 1.5f, 0.3f}, {0.45f, 0.3f, 0.2f, 1});
            trunk->isStatic = true;
            MeshRenderer* crown = AddPart(nullptr, "Sphere", {side * 7.0f, 2.2f, z}, {1.6f, 1.6f, 1.6f}, {0.2f, 0.6f, 0.25f, 1});
            crown->isStatic = true;
            // A mirrored rock: merging must keep its faces turned outwards.
            MeshRenderer* rock = AddPart(nullptr, "Wedge", {side * 10.0f, 0.3f, z + 2}, {-1.0f, 0.6f, 1.2f}, {0.5f, 0.5f, 0.55f, 1});
            rock->isStatic = true;
            rock->transform().SetEulerAngles({0, 30.0f * static_cast<float>(i), 0});
        }
        const Color paints[] = {{0.9f, 0.22f, 0.21f, 1}, {0.99f, 0.85f, 0.21f, 1}, {0.12f, 0.53f, 0.9f, 1}};
        for (int car = 0; car < 12; ++car) {
            GameObject* root = world.CreateGameObject("Car");
            // The remainder picks one of three lanes and the index sets the distance: car 4 stands
            // at x = 0, z = 22, turned by 28 degrees. The differing turns give the parts different
            // world matrices even where mesh and colour agree.
            root->transform().SetPosition({static_cast<float>(car % 3 - 1) * 3.0f, 0.0f, 2.0f + static_cast<float>(car) * 5.0f});
            root->transform().SetEulerAngles({0, static_cast<float>(car) * 7.0f, 0});
            root->AddComponent<Engine::BlobShadow>();
            // Cars are not marked static, so their seven parts each, 84 in all, test the sharing
            // of draws between moving objects rather than static merging.
            AddPart(root, "Box", {0, 0.5f, 0}, {1.8f, 0.6f, 4.0f}, paints[car % 3]);
            AddPart(root, "Box", {0, 1.05f, -0.3f}, {1.5f, 0.5f, 2.0f}, {0.2f, 0.22f, 0.28f, 1});
            for (int wheel = 0; wheel < 4; ++wheel) {
                // The lowest bit of the index picks the side and the first two wheels are the
                // front pair: wheel 2 lands at x = -0.9, z = -1.3.
                MeshRenderer* w = AddPart(root, "Cylinder", {wheel % 2 ? 0.9f : -0.9f, 0.35f, wheel < 2 ? 1.3f : -1.3f},
                                          {0.7f, 0.25f, 0.7f}, {0.1f, 0.1f, 0.1f, 1});
                // Lays the cylinder on its side so that its axis runs across the car.
                w->transform().SetLocalEulerAngles({0, 0, 90});
            }
            MeshRenderer* light = AddPart(root, "Box", {0, 0.6f, 2.0f}, {1.2f, 0.15f, 0.05f}, {1, 1, 0.8f, 1});
            light->material.emissive = {0.8f, 0.8f, 0.5f, 1};
        }
        // Alpha 0.5 makes this the see-through box. What shows through it depends on what was
        // drawn before it, so a wrong sorting order changes the picture.
        AddPart(nullptr, "Box", {1.5f, 1.0f, 6.0f}, {1.0f, 2.0f, 1.0f}, {0.3f, 0.6f, 1.0f, 0.5f});
        GameObject* face = world.CreateGameObject("Face");
        face->transform().SetPosition({0, 2.5f, 2});
        face->AddComponent<Engine::SpriteRenderer>()->sprite = "money";
    }
};

TEST_F(RenderBatchingTest, BatchedFrameMatchesTheFrameDrawnOneRendererAtATime) {
    Open(180, 320);
    BuildScene();
    // Runs over the renderer's own list of levels, so a level added there is compared too.
    for (int level = 0; level < static_cast<int>(Engine::RenderSystem::QualityLevels().size()); ++level) {
        render->SetQualityLevel(level);
        render->batching = true;
        Frame();  // static renderers marked after they were enabled are merged from the next frame
        render->batching = false;
        // Held by value, because the batched frame is drawn while this one is still needed.
        const Engine::RenderImage reference = Frame();
        // Must be read before the next frame replaces the count.
        const int referenceDraws = render->DrawCalls();
        render->batching = true;
        const Engine::RenderImage batched = Frame();
        ASSERT_EQ(batched.width, reference.width);
        // Batching has to save more than four fifths of the draws: against 200 reference draws, 39
        // pass and 40 fail.
        EXPECT_LT(render->DrawCalls() * 5, referenceDraws) << "quality " << level << ": batching did not happen";
        EXPECT_GT(render->StaticBatchCount(), 0u);
        // Merged vertices are placed on the CPU and far smooth shapes are lit per vertex, so a few
        // pixels may differ slightly; a missing, misplaced or wrongly lit object changes many.
        int off = 0, worst = 0;
        for (size_t i = 0; i < reference.rgba.size(); ++i) {
            const int difference = std::abs(static_cast<int>(reference.rgba[i]) - static_cast<int>(batched.rgba[i]));
            worst = std::max(worst, difference);
            // Counts single channel values, not pixels, so a pixel that is off in red, green and
            // blue adds three.
            if (difference > 6) ++off;
        }
        // The limit is one two-hundredth of the pixel count: 180 by 320 pixels give 57600 / 200 =
        // 288, so at most 287 channel values may be off.
        EXPECT_LT(off, static_cast<int>(reference.rgba.size() / 4 / 200)) << "quality " << level << ": worst " << worst;
    }
}

TEST_F(RenderBatchingTest, RenderersOutsideTheViewAreCulledAndThoseHalfInsideStillDraw) {
    Open(90, 160);
    AddCamera();
    // The camera looks along +Z: behind it, far to the side, beyond the far plane.
    AddBox({0, 0, -10}, Color::Red());
    AddBox({200, 0, 10}, Color::Red());
    AddBox({0, 0, 2000}, Color::Red());
    // Reaching into the view from the left edge: its centre is outside, its right side in view.
    AddBox({-2.0f, 0, 5}, Color::Green())->transform().SetLocalScale({2.0f, 1.0f, 1.0f});
    const auto& image = Frame();
    // Exactly three: a fourth would mean that the box at the left edge was judged by its centre
    // instead of its extent.
    EXPECT_EQ(render->LastFrameStats().culled, 3);
    EXPECT_TRUE(Near(image.Pixel(3, 80), Color::Green()));
    EXPECT_EQ(render->DrawCalls(), 1);
}

TEST_F(RenderBatchingTest, FrameCountsAreTheDrawsTrianglesAndSwitchesOfTheFrame) {
    Open(90, 160);
    AddCamera();
    // The three boxes differ only in position, so one instanced draw can hold them all.
    for (int i = 0; i < 3; ++i) AddBox({static_cast<float>(i) - 1.0f, 0, 6}, Color::Red());
    AddBox({0, 1.5f, 6}, Color::Blue(), /*unlit=*/false);
    render->RecordFrameStats(true);
    // Five frames are drawn, yet the report below is expected to cover four of them.
    for (int i = 0; i < 5; ++i) Frame();
    const Engine::RenderStats& stats = render->LastFrameStats();
    // Two programs (unlit, lit), one mesh: two instanced draws of 12-triangle boxes.
    EXPECT_EQ(stats.drawCalls, 2);
    // Instancing lowers the draw count but not the triangles, and the figure is for one frame: 48,
    // not the sum of five.
    EXPECT_EQ(stats.triangles, 4 * 12);
    EXPECT_EQ(stats.stateChanges, 3) << "two programs and one mesh bound";
    const std::string report = render->FrameStatsReport();
    EXPECT_NE(report.find("4 frames"), std::string::npos) << report;
    EXPECT_NE(report.find("2 draw calls"), std::string::npos) << report;
    EXPECT_NE(report.find("48 triangles"), std::string::npos) << report;
}

TEST_F(RenderBatchingTest, AFarMeshStandsInOnlyFromItsDistanceOnAndAnEmptyOneDrawsNothing) {
    struct Case {
        const char* what;
        float z;  // distance of the object ahead of the camera
        // Zero turns the switch off, so the full mesh is kept at any distance.
        float switchAt;
        bool emptyFar;
        int64_t triangles;
        bool drawn;
    };
    const Case cases[] = {
        {"nearer than the switch: the full box", 8.0f, 10.0f, false, 12, true},
        {"beyond the switch: the two-triangle stand-in", 12.0f, 10.0f, false, 2, true},
        {"no switch distance: always the full box", 12.0f, 0.0f, false, 12, true},
        {"beyond the switch with an empty stand-in: nothing", 12.0f, 10.0f, true, 0, false},
    };
    Open(90, 160);
    AddCamera();
    render->RecordFrameStats(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshRenderer* box = AddBox({0, 0, c.z}, Color::Red());
        box->transform().SetLocalScale(Vector3(4.0f));
        // A square facing the camera, as large as the box's front.
        auto far = std::make_shared<Engine::Mesh>();
        if (!c.emptyFar) {
            // The shift is in mesh space and grows with the object's scale of 4: for the box at z
            // = 12 the square lies at z = 10, level with the box's front face.
            Engine::MeshFactory::Append(*far, *Engine::MeshFactory::BuiltIn("Quad"),
                                        Engine::MeshFactory::Placement({0, 0, -0.5f}));
        }
        box->SetFarMesh(far, c.switchAt);
        const auto& image = Frame();
        EXPECT_EQ(render->LastFrameStats().triangles, c.triangles);
        EXPECT_EQ(Near(image.Pixel(45, 80), Color::Red()), c.drawn);
        // The cases share one world, so a box left active would add its triangles to the next
        // case's count.
        box->gameObject()->SetActive(false);
    }
}

TEST_F(RenderBatchingTest, StaticRenderersDrawMergedAndLeaveThePictureWhenDestroyed) {
    Open(90, 160);
    // Standing at x = 10 keeps both boxes in view, 1.2 units to either side, while their x stays
    // positive and thus in one merging area.
    AddCamera()->transform().SetPosition({10, 0, 0});
    MeshRenderer* left = AddBox({8.8f, 0, 6}, Color::Red());  // both in the area from 0 to 64 m
    MeshRenderer* right = AddBox({11.2f, 0, 6}, Color::Red());
    left->isStatic = right->isStatic = true;
    Frame();  // marked after they were enabled: merged from the next frame
    const auto& image = Frame();
    EXPECT_EQ(render->StaticBatchCount(), 1u);
    EXPECT_EQ(render->DrawCalls(), 1);
    EXPECT_TRUE(Near(image.Pixel(45 - 30, 80), Color::Red()));
    EXPECT_TRUE(Near(image.Pixel(45 + 30, 80), Color::Red()));
    world.Destroy(left->gameObject());
    Frame();  // a destruction takes effect at the end of its frame
    const auto& after = Frame();
    // Both boxes shared one merged draw, so the left one must vanish from it without taking the
    // right one along.
    EXPECT_FALSE(Near(after.Pixel(45 - 30, 80), Color::Red()));
    EXPECT_TRUE(Near(after.Pixel(45 + 30, 80), Color::Red()));
}

TEST_F(RenderBatchingTest, BadMeshesBoundsAndMaterialsAreSkippedWithOneLineAndNoDriverError) {
    struct Case {
        const char* name;
        const char* logged;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*spoil)(MeshRenderer&);
    };
    // Static, so that those lambdas can use it without a capture.
    static const float nanValue = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"mesh with no triangles", "no triangles", [](MeshRenderer& r) { r.SetMesh(std::make_shared<Engine::Mesh>()); }},
        {"mesh with two indices", "no triangles",
         [](MeshRenderer& r) {
             auto mesh = Engine::MeshFactory::Box();
             // Two indices cannot make up one triangle, so this counts as empty although vertices
             // are present.
             mesh->indices.resize(2);
             r.SetMesh(mesh);
         }},
        {"index past the vertices", "indices past",
         [](MeshRenderer& r) {
             auto mesh = Engine::MeshFactory::Box();
             mesh->indices[4] = 100000;
             r.SetMesh(mesh);
         }},
        {"NaN vertex", "not finite",
         [](MeshRenderer& r) {
             auto mesh = Engine::MeshFactory::Box();
             mesh->vertices[3].position.y = nanValue;
             r.SetMesh(mesh);
         }},
        {"NaN position", "not finite", [](MeshRenderer& r) { r.transform().SetPosition({nanValue, 0, 5}); }},
        {"infinite scale", "not finite",
         [](MeshRenderer& r) { r.transform().SetLocalScale(Vector3(std::numeric_limits<float>::infinity())); }},
        {"unknown shader", "shader", [](MeshRenderer& r) { r.material.shader = "Toon"; }},
    };
    Open(90, 160);
    AddCamera();
    AddBox({0, 0, 5}, Color::Red());
    for (const Case& c : cases) {
        // Both drawing paths have to reject the bad input, each with a new object and a line of
        // its own.
        for (const bool batching : {true, false}) {
            render->batching = batching;
            // Nearer than the red box and on the same axis, so it would turn the centre blue if it
            // were drawn.
            MeshRenderer* bad = AddBox({0, 0, 3}, Color::Blue());
            bad->gameObject()->SetName("Bad");
            c.spoil(*bad);
            // Capture starts after the spoiling, so the lines counted below come from drawing the
            // frames.
            TestSupport::LogCapture log;
            // Each call returns and clears one error flag, so the loop drains older errors that
            // would otherwise be blamed on this case.
            while (glGetError() != GL_NO_ERROR) {
            }
            Engine::Color centre;
            // Three frames show that the line is not repeated for each frame; the colour kept is
            // that of the last one.
            for (int frame = 0; frame < 3; ++frame) centre = Frame().Pixel(45, 80);
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.name;
            // An assertion that ends the test, since the next lines read the first entry.
            ASSERT_EQ(log.Errors().size(), 1u) << c.name << ": one line, once";
            EXPECT_NE(log.Errors()[0].find("'Bad'"), std::string::npos) << log.Errors()[0];
            EXPECT_NE(log.Errors()[0].find(c.logged), std::string::npos) << log.Errors()[0];
            // The good box behind it is still drawn.
            EXPECT_TRUE(Near(centre, Color::Red())) << c.name << " " << centre.r << " " << centre.b;
            world.Destroy(bad->gameObject());
            // Lets the destruction take effect, so the next case starts with just the good box.
            Frame();
        }
    }
}

}  // namespace
