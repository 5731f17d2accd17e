// Frames of small scenes drawn offscreen and read back.

#include "RenderTestSupport.h"

#include "engine/render/Light.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"

namespace {

using Engine::Color;
using Engine::Vector3;
using RenderTest::Near;

class RenderFrameTest : public RenderTest::RenderFixture {};

TEST_F(RenderFrameTest, RedBoxInTheMiddleIsRedAtTheCentrePixel) {
    Open(90, 160);
    AddCamera();
    AddBox({0, 0, 5}, Color::Red());
    const auto& image = Frame();
    ASSERT_EQ(image.width, 90);
    EXPECT_TRUE(Near(image.Pixel(45, 80), Color::Red())) << image.Pixel(45, 80).r << " " << image.Pixel(45, 80).g;
    // The corner shows the background, not the box.
    EXPECT_TRUE(Near(image.Pixel(2, 2), {0.1f, 0.2f, 0.6f, 1}));
}

TEST_F(RenderFrameTest, RenderersOfInactiveObjectsOrDisabledRenderersAreNotDrawn) {
    struct Case {
        const char* name;
        void (*hide)(Engine::MeshRenderer&);
    };
    const Case cases[] = {
        {"object inactive", [](Engine::MeshRenderer& r) { r.gameObject()->SetActive(false); }},
        {"parent inactive",
         [](Engine::MeshRenderer& r) {
             Engine::GameObject* parent = r.GetWorld().CreateGameObject("Parent");
             r.transform().SetParent(&parent->transform());
             parent->SetActive(false);
         }},
        {"renderer disabled", [](Engine::MeshRenderer& r) { r.SetEnabled(false); }},
        {"object destroyed", [](Engine::MeshRenderer& r) { r.GetWorld().Destroy(r.gameObject()); }},
    };
    Open(90, 160);
    const Color background{0.1f, 0.2f, 0.6f, 1};
    AddCamera(background);
    for (const Case& c : cases) {
        Engine::MeshRenderer* box = AddBox({0, 0, 5}, Color::Red());
        ASSERT_TRUE(Near(Frame().Pixel(45, 80), Color::Red())) << c.name;
        c.hide(*box);
        Frame();  // a destruction takes effect at the end of its frame
        EXPECT_TRUE(Near(Frame().Pixel(45, 80), background)) << c.name;
    }
}

TEST_F(RenderFrameTest, WorldToScreenPointMatchesWhereTheBoxIsDrawn) {
    Open(90, 160);
    Engine::Camera* camera = AddCamera();
    camera->transform().SetPosition({1, 2, -3});
    camera->transform().SetEulerAngles({10, 15, 0});
    const Vector3 spot{2.0f, 1.0f, 6.0f};
    AddBox(spot, Color::Green())->transform().SetLocalScale(Vector3(0.5f));
    const Vector3 screen = camera->WorldToScreenPoint(spot);
    ASSERT_GT(screen.z, 0.0f);
    ASSERT_GT(screen.x, 0.0f);
    ASSERT_LT(screen.x, 90.0f);
    const auto& image = Frame();
    // Screen y counts up from the bottom; image rows count down from the top.
    const Color seen = image.Pixel(static_cast<int>(screen.x), 159 - static_cast<int>(screen.y));
    EXPECT_TRUE(Near(seen, Color::Green())) << seen.r << " " << seen.g << " " << seen.b;
    const Vector3 viewport = camera->WorldToViewportPoint(camera->transform().Position() + camera->transform().Forward() * 4.0f);
    EXPECT_NEAR(viewport.x, 0.5f, 1e-4f);
    EXPECT_NEAR(viewport.y, 0.5f, 1e-4f);
    EXPECT_NEAR(viewport.z, 4.0f, 1e-4f);
}

TEST_F(RenderFrameTest, WindowOfAnotherShapeIsLetterboxedToPortrait) {
    Open(160, 160);
    AddCamera({1, 1, 1, 1});
    const auto viewport = render->GameViewport();
    EXPECT_EQ(viewport.height, 160);
    EXPECT_EQ(viewport.width, 90);
    EXPECT_EQ(viewport.x, 35);
    const auto& image = Frame();
    EXPECT_TRUE(Near(image.Pixel(10, 80), Color::Black()));
    EXPECT_TRUE(Near(image.Pixel(80, 80), Color::White()));
    EXPECT_TRUE(Near(image.Pixel(150, 80), Color::Black()));
}

TEST_F(RenderFrameTest, LabelPixelsDifferFromTheBackground) {
    Open(180, 320);
    const Color background{0.1f, 0.2f, 0.6f, 1};
    AddCamera(background);
    Engine::GameObject* canvas = world.CreateGameObject("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    Engine::GameObject* text = world.CreateGameObject("Text", &canvas->transform());
    auto* rect = text->AddComponent<Engine::RectTransform>();
    rect->sizeDelta = {900, 300};
    auto* label = text->AddComponent<Engine::Label>();
    label->fontSize = 120;
    label->color = Color::Yellow();
    auto countChanged = [&](const Engine::RenderImage& image) {
        int changed = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) changed += Near(image.Pixel(x, y), background, 0.05f) ? 0 : 1;
        return changed;
    };
    EXPECT_EQ(countChanged(Frame()), 0) << "an empty label draws nothing";
    label->SetText("HELLO");
    const auto& image = Frame();
    const int changed = countChanged(image);
    EXPECT_GT(changed, 150);
    // All of it inside the label's rectangle: 900 x 300 canvas units = 150 x 50 pixels, centred.
    int outside = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (!Near(image.Pixel(x, y), background, 0.05f) && (x < 15 || x > 165 || y < 135 || y > 185)) ++outside;
    EXPECT_EQ(outside, 0);
}

TEST_F(RenderFrameTest, LightingDarkensFacesTurnedAwayAndEveryShadowFormDraws) {
    Open(90, 160);
    AddCamera();
    Engine::GameObject* sun = world.CreateGameObject("Sun");
    auto* light = sun->AddComponent<Engine::Light>();
    light->color = Color::White();
    light->intensity = 1.0f;
    light->ambient = {0.2f, 0.2f, 0.2f, 1};
    sun->transform().SetEulerAngles({0, 180, 0});  // shining along -Z, onto the box's far face only
    AddBox({0, 0, 5}, Color::White(), /*unlit=*/false);
    for (int level = 0; level < static_cast<int>(Engine::RenderSystem::QualityLevels().size()); ++level) {
        render->SetQualityLevel(level);
        const Color seen = Frame().Pixel(45, 80);
        // The face toward the camera gets only the ambient light.
        EXPECT_TRUE(Near(seen, {0.2f, 0.2f, 0.2f, 1}, 0.03f)) << "quality " << level << ": " << seen.r;
    }
    sun->transform().SetEulerAngles({0, 0, 0});  // shining along +Z, from behind the camera
    EXPECT_GT(Frame().Pixel(45, 80).r, 0.9f);
}

TEST_F(RenderFrameTest, FogFadesSurfacesToTheFogColourBetweenStartAndEnd) {
    struct Case {
        const char* name;
        float start, end, distance;  // distance of the box's front face
        float fog;                   // expected share of the fog colour
    };
    const Case cases[] = {
        {"before the start", 10, 30, 5, 0.0f},
        {"half way", 10, 30, 20, 0.5f},
        {"past the end", 10, 30, 40, 1.0f},
        {"off: end at start", 10, 10, 40, 0.0f},
        {"off: end before start", 30, 10, 40, 0.0f},
    };
    Open(90, 160);
    Engine::Camera* camera = AddCamera();
    camera->fogColor = {1.0f, 1.0f, 0.0f, 1.0f};
    Engine::MeshRenderer* box = AddBox({0, 0, 0}, Color::Blue());
    for (const Case& c : cases) {
        camera->fogStart = c.start;
        camera->fogEnd = c.end;
        box->transform().SetPosition({0, 0, c.distance + 0.5f});
        const Color seen = Frame().Pixel(45, 80);
        const Color expected{c.fog, c.fog, 1.0f - c.fog, 1};
        EXPECT_TRUE(Near(seen, expected, 0.03f)) << c.name << ": " << seen.r << " " << seen.g << " " << seen.b;
    }
    // Wholly past the end, a lit and glowing surface is the fog colour too; wholly before the
    // start, it is lit as without fog.
    box->material.unlit = false;
    box->material.emissive = {0.0f, 0.5f, 0.0f, 1};
    camera->fogStart = 0.0f;
    camera->fogEnd = 0.0f;
    box->transform().SetPosition({0, 0, 5.5f});
    const Color unfogged = Frame().Pixel(45, 80);
    camera->fogStart = 10.0f;
    camera->fogEnd = 30.0f;
    EXPECT_TRUE(Near(Frame().Pixel(45, 80), unfogged, 0.01f));
    box->transform().SetPosition({0, 0, 40.5f});
    EXPECT_TRUE(Near(Frame().Pixel(45, 80), camera->fogColor, 0.01f));
}

TEST_F(RenderFrameTest, SkyGradientIsTheHorizonColourAtTheHorizonAndTheTopColourHighAbove) {
    Open(90, 160);
    Engine::Camera* camera = AddCamera();
    camera->clearFlags = Engine::CameraClear::SkyGradient;
    camera->backgroundColor = {1.0f, 0.9f, 0.7f, 1};
    camera->skyTopColor = {0.1f, 0.3f, 0.9f, 1};
    camera->skyGradientAngle = 15.0f;
    // Looking level: the middle row is the horizon, the bottom half lies below it.
    const auto& level = Frame();
    EXPECT_TRUE(Near(level.Pixel(45, 80), camera->backgroundColor, 0.03f));
    EXPECT_TRUE(Near(level.Pixel(45, 150), camera->backgroundColor, 0.01f));
    EXPECT_TRUE(Near(level.Pixel(45, 2), camera->skyTopColor, 0.01f)) << "30 degrees up is past the gradient";
    // Pitched down by 20 degrees: the horizon moves up the screen with the view, not with the rows.
    camera->transform().SetEulerAngles({20, 0, 0});
    const auto& pitched = Frame();
    EXPECT_TRUE(Near(pitched.Pixel(45, 80), camera->backgroundColor, 0.01f));
    EXPECT_FALSE(Near(pitched.Pixel(45, 2), camera->skyTopColor, 0.05f)) << "only 10 degrees up at the top row";
    // Below the horizon nothing of an earlier frame stays: a box drawn there and then moved away
    // leaves the horizon colour, and just above the horizon the sky already blends upwards.
    camera->transform().SetEulerAngles({0, 0, 0});
    Engine::MeshRenderer* box = AddBox({0, -1.5f, 4}, Color::Red());
    ASSERT_TRUE(Near(Frame().Pixel(45, 150), Color::Red()));
    box->transform().SetPosition({0, 50, -40});
    const auto& moved = Frame();
    EXPECT_TRUE(Near(moved.Pixel(45, 150), camera->backgroundColor, 0.01f));
    EXPECT_TRUE(Near(moved.Pixel(10, 120), camera->backgroundColor, 0.01f));
    const Color above = moved.Pixel(45, 70);
    EXPECT_FALSE(Near(above, camera->backgroundColor, 0.01f)) << "a little above the horizon";
    EXPECT_FALSE(Near(above, camera->skyTopColor, 0.05f));
}

}  // namespace
