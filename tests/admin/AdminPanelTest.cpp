// The admin panel on its real templates: opening after five requests, value rounding and storage,
// stored values applied at start, bad stored values, the cheat buttons and clearing the saves.

#include <gtest/gtest.h>

#include "admin/AdminPanel.h"
#include "data/InternalMember.h"
#include "engine/input/Input.h"
#include "engine/storage/PlayerPrefs.h"
#include "support/LogCapture.h"
#include "ui/UiFixture.h"

namespace {

// Starts each test with the manager's permission on and the command-line permission off, so a test
// that needs another combination sets it before or after MakePanel. Input, stepping and event
// recording come from the base fixture.
class AdminPanelTest : public UiTest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // This flag is static and outlives a test's world, so it is reset both here and in
        // TearDown; otherwise one test's permission would carry over into the next.
        AdminPanel::allowByCommandLine = false;
        manager->allowAdminPanelInReleaseVersion = true;
    }
    void TearDown() override {
        AdminPanel::allowByCommandLine = false;
        UiFixture::TearDown();
    }

    /// The panel of the real template, created and first updated.
    AdminPanel* MakePanel() {
        // The checks here are EXPECT rather than ASSERT because a fatal assertion can't be used in
        // a function that returns a value.
        const Engine::GameObject* templ = world.Templates().Get("templates/admin/AdminPanel");
        EXPECT_NE(templ, nullptr);
        Engine::GameObject* root = world.Instantiate(*templ);
        root->SetActive(true);
        // The panel has to be active and stepped once before WasInited holds and its controls can
        // be looked up.
        Step();
        AdminPanel* panel = AdminPanel::Instance();
        EXPECT_NE(panel, nullptr);
        EXPECT_TRUE(panel->WasInited());
        return panel;
    }

    template <class T>
    T* Control(AdminPanel* panel, const std::string& name) {
        // Only direct children are searched and the first one with the name decides. An unknown
        // name gives nullptr, which many tests dereference unchecked, so a renamed control shows
        // up as a crash there.
        for (int i = 0; i < panel->transform().ChildCount(); ++i) {
            Engine::GameObject* child = panel->transform().GetChild(i)->gameObject();
            if (child->Name() == name) return child->GetComponent<T>();
        }
        return nullptr;
    }

    int ChildrenNamed(AdminPanel* panel, const std::string& name) {
        int count = 0;
        // Counts all matches where Control stops at the first, which lets a test notice a
        // duplicate control.
        for (int i = 0; i < panel->transform().ChildCount(); ++i) {
            if (panel->transform().GetChild(i)->gameObject()->Name() == name) ++count;
        }
        return count;
    }
};

// ShowHide returns the resulting visibility. Requests one to four return false, the fifth shows
// the panel, the sixth hides it and the seventh shows it again without another four requests.
TEST_F(AdminPanelTest, OpensOnTheFifthRequestAndThenTogglesAtOnce) {
    AdminPanel* panel = MakePanel();
    EXPECT_FALSE(panel->IsShown());
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(panel->ShowHide()) << "request " << i + 1;
    EXPECT_FALSE(panel->IsShown());
    EXPECT_TRUE(panel->ShowHide());
    EXPECT_TRUE(panel->IsShown());
    EXPECT_EQ(panel->canvasGroup->alpha, 1.0f);
    EXPECT_FALSE(panel->ShowHide());
    EXPECT_FALSE(panel->IsShown());
    EXPECT_EQ(panel->canvasGroup->alpha, 0.0f);
    EXPECT_TRUE(panel->ShowHide()) << "the counter is never reset";
}

// Ten requests are twice the usual threshold, so the refusal comes from the missing permission and
// not from too few calls. The four results after the switch are ignored; only the fifth is
// checked.
TEST_F(AdminPanelTest, NeverOpensWithoutPermissionUnlessTheCommandLineAllowsIt) {
    manager->allowAdminPanelInReleaseVersion = false;
    AdminPanel* panel = MakePanel();
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(panel->ShowHide());
    EXPECT_FALSE(panel->IsShown());
    AdminPanel::allowByCommandLine = true;
    for (int i = 0; i < 4; ++i) panel->ShowHide();
    EXPECT_TRUE(panel->ShowHide());
}

TEST_F(AdminPanelTest, FiveTapsOnTheLevelLabelSpotOpenIt) {
    AdminPanel* panel = MakePanel();
    // Over the level label at the top centre of the screen.
    const Engine::Vector2 corner{static_cast<float>(Engine::Screen::Width()) * 0.5f,
                                 static_cast<float>(Engine::Screen::Height()) * (1.0f - 110.0f / 1920.0f)};
    // On a screen 1080 wide and 1920 high the point is (540, 1810), because 1920 * (1 - 110 /
    // 1920) = 1810. Four taps stay below the threshold and the fifth reaches it.
    for (int i = 0; i < 4; ++i) Tap(corner);
    EXPECT_FALSE(panel->IsShown());
    Tap(corner);
    EXPECT_TRUE(panel->IsShown());
}

