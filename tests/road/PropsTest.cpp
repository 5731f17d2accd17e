// Faces, merge lights, booster pickups and coins in a headless world.

#include <gtest/gtest.h>

#include "behaviours/SpriteController.h"
#include "core/SpineFixture.h"
#include "engine/render/SpriteRenderer.h"
#include "events/Constants.h"
#include "road/Booster.h"
#include "road/Coin.h"
#include "road/LedIndicator.h"
#include "road/LookOn.h"
#include "road/MergeIndicator.h"
#include "road/TrollFace.h"

namespace {

using E = TrollFace::TrollEmotion;

// Every test starts from a built level whose manager holds a sprite list for the faces. Coins,
// merge lights and boosters need no setup beyond this and add what they use in their own test.
class PropsTest : public SpineTest::SpineFixture {
protected:
    void SetUp() override {
        SpineFixture::SetUp();
        BuildLevel();
        // A face's emotion value is used as an index into this list, so the order here has to
        // match the enum; swapping two names would show the wrong picture for both emotions.
        manager->trollEmotions = {"face_Smile", "face_HeavySmile", "face_Cool",  "face_Sleep",
                                  "face_zZz",   "face_Fear",       "face_Love",  "face_Sad",
                                  "face_Shocked", "face_Shy",      "face_BigSmile"};
    }

    // Returns a face that is hidden and has already lived through one frame. The duration of 0.2 s
    // keeps growing and shrinking well inside the half-second and 0.3 s waits the tests use.
    TrollFace* MakeFace() {
        Engine::GameObject* object = world.CreateGameObject("Face");
        object->AddComponent<Engine::SpriteRenderer>();
        object->AddComponent<LookOn>()->onCamera = true;
        auto* face = object->AddComponent<TrollFace>();
        face->duration = 0.2f;
        face->HideImmediately();
        Step();
        return face;
    }
};

TEST_F(PropsTest, AFaceIsReplacedOnlyByAStrongerEmotion) {
    struct Case {
        E first;
        int32_t firstPriority;
        E second;
        int32_t secondPriority;
        E shown;
    };
    // A request wins only with a strictly higher priority: 3 beats 1, while 0 against 0 and 40
    // against 40 leave the first emotion in place.
    const Case cases[] = {
        {E::Sad, 80, E::Shocked, 50, E::Sad},        // a knock-out is not hidden by another car's shock
        {E::Love, 1, E::BigSmile, 3, E::BigSmile},   // a level-up replaces a merge's love
        {E::Smile, 0, E::Cool, 0, E::Smile},         // equal priorities do not replace each other
        {E::Fear, 40, E::Fear, 40, E::Fear},
        {E::Shy, 2, E::Sad, 80, E::Sad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.first));
        TrollFace* face = MakeFace();
        face->ShowEmotion(c.first, c.firstPriority, 2.0f);
        // Three frames are far less than the 2 s display time, so the second request meets a face
        // that is still showing.
        Step(3);
        face->ShowEmotion(c.second, c.secondPriority, 2.0f);
        EXPECT_EQ(face->currentEmotion, c.shown);
        const auto* renderer = face->gameObject()->GetComponent<Engine::SpriteRenderer>();
        // Checks the picture as well as the state, since a refused request must not touch the
        // sprite either.
        EXPECT_EQ(renderer->sprite, manager->trollEmotions[static_cast<size_t>(c.shown)]);
        world.Destroy(face->gameObject());
    }
}

// The waits add up to a timeline: grown at 0.5 s, hidden by 1.3 s after a 1 s display, shrunk to
// nothing by 1.6 s.
TEST_F(PropsTest, AFaceGrowsShowsForItsTimeAndHidesThenTakesAnyEmotion) {
    TrollFace* face = MakeFace();
    auto* look = face->gameObject()->GetComponent<LookOn>();
    face->ShowEmotion(E::Sad, 80, 1.0f);
    EXPECT_TRUE(look->Enabled());
    StepSeconds(0.5f);
    EXPECT_NEAR(face->transform().LocalScale().x, 1.0f, 1e-4f) << "grown to its native scale";
    // Priority 0 against the 80 now showing, so this is refused and must not prolong the running
    // display either.
    face->ShowEmotion(E::Smile, 0, 2.0f);
    EXPECT_EQ(face->currentEmotion, E::Sad);
    StepSeconds(0.8f);
    EXPECT_EQ(face->currentEmotion, E::None) << "the hide timer ends the emotion";
    EXPECT_EQ(face->emotionPriority, 0);
    EXPECT_FALSE(look->Enabled());
    StepSeconds(0.3f);
    EXPECT_NEAR(face->transform().LocalScale().x, 0.0f, 1e-4f) << "shrunk away";
    // Priority 0 is not above the reset priority of 0, yet it is accepted: priorities are compared
    // only while an emotion is showing.
    face->ShowEmotion(E::Smile, 0, 2.0f);
    EXPECT_EQ(face->currentEmotion, E::Smile) << "a weak emotion shows once nothing does";
}

TEST_F(PropsTest, NoneHidesWhateverShowsAndAnInactiveFaceIgnoresRequests) {
    TrollFace* face = MakeFace();
    face->ShowEmotion(E::Sad, 80, 5.0f);
    // None carries priority 0 and still ends an emotion of priority 80, so hiding is not subject
    // to the priority rule.
    face->ShowEmotion(E::None, 0, 0.0f);
    EXPECT_EQ(face->currentEmotion, E::None);
    EXPECT_FALSE(face->IsView());
    EXPECT_EQ(face->emotionPriority, 0);
    StepSeconds(0.3f);
    EXPECT_NEAR(face->transform().LocalScale().x, 0.0f, 1e-4f);

    // Nothing is showing at this point, so the inactive object is the only reason left for
    // refusing Love.
    face->gameObject()->SetActive(false);
    face->ShowEmotion(E::Love, 5, 2.0f);
    EXPECT_EQ(face->currentEmotion, E::None);
}

