// The single-choice group and the highlight that follows the clicked button.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "ui/PositioningBackgroundForButtons.h"
#include "ui/RadioGroupMenu.h"

namespace {

using Engine::Color;

// Tests a single-choice button group and a background that jumps to the tapped button. The fixture
// builds three buttons that share one event name, hands them to the group with the first
// preselected, and logs the selection each time the group reports one. Tests then tap or call the
// group directly and compare button colours, the remembered selection and that log. The highlight
// test adds two buttons outside the group and compares world positions instead.
class RadioGroupTest : public UiTest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        for (float x : {200.0f, 540.0f, 880.0f}) {
            buttons.push_back(MakeButton<ButtonUIElement>("Choice", {x, 600}, [](ButtonUIElement& b) {
                b.eventName = "OnChoice";
            }));
        }
        Engine::GameObject* object = world.CreateGameObject("Group");
        // The group is filled while its object is inactive, so the buttons, the selection and the
        // listener are in place before it starts. With the listener already attached, an empty log
        // after SetUp proves that colouring the authored selection raises no event.
        object->SetActive(false);
        group = object->AddComponent<RadioGroupMenu>();
        for (ButtonUIElement* b : buttons) group->buttonUiElements.emplace_back(b);
        group->selectedButton = buttons[0];
        group->onSelect.AddListener([this] { selected.push_back(group->selectedButton.Get()); });
        object->SetActive(true);
        Step();
    }
    std::vector<Color> Colours() const {
        std::vector<Color> colours;
        for (ButtonUIElement* b : buttons) colours.push_back(b->BackGroundColor());
        return colours;
    }

    std::vector<ButtonUIElement*> buttons;
    RadioGroupMenu* group = nullptr;
    std::vector<ButtonUIElement*> selected;
};

const Color W = Color::White();
const Color G = Color::Green();

TEST_F(RadioGroupTest, TheAuthoredSelectionIsColouredSilentlyAndATapSelectsAnother) {
    EXPECT_EQ(Colours(), (std::vector<Color>{G, W, W}));
    EXPECT_TRUE(selected.empty());

    Tap({880, 600});
    EXPECT_EQ(group->selectedButton.Get(), buttons[2]);
    EXPECT_EQ(Colours(), (std::vector<Color>{W, W, G}));
    EXPECT_EQ(selected, (std::vector<ButtonUIElement*>{buttons[2]}));

    group->DeselectedAll();
    EXPECT_EQ(Colours(), (std::vector<Color>{W, W, W}));
    EXPECT_EQ(group->selectedButton.Get(), buttons[2]) << "the remembered selection stays";
}

TEST_F(RadioGroupTest, ADisabledGroupOrNoButtonIgnoresTheSelection) {
    EXPECT_FALSE(group->SetSelected(nullptr, true));
    group->isEnable = false;
    // The same arguments would name a valid, unselected button, so only isEnable can cause the
    // refusal. The tap below checks the other way in, through the button's own event.
    EXPECT_FALSE(group->SetSelected(buttons[1], true));
    Tap({540, 600});
    EXPECT_EQ(group->selectedButton.Get(), buttons[0]);
    EXPECT_EQ(Colours(), (std::vector<Color>{G, W, W}));
    EXPECT_TRUE(selected.empty());
}

TEST_F(RadioGroupTest, SetIconToButtonOnlyForAnExistingIndex) {
    Engine::GameObject* icon = Element("Icon", {0, 0});
    buttons[1]->icon = icon->GetComponent<Engine::Image>();
    struct Case {
        int index;
        bool result;
    };
    // Three buttons make 0 to 2 the valid indices, so -1 and 3 sit just outside each end.
    for (const Case c : {Case{-1, false}, Case{3, false}, Case{1, true}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(group->SetIconToButton(c.index, "star"), c.result);
    }
    EXPECT_EQ(buttons[1]->icon->sprite, "star");
}

TEST_F(RadioGroupTest, TheHighlightMovesToTheClickedButtonOrTheListedOneOfTheSameEvent) {
    ButtonUIElement* outsider = MakeButton<ButtonUIElement>("Outsider", {540, 1500}, [](ButtonUIElement& b) {
        b.eventName = "OnChoice";
    });
    ButtonUIElement* other = MakeButton<ButtonUIElement>("Other", {200, 1500}, [](ButtonUIElement& b) {
        b.eventName = "OnOther";
    });
    // Every button at its own world position, so each move is told apart.
    float z = 1.0f;
    // Gives (1, 2, 0) to the first button and (5, 10, 0) to the last. The taps below still aim at
    // the places passed to MakeButton; these positions only serve the comparison.
    for (ButtonUIElement* b : {buttons[0], buttons[1], buttons[2], outsider, other}) {
        b->transform().SetPosition({z, 2.0f * z, 0.0f});
        z += 1.0f;
    }
    struct Case {
        const char* what;
        bool onlyList;
        Engine::Vector2 tap;
        ButtonUIElement* expected;
    };
    const Case cases[] = {
        {"a listed button with its own name", true, {200, 1500}, other},
        {"a listed button moves it to the first listed one of its name", true, {880, 600}, buttons[0]},
        {"an outsider sharing the name moves to the first listed one", true, {540, 1500}, buttons[0]},
        {"an outsider itself when the list does not rule", false, {540, 1500}, outsider},
        {"a listed button itself when the list does not rule", false, {540, 600}, buttons[1]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::GameObject* object = world.CreateGameObject("Highlight");
        object->SetActive(false);
        auto* highlight = object->AddComponent<PositioningBackgroundForButtons>();
        for (ButtonUIElement* b : buttons) highlight->buttons.emplace_back(b);
        highlight->buttons.emplace_back(other);
        highlight->workOnlyForButtonInList = c.onlyList;
        object->SetActive(true);
        Step();
        Tap(c.tap);
        // Guards the next check: a target at the origin would also match a highlight that stayed
        // there.
        EXPECT_NE(c.expected->transform().Position(), Engine::Vector3(0.0f));
        EXPECT_EQ(object->transform().Position(), c.expected->transform().Position());
        // Each case builds its own highlight, so the old one has to be gone before the next tap.
        world.Destroy(object);
        Step();
    }
}

}  // namespace
