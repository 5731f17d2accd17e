// The collapsible menu scales its container open and shut on the game clock, toggled by its
// button through the real pointer routing.

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "ui/MiniMenu.h"

namespace {

class MiniMenuTest : public UiTest::UiFixture {
protected:
    /// A menu at the screen centre with a container child; own Button unless `withOwnButton` is false.
    MiniMenu* Menu(bool isOpen, bool withOwnButton = true) {
        Engine::GameObject* object = Element("Menu", {540, 960});
        if (withOwnButton) object->AddComponent<Engine::Button>();
        Engine::GameObject* box = Element("Container", {0, 0}, {400, 600}, object);
        box->SetActive(true);
        menu = object->AddComponent<MiniMenu>();
        menu->container = box->GetComponent<Engine::RectTransform>();
        menu->isOpen = isOpen;
        object->SetActive(true);
        Step();  // first update applies isOpen at once
        return menu;
    }
    float Scale() const { return menu->container->transform().LocalScale().x; }

    MiniMenu* menu = nullptr;
};

TEST_F(MiniMenuTest, TappingTheButtonUnfoldsThenFoldsTheContainerOverTheDuration) {
    Menu(false);
    EXPECT_FLOAT_EQ(Scale(), 0.0f);
    EXPECT_FALSE(menu->IsView());

    Tap({540, 960});  // pressed in one frame, toggled in the next
    EXPECT_TRUE(menu->IsView()) << "open as soon as it starts opening";
    struct Sample {
        int frames;  // frames after the tap
        float scale;
    };
    // 15 frames of 1/60 s are 0.25 s: the animation runs its full length, all three axes.
    for (const Sample s : {Sample{6, 6.0f / 15}, Sample{6, 12.0f / 15}, Sample{3, 1.0f}}) {
        Step(s.frames);
        EXPECT_NEAR(Scale(), s.scale, 1e-3f);
    }
    const Engine::Vector3 full = menu->container->transform().LocalScale();
    EXPECT_FLOAT_EQ(full.y, 1.0f);
    EXPECT_FLOAT_EQ(full.z, 1.0f);

    Tap({540, 960});
    EXPECT_FALSE(menu->IsView());
    Step(6);
    EXPECT_NEAR(Scale(), 1.0f - 6.0f / 15, 1e-3f);
    Step(9);
    EXPECT_FLOAT_EQ(Scale(), 0.0f);
}

TEST_F(MiniMenuTest, ShowingAnOpenMenuDoesNothingAndAReversalRestartsFromTheFullRange) {
    Menu(true);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    menu->ShowHide(true);
    menu->Show();
    Step(3);
    EXPECT_FLOAT_EQ(Scale(), 1.0f) << "no animation was started";

    menu->ShowHideImmediately(false);
    menu->Open();
    Step(7);  // about halfway open
    EXPECT_LT(Scale(), 0.6f);
    menu->ShowHide(false);
    EXPECT_FLOAT_EQ(Scale(), 1.0f) << "closing starts from full size, not from where opening was";
    Step(1);
    EXPECT_NEAR(Scale(), 14.0f / 15, 1e-3f);
    Step(14);
    EXPECT_FLOAT_EQ(Scale(), 0.0f);
    EXPECT_FALSE(menu->IsView());
}

TEST_F(MiniMenuTest, AnInactiveMenuJumpsToItsStateAndDeactivatingFinishesARunningAnimation) {
    Menu(false);
    menu->gameObject()->SetActive(false);
    menu->ShowHide(true);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);

    menu->gameObject()->SetActive(true);
    menu->Close();
    Step(4);
    menu->gameObject()->SetActive(false);
    EXPECT_FLOAT_EQ(Scale(), 0.0f);
    EXPECT_FALSE(menu->IsView());
}

TEST_F(MiniMenuTest, WithoutItsOwnButtonTheFirstChildButtonTogglesIt) {
    Engine::GameObject* object = Element("Menu", {540, 960}, {600, 600});
    Engine::GameObject* box = Element("Container", {300, 300}, {400, 600}, object);
    Engine::GameObject* toggle = Element("Toggle", {100, 500}, {100, 100}, object);
    toggle->AddComponent<Engine::Button>();
    toggle->AddComponent<ButtonUIElement>();
    box->SetActive(true);
    toggle->SetActive(true);
    menu = object->AddComponent<MiniMenu>();
    menu->container = box->GetComponent<Engine::RectTransform>();
    object->SetActive(true);
    Step();

    Tap({540, 960});  // the menu's own picture, no button there
    Step(20);
    EXPECT_FALSE(menu->IsView());
    Tap({340, 1160});  // the child button, at its place inside the menu
    Step(20);
    EXPECT_TRUE(menu->IsView());
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

}  // namespace
