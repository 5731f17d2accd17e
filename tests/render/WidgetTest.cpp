// Sliders, toggles and buttons, and how the UI routes the pointer to them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/World.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"

namespace {

using Engine::PointerState;
using Engine::Vector2;

class WidgetTest : public ::testing::Test {
protected:
    WidgetTest() {
        world.AddSystem(std::make_unique<Engine::RenderSystem>(std::make_unique<Engine::HeadlessBackend>(1080, 1920)));
        ui = world.AddSystem(std::make_unique<Engine::UiSystem>());
        canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<Engine::Canvas>();
    }

    /// An image of `size` centred at `centre` (canvas units = pixels at this screen size).
    Engine::GameObject* Box(const char* name, Vector2 centre, Vector2 size, Engine::GameObject* parent = nullptr) {
        Engine::GameObject* object = world.CreateGameObject(name, &(parent ? parent : canvas)->transform());
        auto* rect = object->AddComponent<Engine::RectTransform>();
        rect->anchorMin = rect->anchorMax = {0, 0};
        rect->anchoredPosition = centre;
        rect->sizeDelta = size;
        object->AddComponent<Engine::Image>();
        return object;
    }

    void Tap(Vector2 at) {
        ui->ProcessPointer({true, true, false, at});
        ui->ProcessPointer({false, false, true, at});
    }

    Engine::World world;
    Engine::UiSystem* ui = nullptr;
    Engine::GameObject* canvas = nullptr;
};

TEST_F(WidgetTest, SliderNotifiesEveryChangeOfItsValueIncludingClampsByANewRange) {
    auto* slider = Box("Slider", {540, 960}, {800, 60})->AddComponent<Engine::Slider>();
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });

    slider->SetValue(0.25f);
    slider->SetValue(0.25f);  // no change, no call
    slider->SetValue(3.0f);   // clamped to the maximum
    slider->SetMaxValue(10.0f);  // value stays 1, still inside: no call
    slider->SetMinValue(4.0f);   // the new range pushes the value up to 4
    slider->SetWholeNumbers(true);  // 4 is whole already: no call
    slider->SetValue(6.4f);      // rounded to 6
    slider->SetMinValue(0.0f);   // 6 stays inside: no call
    slider->SetValueWithoutNotify(2.0f);
    EXPECT_EQ(heard, (std::vector<float>{0.25f, 1.0f, 4.0f, 6.0f}));
    EXPECT_FLOAT_EQ(slider->Value(), 2.0f);
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.2f);
}

TEST_F(WidgetTest, DraggingASliderMovesItsValueAndFill) {
    Engine::GameObject* bar = Box("Slider", {540, 960}, {800, 60});
    auto* slider = bar->AddComponent<Engine::Slider>();
    Engine::GameObject* fill = Box("Fill", {0, 0}, {0, 0}, bar);
    slider->fillRect = fill->GetComponent<Engine::RectTransform>();
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    ui->ProcessPointer({true, true, false, {340, 960}});   // a quarter along the bar
    ui->ProcessPointer({false, true, false, {740, 960}});  // drag to three quarters
    ui->ProcessPointer({false, false, true, {740, 960}});
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_NEAR(heard[0], 0.25f, 1e-5f);
    EXPECT_NEAR(heard[1], 0.75f, 1e-5f);
    EXPECT_NEAR(fill->GetComponent<Engine::RectTransform>()->anchorMax.x, 0.75f, 1e-5f);
}

TEST_F(WidgetTest, ToggleFlipsOnClickAndNotifiesOnlyOnChange) {
    Engine::GameObject* object = Box("Toggle", {540, 960}, {100, 100});
    auto* toggle = object->AddComponent<Engine::Toggle>();
    Engine::GameObject* check = Box("Check", {0, 0}, {10, 10}, object);
    toggle->graphic = check->GetComponent<Engine::Image>();
    std::vector<bool> heard;
    toggle->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
    Tap({540, 960});
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(check->GetComponent<Engine::Image>()->Enabled());
    toggle->SetIsOn(true);
    Tap({540, 960});
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_FALSE(check->GetComponent<Engine::Image>()->Enabled());
}