TEST_F(PropsTest, AnEmotionWithoutASpriteIsReportedAndNotShown) {
    TrollFace* face = MakeFace();
    // Leaves indices 0 to 2: Cool still has its sprite as the last entry, BigSmile lies past the
    // end.
    manager->trollEmotions.resize(3);
    face->ShowEmotion(E::BigSmile, 3, 2.0f);
    EXPECT_EQ(face->currentEmotion, E::None);
    // Succeeds at priority 0 right after the failed request at 3, so a refused emotion must not
    // leave its priority behind.
    face->ShowEmotion(E::Cool, 0, 2.0f);
    EXPECT_EQ(face->currentEmotion, E::Cool);
}

// The test adds only the indicator; the lights, their names and their positions all come from the
// component itself.
TEST_F(PropsTest, MergeLightsSitSideBySideAndFollowTheMergeIndex) {
    Engine::GameObject* object = world.CreateGameObject("MergeIndicator");
    auto* indicator = object->AddComponent<MergeIndicator>();
    Step();
    for (int i = 0; i < MergeIndicator::MAX_LED; ++i) {
        LedIndicator* led = indicator->mergeIndicator[i].Get();
        ASSERT_NE(led, nullptr);
        EXPECT_EQ(led->gameObject()->Name(), "LedIndicator");
        // Centres the row on the second light: x is -0.3, 0 and 0.3 for i = 0, 1 and 2.
        EXPECT_NEAR(led->transform().LocalPosition().x, 0.3f * static_cast<float>(i - 1), 1e-5f);
        ASSERT_NE(led->ledIndicatorLight.Get(), nullptr);
        EXPECT_EQ(led->ledIndicatorLight->gameObject()->Name(), "LedLight");
        EXPECT_NEAR(led->ledIndicatorLight->transform().LocalPosition().z, 0.05f, 1e-6f);
        ASSERT_NE(led->lookOn.Get(), nullptr);
        EXPECT_TRUE(led->lookOn->onCamera);
    }
    auto lit = [&] {
        int count = 0;
        for (const auto& led : indicator->mergeIndicator) count += led->ledIndicatorLight->progress > 0.5f ? 1 : 0;
        return count;
    };
    struct Case {
        int32_t index;
        int lit;
    };
    // Index 5 is capped at the three lights there are, and going from 5 down to 1 proves that
    // lights also go out.
    for (const Case c : {Case{0, 0}, Case{2, 2}, Case{5, 3}, Case{1, 1}}) {
        bus->TriggerEvent(Utilities::Constants::PLAYER_CURRENT_MERGE_INDEX_CHANGE, {c.index});
        EXPECT_EQ(lit(), c.lit) << "merge index " << c.index;
        // No frame runs between the event and this check, so the exact 1 or 0 rules out a gradual
        // fade.
        EXPECT_TRUE(indicator->mergeIndicator[0]->ledIndicatorLight->progress == (c.index > 0 ? 1.0f : 0.0f))
            << "lit at once";
    }
}

TEST_F(PropsTest, ACollectedBoosterShrinksAndIsDestroyed) {
    Engine::GameObject* object = world.CreateGameObject("Booster");
    auto* booster = object->AddComponent<Booster>();
    EXPECT_FLOAT_EQ(booster->timeAction, 5.0f);
    EXPECT_TRUE(booster->isAlive);
    // Turns false once the object is destroyed, which the raw pointer cannot tell; object must not
    // be used after the last wait.
    Engine::Ref<Engine::GameObject> ref(object);
    booster->DestroyByScale(0.5f);
    // Half of the 0.5 s shrink: the booster is smaller but still exists. The next wait brings the
    // total to 0.55 s, just past the end.
    StepSeconds(0.25f);
    EXPECT_TRUE(ref);
    EXPECT_LT(object->transform().LocalScale().x, 1.0f);
    StepSeconds(0.3f);
    EXPECT_FALSE(ref);
}

TEST_F(PropsTest, ACoinFliesToTheInventoryPointThenCreditsAndGoesBackToItsPool) {
    Engine::GameObject* target = world.CreateGameObject("Inventory");
    target->transform().SetLocalPosition(Engine::Vector3(3.0f, 4.0f, 0.0f));
    manager->InventoryTransform = target;
    field->type = StorageData::LevelType::MainMenu;  // coins join the total at once here
    manager->SetCoinsCount(10);
    Engine::GameObject* object = world.CreateGameObject("Coin");
    auto* coin = object->AddComponent<Coin>();
    coin->nominal = 5;
    int done = 0;
    // Counts the calls, so a callback fired twice would fail as well as one that never came.
    coin->doneAction = [&] { ++done; };
    Step();
    coin->Activate(nullptr);
    StepSeconds(1.0f);
    // The nominal of 5 is credited on arrival, not on activation: the total stays 10 at 1 s and is
    // 15 by 1.6 s.
    EXPECT_EQ(manager->CoinsCount(), 10) << "still flying";
    EXPECT_TRUE(object->ActiveSelf());
    StepSeconds(0.6f);
    EXPECT_EQ(manager->CoinsCount(), 15);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(object->transform().LocalPosition().x, 3.0f, 1e-4f);
    EXPECT_FALSE(object->ActiveSelf()) << "no pool: the coin is put away";
}

}  // namespace