// Rounding applies to the caption alone. For 0.86 the label shows 0.9, while the slider, the
// stored preference and the background's alpha all keep 0.86.
TEST_F(AdminPanelTest, FloatSliderRoundsShowsAndStores) {
    AdminPanel* panel = MakePanel();
    AdminSlider* transp = Control<AdminSlider>(panel, "Transp");
    ASSERT_NE(transp, nullptr);
    transp->slider->SetValue(0.86f);
    EXPECT_FLOAT_EQ(transp->slider->Value(), 0.86f);
    EXPECT_EQ(transp->Text(), "Transp: 0.9");
    EXPECT_FLOAT_EQ(Engine::PlayerPrefs::GetFloat("Transp"), 0.86f);
    EXPECT_FLOAT_EQ(panel->myBackGround->color.a, 0.86f);

    AdminSlider* road = Control<AdminSlider>(panel, "RoadDist");
    ASSERT_NE(road, nullptr);
    // The unit suffix and the lack of decimals belong to this control's caption; the level still
    // receives 812.4.
    road->slider->SetValue(812.4f);
    EXPECT_EQ(road->Text(), "RoadDist: 812m");
    EXPECT_FLOAT_EQ(GameManager::LevelsSettings()->levels.front().maxDistance, 812.4f);
}

// The format's length counts, not its digits: "F01" has three characters and turns 0.8666 into
// 0.867, while "F" has one and turns 12.34 into 12.3. An empty format returns 2.5 unrounded
// instead of rounding it to a whole number.
TEST_F(AdminPanelTest, RoundByKeepsAsManyDecimalsAsTheFormatHasCharacters) {
    struct Case {
        float value;
        const char* format;
        float expected;
    } cases[] = {
        {0.86f, "F01", 0.86f}, {0.8666f, "F01", 0.867f}, {12.34f, "F", 12.3f}, {0.125f, "F00", 0.125f}, {2.5f, "", 2.5f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(AdminPanel::RoundBy(c.value, c.format), c.expected) << c.format;
}

// The preferences are written before MakePanel because the panel reads them while it starts. The
// fractional frame rate 45.7 becomes 45, so it is truncated and not rounded to 46.
TEST_F(AdminPanelTest, StoredValuesAreAppliedAtStart) {
    Engine::PlayerPrefs::SetFloat("Frame rate", 45.7f);
    Engine::PlayerPrefs::SetInt("CanChangeSpeed", 1);
    Engine::PlayerPrefs::SetFloat("RoadDist", 900.0f);
    Engine::PlayerPrefs::SetInt("ImmortalyBooster", 1);
    // Starting from false proves that the later true comes from the stored 1.
    manager->canChangeSpeed = false;
    AdminPanel* panel = MakePanel();
    EXPECT_EQ(panel->targetFrameRate, 45);
    EXPECT_TRUE(manager->canChangeSpeed);
    EXPECT_FLOAT_EQ(GameManager::LevelsSettings()->levels.front().maxDistance, 900.0f);
    EXPECT_TRUE(Control<AdminCheckBox>(panel, "ImmortalyBooster")->toggle->IsOn());
}

// Applying a default must not write its key. Otherwise the first launch would freeze the defaults
// as if the player had chosen them, and a changed default would no longer reach that profile.
TEST_F(AdminPanelTest, StartValuesReachTheGameButOnlyChangesAreStored) {
    AdminPanel* panel = MakePanel();
    EXPECT_FLOAT_EQ(panel->myBackGround->color.a, 0.8f);
    for (const char* key : {"Transp", "Quality", "Frame rate", "RoadDist", "CarEveryMeter", "CanFlyRotate"}) {
        EXPECT_FALSE(Engine::PlayerPrefs::HasKey(key)) << key;
    }
    Control<AdminSlider>(panel, "Frame rate")->slider->SetValue(90.0f);
    EXPECT_FLOAT_EQ(Engine::PlayerPrefs::GetFloat("Frame rate"), 90.0f);
}

// Two kinds of bad value are covered. Text under a numeric key can't be used, so the frame rate
// takes its default 60; the number 7 is usable but above the slider's range, so it is clamped to
// 1. Each key is named in exactly one log line.
TEST_F(AdminPanelTest, BadStoredValuesFallBackOrClampWithOneLine) {
    // The capture starts before the panel is created, since the bad values are reported during its
    // start.
    TestSupport::LogCapture log;
    Engine::PlayerPrefs::SetString("Frame rate", "fast");
    Engine::PlayerPrefs::SetFloat("Transp", 7.0f);
    AdminPanel* panel = MakePanel();
    EXPECT_EQ(panel->targetFrameRate, 60);
    EXPECT_EQ(log.CountContaining("\"Frame rate\""), 1);
    EXPECT_FLOAT_EQ(Control<AdminSlider>(panel, "Transp")->slider->Value(), 1.0f);
    EXPECT_EQ(log.CountContaining("\"Transp\""), 1);
}

TEST_F(AdminPanelTest, CheckBoxRaisesItsEventAtCreationAndOnEveryChange) {
    // "ImmortalyBooster" starts off like the template's box: no change, still one event.
    Listen({"OnImmortalyBoosterClick"});
    AdminPanel* panel = MakePanel();
    ASSERT_EQ(recorder->Names(), std::vector<std::string>{"OnImmortalyBoosterClick"});
    // The payload pointer is checked first because the next line dereferences it.
    ASSERT_NE(recorder->heard[0].first.Value<bool>(), nullptr);
    EXPECT_FALSE(*recorder->heard[0].first.Value<bool>());
    Control<AdminCheckBox>(panel, "ImmortalyBooster")->toggle->SetIsOn(true);
    ASSERT_EQ(recorder->heard.size(), 2u);
    EXPECT_TRUE(*recorder->heard[1].first.Value<bool>());
    // The fallback -1 tells a missing key from a stored 0 or 1.
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("ImmortalyBooster", -1), 1);
    // The switch has to reach the Immortality offers of every level, not just the level being
    // played.
    for (const auto& level : GameManager::LevelsSettings()->levels) {
        for (const auto& offer : level.boosterSettings) {
            if (offer.boosterType == BoosterType::Immortality) {
                EXPECT_TRUE(offer.enableInGame);
            }
        }
    }
    Control<AdminCheckBox>(panel, "CanFlyRotate")->toggle->SetIsOn(false);
    EXPECT_FALSE(manager->canFlyRotate);
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("CanFlyRotate", -1), 0);
}

