// The loading screen on the real build order: a level loads behind it in the background, the
// progress runs 0 → 70 → 75 → 78 → 79 → 85 → 100 %, the screen goes and the game is told once.

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "engine/scene/SceneManager.h"
#include "events/Constants.h"
#include "support/AudioFixture.h"
#include "support/LogCapture.h"
#include "ui/Loading.h"

namespace {

/// Remembers every percentage the screen shows.
class RecordingLoading : public Loading {
public:
    // Consecutive repeats are dropped before they get here, so a test can compare the whole
    // sequence exactly, however many frames a stage stays on one value.
    std::vector<float> shown;
    void UpdateVisualProgress(float percent) override {
        if (shown.empty() || shown.back() != percent) shown.push_back(percent);
        Loading::UpdateVisualProgress(percent);
    }
};

// Builds the screen in code: a root object with a percentage label under it and a listener that
// records the name passed to each onContinue.
class LoadingTest : public AudioTest::AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        ASSERT_TRUE(world.Scenes().LoadBuildOrder(std::filesystem::path(ROADGAME_SOURCE_DIR) / "assets" / "build.json"));
        // IsInit is static and outlives a test, so it is cleared here and again in TearDown;
        // otherwise a finished load in one test would satisfy or break the check in the next.
        GameManager::IsInit = false;
        Engine::GameObject* object = world.CreateGameObject("LoadingScreen");
        // Kept inactive until the label and the listener are attached, so the component becomes
        // active with both in place.
        object->SetActive(false);
        label = world.CreateGameObject("Percent", &object->transform())->AddComponent<Engine::Label>();
        loading = object->AddComponent<RecordingLoading>();
        loading->porcentLabel = label;
        loading->onContinue.AddListener([this](const std::string& name) { continued.push_back(name); });
        object->SetActive(true);
        // The screen has to outlive the scene change it starts, since the tests still read
        // `loading` and `label` after the new scene is active.
        object->DontDestroyOnLoad();
        Step();
    }
    void TearDown() override {
        GameManager::IsInit = false;
        AudioFixture::TearDown();
    }

    RecordingLoading* loading = nullptr;
    Engine::Label* label = nullptr;
    std::vector<std::string> continued;
};

TEST_F(LoadingTest, LoadsTheSceneBehindTheProgressSequenceAndContinuesOnce) {
    loading->LoadScene("Level2");
    EXPECT_EQ(label->Text(), "");
    // Stops at the first onContinue; the 600-frame cap turns a load that never finishes into a
    // failed assertion instead of an endless loop.
    for (int i = 0; i < 600 && continued.empty(); ++i) Step();
    ASSERT_EQ(continued, std::vector<std::string>{"Level2"});
    EXPECT_EQ(world.Scenes().ActiveSceneName(), "Level2");
    EXPECT_EQ(loading->shown, (std::vector<float>{0, 70, 75, 78, 79, 85, 100}));
    EXPECT_EQ(label->Text(), "100%");
    EXPECT_TRUE(GameManager::IsInit);
    EXPECT_FALSE(loading->gameObject()->ActiveSelf()) << "the screen hides itself";
    // Extra frames after the end, in which a second onContinue would show up.
    Step(30);
    EXPECT_EQ(continued.size(), 1u);
}

TEST_F(LoadingTest, AnEmptyNameShowsTheScreenAndLoadsNothing) {
    loading->LoadScene("");
    Step(30);
    EXPECT_TRUE(loading->gameObject()->ActiveSelf());
    EXPECT_TRUE(loading->shown.empty());
    EXPECT_TRUE(continued.empty());
}

TEST_F(LoadingTest, ASceneOutsideTheBuildOrderIsReportedAndTheCurrentSceneStays) {
    TestSupport::LogCapture log;
    const int before = world.Scenes().ActiveSceneBuildIndex();
    loading->LoadScene("Level99");
    Step(10);
    // Exactly one report over ten frames: the refused load is not tried again on each update.
    EXPECT_EQ(log.CountContaining("\"Level99\" is not in the build order"), 1);
    EXPECT_EQ(world.Scenes().ActiveSceneBuildIndex(), before);
    EXPECT_TRUE(continued.empty());
    EXPECT_FALSE(GameManager::IsInit);
}

}  // namespace
