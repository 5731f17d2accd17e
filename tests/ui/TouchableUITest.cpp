// TouchableUI and PointerClickHandler: taps routed by the real UI event system.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/ButtonUIElement.h"
#include "ui/PointerClickHandler.h"
#include "ui/TouchableUI.h"
#include "UiFixture.h"

namespace {

// Checks which taps count as clicks into the world and which belong to a control. A full-screen
// catcher lies beneath one button, and the recorder listens for the events of both, so each tap
// shows who received it. A second test covers a handler that passes on taps on its own element.
class TouchableUITest : public UiTest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Engine::GameObject* catcher = world.CreateGameObject("Touchable", &canvas->transform());
        catcher->AddComponent<Engine::RectTransform>()->Stretch();
        catcher->AddComponent<TouchableUI>();
        // Drawn after the catcher, so on top of it.
        MakeButton<ButtonUIElement>("Button", {300, 300}, [](ButtonUIElement&) {});
        Listen({TouchableUI::ON_POINTER_CLICK_INTO_WORLD, "OnButtonClick"});
        Step();
    }
};

TEST_F(TouchableUITest, TapsThatHitNoControlGoToTheWorldWithThePointerEvent) {
    struct Case {
        const char* name;
        Engine::Vector2 at;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"empty screen", {800, 1500}, {TouchableUI::ON_POINTER_CLICK_INTO_WORLD}},
        {"on the button", {300, 300}, {"OnButtonClick"}},
        {"just beside the button", {401.5f, 300}, {TouchableUI::ON_POINTER_CLICK_INTO_WORLD}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Names heard in an earlier case would otherwise be compared again.
        recorder->heard.clear();
        Tap(c.at);
        EXPECT_EQ(recorder->Names(), c.expected);
        // Only the world click has its payload checked; the button case skips this block.
        if (recorder->heard.size() == 1 && recorder->heard[0].name == TouchableUI::ON_POINTER_CLICK_INTO_WORLD) {
            // Value gives null when the payload holds another type, hence the check before it is
            // read.
            const auto* data = recorder->heard[0].first.Value<Engine::PointerEventData>();
            ASSERT_NE(data, nullptr) << "the payload is the pointer event";
            EXPECT_FLOAT_EQ(data->position.x, c.at.x);
            EXPECT_FLOAT_EQ(data->position.y, c.at.y);
        }
    }
}

TEST_F(TouchableUITest, PointerClickHandlerForwardsTapsOnItsElementOnly) {
    Engine::GameObject* element = Element("Clickable", {540, 960});
    auto* handler = element->AddComponent<PointerClickHandler>();
    element->SetActive(true);
    std::vector<Engine::Vector2> taps;
    handler->OnPointerClickEvent().AddListener([&](const Engine::PointerEventData& d) { taps.push_back(d.position); });
    Step();
    // Lies 20 pixels off the element's centre on both axes, so the result shows that the tap's own
    // position is forwarded, not the element's. The second tap misses the element.
    Tap({560, 980});
    Tap({800, 1500});
    EXPECT_EQ(taps, (std::vector<Engine::Vector2>{{560, 980}}));
}

}  // namespace