// BoosterSpawn has no action and raises its own click event. ShowTutorial has one, so only the
// action's ShowTutorialPopUp is heard; listening for OnShowTutorialClick as well is what proves
// that it stays silent.
TEST_F(AdminPanelTest, ButtonsRaiseTheirEventOnlyWithoutAnAction) {
    Listen({"OnBoosterSpawnClick", "OnSkipLevelClick", "OnShowTutorialClick", "ShowTutorialPopUp"});
    AdminPanel* panel = MakePanel();
    Control<AdminButton>(panel, "BoosterSpawn")->button->onClick.Invoke();
    Control<AdminButton>(panel, "ShowTutorial")->button->onClick.Invoke();
    EXPECT_EQ(recorder->Names(), (std::vector<std::string>{"OnBoosterSpawnClick", "ShowTutorialPopUp"}));
}

// The name is the label's identity: the second call returns the same pointer with new text, and
// the child count grows by one over both calls.
TEST_F(AdminPanelTest, PrintWithAnExistingNameChangesThatLabelOnly) {
    AdminPanel* panel = MakePanel();
    const int children = panel->transform().ChildCount();
    AdminSimpleLabel* first = AdminPanel::Print("speed", "12");
    AdminSimpleLabel* again = AdminPanel::Print("speed", "13");
    EXPECT_EQ(first, again);
    EXPECT_EQ(again->Text(), "13");
    EXPECT_EQ(panel->transform().ChildCount(), children + 1);
    EXPECT_EQ(ChildrenNamed(panel, "speed"), 1);
}

// One press must add 100, not 200, both in the manager and in storage.
TEST_F(AdminPanelTest, HundredCoinsReachTheStoredProfileOnce) {
    AdminPanel* panel = MakePanel();
    const int before = manager->CoinsCount();
    Control<AdminButton>(panel, "+100 coins")->button->onClick.Invoke();
    EXPECT_EQ(manager->CoinsCount(), before + 100);
    // Dropping the profile in memory forces LoadData to read it back from storage, so the last
    // check can't pass on the cached object.
    InternalMember::playerInfo.reset();
    InternalMember::LoadData();
    EXPECT_EQ(InternalMember::playerInfo->coinsCount, before + 100);
}

