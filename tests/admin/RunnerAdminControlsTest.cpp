// The lane runner's tuning controls on the real admin panel: captions in order, ranges, start
// values and the fields they write.

#include <gtest/gtest.h>

#include "admin/AdminCheckBox.h"
#include "admin/AdminPanel.h"
#include "admin/AdminSlider.h"
#include "engine/scene/ComponentRegistry.h"
#include "kit/RunnerCharacterController.h"
#include "ui/UiFixture.h"

namespace {

// Gives the controller empty trigger and collision handlers, so the tests exercise its admin
// registration without any contact behaviour.
class TunedRunner : public QUILLMARK::RunnerCharacterController {
public:
    void OnTriggerEnter(Engine::Collider&) override {}
    void OnCollisionEnter(const Engine::Collision&) override {}
};
ENGINE_REGISTER_COMPONENT(TunedRunner);

class RunnerAdminControlsTest : public UiTest::UiFixture {
protected:
    AdminPanel* MakePanel() {
        const Engine::GameObject* templ = world.Templates().Get("templates/admin/AdminPanel");
        EXPECT_NE(templ, nullptr);
        Engine::GameObject* root = world.Instantiate(*templ);
        root->SetActive(true);
        Step();
        return AdminPanel::Instance();
    }
    Engine::GameObject* Child(AdminPanel* panel, const std::string& name, int* index = nullptr) {
        // Searches direct children only. The index is written only on a match, so a caller's
        // starting value survives a miss.
        for (int i = 0; i < panel->transform().ChildCount(); ++i) {
            Engine::GameObject* child = panel->transform().GetChild(i)->gameObject();
            if (child->Name() == name) {
                if (index) *index = i;
                return child;
            }
        }
        return nullptr;
    }
};

// The panel exists before the runner's first step, because that is when the runner looks for it.
// The speed is changed before that step too, so the slider's start value of 7.5 must come from the
// field and not from a constant.
TEST_F(RunnerAdminControlsTest, TheRunnerRegistersItsFiveControlsInOrderAndTheyWriteItsFields) {
    AdminPanel* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    auto* runner = world.CreateGameObject("Runner")->AddComponent<TunedRunner>();
    runner->speedMove = 7.5f;
    Step();
    // Starting at -1 lets the first control sit at child index 0; after that each index must
    // exceed the one before.
    int previous = -1;
    for (const auto& control : QUILLMARK::RunnerCharacterController::adminControls) {
        int index = -1;
        Engine::GameObject* child = Child(panel, control.caption, &index);
        ASSERT_NE(child, nullptr) << control.caption;
        if (std::string(control.caption) != "Unstoppable") {
            // "Unstoppable" may already be one of the panel's own controls; the rest follow in order.
            EXPECT_GT(index, previous) << control.caption;
            previous = index;
            auto* slider = child->GetComponent<AdminSlider>();
            ASSERT_NE(slider, nullptr) << control.caption;
            EXPECT_FLOAT_EQ(slider->slider->MinValue(), control.min) << control.caption;
            EXPECT_FLOAT_EQ(slider->slider->MaxValue(), control.max) << control.caption;
            EXPECT_FALSE(slider->slider->WholeNumbers()) << control.caption;
        }
    }
    auto* front = Child(panel, "FrontSpeed")->GetComponent<AdminSlider>();
    EXPECT_FLOAT_EQ(front->slider->Value(), 7.5f) << "starts at the field's value";
    // From here the direction is reversed: moving a slider must write the runner's field at once,
    // with no further step.
    front->slider->SetValue(12.0f);
    EXPECT_FLOAT_EQ(runner->speedMove, 12.0f);
    Child(panel, "StrafeSpeed")->GetComponent<AdminSlider>()->slider->SetValue(900.0f);
    EXPECT_FLOAT_EQ(runner->maxStrafeSpeed, 900.0f);
    Child(panel, "SprintCoef")->GetComponent<AdminSlider>()->slider->SetValue(2.0f);
    EXPECT_FLOAT_EQ(runner->sprintCoef, 2.0f);
    Child(panel, "SprintTime")->GetComponent<AdminSlider>()->slider->SetValue(3.0f);
    EXPECT_FLOAT_EQ(runner->sprintTime, 3.0f);
}

// Covers two reasons for registering nothing. The first runner takes its step before any panel
// exists and doesn't catch up once one appears; the second has a panel but its switch is off. The
// single lookup at the end covers both.
TEST_F(RunnerAdminControlsTest, WithoutAPanelOrWithTheSwitchOffNothingIsRegistered) {
    auto* runner = world.CreateGameObject("Runner")->AddComponent<TunedRunner>();
    Step();  // no panel in the scene: no error, no controls
    AdminPanel* panel = MakePanel();
    Engine::GameObject* object = world.CreateGameObject("Quiet runner");
    // The object is inactive while the component is added, so the switch is already off when
    // activation starts the runner.
    object->SetActive(false);
    auto* quiet = object->AddComponent<TunedRunner>();
    quiet->showSettingsInAdminPanel = false;
    object->SetActive(true);
    Step();
    EXPECT_EQ(Child(panel, "FrontSpeed"), nullptr);
    (void)runner;
}

}  // namespace
