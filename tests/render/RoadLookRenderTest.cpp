// The road's look drawn for real: the preview scene rendered offscreen at 540x960 shows asphalt
// with white lines under the camera, grass beside the road and blue sky above, within the frame
// budget of draw calls and triangles.

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/scene/SceneManager.h"
#include "support/LogCapture.h"

namespace {

using Engine::Color;

class RoadLookRenderTest : public RenderTest::RenderFixture {};

TEST_F(RoadLookRenderTest, PreviewSceneShowsRoadLinesGrassAndSkyWithinBudget) {
    Open(540, 960);
    TestSupport::LogCapture log;
    world.SetAssetsRoot(ROADGAME_SOURCE_DIR "/assets");
    world.Scenes().SetBuildOrder({{"ArtPreview", "scenes/ArtPreview.json"}});
    ASSERT_TRUE(world.Scenes().LoadSceneNow(0));
    Frame();
    // Look down an empty stretch of road: the preview's cars stand further on.
    Engine::Camera* camera = Engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    camera->transform().SetPositionAndRotation({0.0f, 4.5f, 10.0f}, Engine::Euler(9.5f, 0.0f, 0.0f));
    const Engine::RenderImage& image = Frame();
    ASSERT_EQ(image.width, 540);

    auto count = [&](int x0, int y0, int x1, int y1, auto&& test) {
        int n = 0;
        for (int y = y0; y < y1; y += 2) {
            for (int x = x0; x < x1; x += 2) n += test(image.Pixel(x, y)) ? 1 : 0;
        }
        return n;
    };
    auto asphalt = [](const Color& c) { return c.r < 0.4f && std::abs(c.r - c.g) < 0.06f && c.b > c.r && c.b - c.r < 0.12f; };
    auto white = [](const Color& c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f; };
    auto grass = [](const Color& c) { return c.g > c.r + 0.15f && c.g > c.b + 0.15f; };
    auto sky = [](const Color& c) { return c.b > c.r + 0.2f; };

    const int bottom = count(0, 700, 540, 960, asphalt);
    EXPECT_GT(bottom, 200 * 130 / 2) << "asphalt fills most of the bottom of the frame";
    EXPECT_GT(count(0, 600, 540, 960, white), 200) << "lane and edge lines show";
    EXPECT_GT(count(0, 380, 540, 480, grass), 1500) << "grass beside the road";
    EXPECT_GT(count(0, 0, 540, 150, sky), 270 * 75 * 9 / 10) << "sky overhead";

    const Engine::RenderStats& stats = render->LastFrameStats();
    EXPECT_LT(stats.drawCalls, 300);
    EXPECT_LT(stats.triangles, 150000);
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

}  // namespace