// Level, coins, a slider and a check box are all moved off their defaults first, so each later
// check proves a real reset.
TEST_F(AdminPanelTest, ClearSavesLeavesTheDefaultProfileAndPanelValues) {
    AdminPanel* panel = MakePanel();
    InternalMember::playerInfo->currentLevel = 7;
    Control<AdminButton>(panel, "+100 coins")->button->onClick.Invoke();
    Control<AdminSlider>(panel, "Frame rate")->slider->SetValue(30.0f);
    Control<AdminCheckBox>(panel, "CanFlyRotate")->toggle->SetIsOn(false);

    Control<AdminButton>(panel, "ClearSaves")->button->onClick.Invoke();
    // The profile, the manager's own coin count and the panel's values are separate copies, and
    // each has to return to its default.
    EXPECT_EQ(InternalMember::playerInfo->coinsCount, 0);
    EXPECT_EQ(InternalMember::playerInfo->currentLevel, StorageData::PlayerInfo().currentLevel);
    EXPECT_EQ(manager->CoinsCount(), 0);
    EXPECT_EQ(panel->targetFrameRate, 60);
    EXPECT_TRUE(manager->canFlyRotate);
    // Resetting the controls must not write their defaults back, so the keys stay absent
    // afterwards.
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("Frame rate"));
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("CanFlyRotate"));

    // The quit save writes the profile in memory: it must be the default one now.
    manager->OnApplicationQuit();
    InternalMember::playerInfo.reset();
    InternalMember::LoadData();
    EXPECT_EQ(InternalMember::playerInfo->coinsCount, 0);
    EXPECT_EQ(InternalMember::playerInfo->currentLevel, StorageData::PlayerInfo().currentLevel);
}

// A height of 2340 gives a divisor of 2, while 1080 leaves it at 1. The divisor is put back to 1
// in between, because otherwise the first result would still be in the field.
TEST_F(AdminPanelTest, ResolutionReductionDividesTallScreensOnly) {
    AdminPanel* panel = MakePanel();
    panel->nativeResolution = {1080, 2340, 60};
    panel->ApplyNoHight1080(true);
    EXPECT_FLOAT_EQ(panel->reduceResolutionOn, 2.0f);
    panel->reduceResolutionOn = 1.0f;
    panel->nativeResolution = {720, 1080, 60};
    panel->ApplyNoHight1080(true);
    EXPECT_FLOAT_EQ(panel->reduceResolutionOn, 1.0f);
    EXPECT_EQ(panel->resolutionLabel->Text(), panel->curResolution());
}

// The check box template is cleared while the root is still inactive, before the controls are
// built. Each of the four check boxes then logs one line and is skipped, while sliders and opening
// keep working.
TEST_F(AdminPanelTest, AMissingTemplateSkipsItsControlsButThePanelStillOpens) {
    TestSupport::LogCapture log;
    const Engine::GameObject* templ = world.Templates().Get("templates/admin/AdminPanel");
    ASSERT_NE(templ, nullptr);
    Engine::GameObject* root = world.Instantiate(*templ);
    // The argument true includes inactive objects; the root has not been activated yet.
    AdminPanel* panel = root->GetComponentInChildren<AdminPanel>(true);
    panel->checkBoxTemplate = nullptr;
    root->SetActive(true);
    Step();
    EXPECT_EQ(log.CountContaining("check box template is not set"), 4);
    EXPECT_NE(Control<AdminSlider>(panel, "Frame rate"), nullptr);
    for (int i = 0; i < 4; ++i) panel->ShowHide();
    EXPECT_TRUE(panel->ShowHide());
}

// Heavier presets wait more ticks between updates: 6, 4, then 2. Listening starts after MakePanel
// so that events from creation aren't counted. VeryLow turns smoke off, Low leaves it off without
// an event and Max turns it on, which makes two events.
TEST_F(AdminPanelTest, PerformancePresetsSetUpdateRateAndSmoke) {
    AdminPanel* panel = MakePanel();
    Listen({"OnViewCarsSmokeClick"});
    panel->SetGamingPerformance(GamingPerformance::VeryLow);
    EXPECT_EQ(panel->tickCountBeforeUpdate, 6);
    EXPECT_FALSE(panel->CarsSmoke());
    panel->SetGamingPerformance(GamingPerformance::Low);
    EXPECT_EQ(panel->tickCountBeforeUpdate, 4);
    EXPECT_FALSE(panel->CarsSmoke());
    panel->SetGamingPerformance(GamingPerformance::Max);
    EXPECT_EQ(panel->tickCountBeforeUpdate, 2);
    EXPECT_TRUE(panel->CarsSmoke());
    EXPECT_EQ(recorder->heard.size(), 2u) << "smoke changed twice";
}

// One sample is taken from each of four bands, red, orange, green and cyan. The pair 59.9 and 60
// pins the top boundary: exactly 60 already belongs to the cyan band.
TEST_F(AdminPanelTest, FpsColoursByBand) {
    EXPECT_EQ(AdminPanel::getColorByFpsValue(19.9f), Engine::Color(1, 0, 0, 1));
    EXPECT_EQ(AdminPanel::getColorByFpsValue(29.0f), Engine::Color(1, 0.5f, 0, 1));
    EXPECT_EQ(AdminPanel::getColorByFpsValue(59.9f), Engine::Color(0, 1, 0, 1));
    EXPECT_EQ(AdminPanel::getColorByFpsValue(60.0f), Engine::Color(0, 1, 1, 1));
}

}  // namespace
