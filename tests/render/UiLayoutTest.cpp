// Rectangles of the UI canvas at different screen sizes.

#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/World.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace {

using Engine::UiRect;
using Engine::Vector2;

// A world with a headless screen of a given size and one canvas.
struct UiScene {
    // The headless backend fixes the screen size for the scene's lifetime, so a test needing
    // another size builds another UiScene. The world takes ownership of both systems; ui and
    // canvas are plain pointers that must not outlive it.
    UiScene(int width, int height) {
        world.AddSystem(std::make_unique<Engine::RenderSystem>(std::make_unique<Engine::HeadlessBackend>(width, height)));
        ui = world.AddSystem(std::make_unique<Engine::UiSystem>());
        canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<Engine::Canvas>();
    }
    // A null parent puts the element directly under the canvas. The returned rectangle leads back
    // to its object through gameObject(), which is how tests nest elements.
    Engine::RectTransform* Element(const char* name, Engine::GameObject* parent, Vector2 anchorMin, Vector2 anchorMax,
                                   Vector2 pivot, Vector2 position, Vector2 size) {
        Engine::GameObject* object = world.CreateGameObject(name, &(parent ? parent : canvas)->transform());
        auto* rect = object->AddComponent<Engine::RectTransform>();
        rect->anchorMin = anchorMin;
        rect->anchorMax = anchorMax;
        rect->pivot = pivot;
        rect->anchoredPosition = position;
        rect->sizeDelta = size;
        return rect;
    }

    Engine::World world;
    Engine::UiSystem* ui = nullptr;
    Engine::GameObject* canvas = nullptr;
};

class UiLayoutTest : public ::testing::Test {};

// Compares in screen pixels with the origin at the bottom left, allowing 0.01 for float rounding
// in the scaling.
void ExpectRect(const UiRect& actual, const UiRect& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
    EXPECT_NEAR(actual.width, expected.width, 0.01f) << what;
    EXPECT_NEAR(actual.height, expected.height, 0.01f) << what;
}

TEST_F(UiLayoutTest, AnchoredRectanglesLandWhereTheyShouldAtTwoWindowSizes) {
    // Canvas units are pixels × (screen / 1080 × 1920); the same layout at full and half size.
    struct Size {
        int width, height;
        float scale;
    };
    for (const Size size : {Size{1080, 1920, 1.0f}, Size{540, 960, 0.5f}}) {
        auto scene = std::make_unique<UiScene>(size.width, size.height);
        const float s = size.scale;
        // The anchor is the canvas corner (0, 1920) and the pivot is the element's own top left,
        // placed at (40, 1860). Its bottom edge is therefore 1860 - 100 = 1760, or 880 on the
        // half-size screen.
        auto* topLeft = scene->Element("TopLeft", nullptr, {0, 1}, {0, 1}, {0, 1}, {40, -60}, {200, 100});
        // With anchors spread across the width, the size is added to the span between them: 1080 -
        // 100 = 980. The centred pivot at 540 puts the left edge at 540 - 490 = 50.
        auto* bottomBar = scene->Element("BottomBar", nullptr, {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {-100, 150});
        auto* centre = scene->Element("Centre", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300});
        // Hangs from the parent's top right corner at (690, 1110). The offset moves its pivot to
        // (680, 1100), and its size of 50 takes the lower left corner to (630, 1050).
        auto* child = scene->Element("Child", centre->gameObject(), {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50});
        const std::string label = std::to_string(size.width) + "x" + std::to_string(size.height) + " ";
        ExpectRect(topLeft->ScreenRect(), {40 * s, (1920 - 60 - 100) * s, 200 * s, 100 * s}, label + "top left");
        ExpectRect(bottomBar->ScreenRect(), {50 * s, 30 * s, 980 * s, 150 * s}, label + "bottom bar");
        ExpectRect(centre->ScreenRect(), {390 * s, 810 * s, 300 * s, 300 * s}, label + "centre");
        ExpectRect(child->ScreenRect(), {(690 - 60) * s, (1110 - 60) * s, 50 * s, 50 * s}, label + "child");
        // Scaling the parent about its pivot scales and moves the child with it.
        centre->transform().SetLocalScale({2, 2, 1});
        // The parent's pivot is at (540, 960), and the child's corner (630, 1050) lies 90 from it
        // on both axes. Doubling that distance gives (720, 1140), and the child's size doubles to
        // 100.
        ExpectRect(child->ScreenRect(), {(540 + 2 * 90) * s, (960 + 2 * 90) * s, 100 * s, 100 * s}, label + "scaled");
    }
}

TEST_F(UiLayoutTest, OtherScreenShapesMatchWidthAndHeightHalfway) {
    Engine::Canvas canvasSettings;
    // Width and height both give 0.5 here, so this result doesn't depend on how the two are
    // weighted.
    EXPECT_FLOAT_EQ(canvasSettings.ScaleFactor(540, 960), 0.5f);
    // Twice as wide, same height: the geometric mean of the width (1) and height (0.5) scales.
    EXPECT_NEAR(canvasSettings.ScaleFactor(1080, 960), std::sqrt(0.5f), 1e-5f);
    // Zero takes the width alone: 1080 / 1080 = 1, with the height's 0.5 ignored.
    canvasSettings.matchWidthOrHeight = 0.0f;
    EXPECT_FLOAT_EQ(canvasSettings.ScaleFactor(1080, 960), 1.0f);
}

// The layout sets the children's position and width, overriding their centred anchors and width of
// 10, but keeps their heights. The panel fills the canvas, so each child is 1080 - 40 - 40 = 1000
// wide.
TEST_F(UiLayoutTest, VerticalLayoutStacksActiveChildrenFromTheTop) {
    UiScene scene(1080, 1920);
    auto* panel = scene.Element("Panel", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* layout = panel->gameObject()->AddComponent<Engine::VerticalLayoutGroup>();
    layout->spacing = 20;
    layout->paddingTop = 100;
    layout->paddingLeft = 40;
    layout->paddingRight = 40;
    auto* a = scene.Element("A", panel->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 200});
    auto* hidden = scene.Element("Hidden", panel->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 999});
    auto* b = scene.Element("B", panel->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 50});
    // Must come before the rebuild. An inactive child takes up neither height nor spacing, so B's
    // bottom edge is at 1550; counting the hidden one would push it down by 999 + 20 to 531.
    hidden->gameObject()->SetActive(false);
    scene.ui->RebuildLayout();
    ExpectRect(a->ScreenRect(), {40, 1920 - 100 - 200, 1000, 200}, "first");
    ExpectRect(b->ScreenRect(), {40, 1920 - 100 - 200 - 20 - 50, 1000, 50}, "after the hidden one");
}

}  // namespace