TEST_F(WidgetTest, ClicksGoToTheTopMostControlAndMissesPassThrough) {
    // Two overlapping buttons: the later sibling is drawn on top. A group that doesn't block
    // touches lets them through to the one below.
    auto* below = Box("Below", {500, 1000}, {400, 400})->AddComponent<Engine::Button>();
    Engine::GameObject* topObject = Box("Top", {600, 1000}, {400, 400});
    auto* top = topObject->AddComponent<Engine::Button>();
    std::string clicks;
    below->onClick.AddListener([&] { clicks += "below "; });
    top->onClick.AddListener([&] { clicks += "top "; });

    Tap({600, 1000});  // in both: the top one
    Tap({320, 1000});  // only in the lower one
    EXPECT_EQ(clicks, "top below ");
    EXPECT_TRUE(ui->PointerOverUi());

    clicks.clear();
    ui->ProcessPointer({true, true, false, {100, 100}});  // on nothing: the game gets it
    EXPECT_FALSE(ui->PointerOverUi());
    ui->ProcessPointer({false, false, true, {100, 100}});
    EXPECT_EQ(clicks, "");

    auto* group = topObject->AddComponent<Engine::CanvasGroup>();
    group->blocksRaycasts = false;
    Tap({600, 1000});
    EXPECT_EQ(clicks, "below ");

    // A group that blocks but is not interactable swallows the click without acting on it.
    clicks.clear();
    group->blocksRaycasts = true;
    group->interactable = false;
    Tap({600, 1000});
    EXPECT_EQ(clicks, "");
    EXPECT_TRUE(ui->PointerOverUi());
}

TEST_F(WidgetTest, ReleasingElsewhereOrAfterADragIsNotAClick) {
    auto* button = Box("Button", {540, 960}, {300, 300})->AddComponent<Engine::Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    ui->ProcessPointer({true, true, false, {540, 960}});
    ui->ProcessPointer({false, false, true, {100, 100}});
    EXPECT_EQ(clicks, 0);
    Tap({540, 960});
    EXPECT_EQ(clicks, 1);
}

// Records the pointer calls it gets, in order.
class DragRecorder : public Engine::Component,
                     public Engine::IPointerDownHandler,
                     public Engine::IPointerUpHandler,
                     public Engine::IPointerClickHandler,
                     public Engine::IBeginDragHandler,
                     public Engine::IDragHandler,
                     public Engine::IEndDragHandler {
public:
    std::string calls;
    void OnPointerDown(const Engine::PointerEventData&) override { calls += "down "; }
    void OnPointerUp(const Engine::PointerEventData&) override { calls += "up "; }
    void OnPointerClick(const Engine::PointerEventData&) override { calls += "click "; }
    void OnBeginDrag(const Engine::PointerEventData&) override { calls += "begin "; }
    void OnDrag(const Engine::PointerEventData& d) override { calls += "drag(" + std::to_string(int(d.delta.x)) + ") "; }
    void OnEndDrag(const Engine::PointerEventData&) override { calls += "end "; }
};

TEST_F(WidgetTest, DragsBeginPastTheThresholdAndReachTheHandlerOnAParent) {
    Engine::GameObject* panel = Box("Panel", {540, 960}, {600, 600});
    auto* recorder = panel->AddComponent<DragRecorder>();
    Box("Icon", {300, 300}, {100, 100}, panel);  // a child image without handlers
    // Panel corner is at (240, 660): the icon is centred at (540, 960) on screen.
    ui->ProcessPointer({true, true, false, {540, 960}});
    ui->ProcessPointer({false, true, false, {545, 960}});  // under the threshold
    ui->ProcessPointer({false, true, false, {580, 960}});
    ui->ProcessPointer({false, true, false, {600, 960}});
    ui->ProcessPointer({false, false, true, {600, 960}});
    EXPECT_EQ(recorder->calls, "down begin drag(35) drag(20) up end ");
}

}  // namespace
