// The bus-driven behaviour components: subscription, the active-in-hierarchy rule, switching
// objects, raising events and playing catalogue sounds.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "behaviours/DoBaseOnEvent.h"
#include "behaviours/DoEnableDisable.h"
#include "behaviours/DoEventOn.h"
#include "behaviours/DoPlaySound.h"
#include "engine/scene/ComponentRegistry.h"
#include "support/AudioFixture.h"
#include "support/LogCapture.h"

namespace {

using Utilities::GameEvent;

/// Counts its actions.
class CountingDo : public DoBaseOnEvent {
public:
    int calls = 0;
    void Do(GameEvent*) override { ++calls; }
};
ENGINE_REGISTER_COMPONENT(CountingDo);

class Recorder : public Engine::Component {
public:
    std::vector<std::string> seen;
    void On(GameEvent& event) { seen.push_back(event.EventName); }
};

class DoOnEventTest : public AudioTest::AudioFixture {
protected:
    template <class T>
    T* AddDo(const std::string& eventName, Engine::GameObject* parent = nullptr) {
        Engine::GameObject* object = world.CreateGameObject("Do", parent ? &parent->transform() : nullptr);
        object->SetActive(false);
        T* component = object->AddComponent<T>();
        component->doOnEvent = eventName;
        object->SetActive(true);
        return component;
    }
};

TEST_F(DoOnEventTest, TheBaseActsOnItsEventOnlyWhileActiveInTheHierarchy) {
    BuildLevel();
    Engine::GameObject* parent = world.CreateGameObject("Parent");
    CountingDo* named = AddDo<CountingDo>("Go", parent);
    CountingDo* unnamed = AddDo<CountingDo>("");
    EXPECT_TRUE(named->isInit);
    EXPECT_FALSE(unnamed->isInit) << "an empty name subscribes to nothing";

    bus->TriggerEvent("Go");
    bus->TriggerEvent("Other");
    EXPECT_EQ(named->calls, 1);
    EXPECT_EQ(unnamed->calls, 0);

    named->SetEnabled(false);
    bus->TriggerEvent("Go");
    EXPECT_EQ(named->calls, 2) << "a disabled component keeps its subscription";

    parent->SetActive(false);
    bus->TriggerEvent("Go");
    EXPECT_EQ(named->calls, 2) << "an object inactive in the hierarchy ignores the event";
    parent->SetActive(true);
    bus->TriggerEvent("Go");
    EXPECT_EQ(named->calls, 3);

    world.Destroy(named->gameObject());
    Step();
    bus->TriggerEvent("Go");  // the stale handler is skipped, nothing crashes
    EXPECT_EQ(bus->GetEvent("Go")->ListenerCount(), 1u);
}

TEST_F(DoOnEventTest, EnableDisableSwitchesItsTargetsEvenFromAnInactiveObject) {
    BuildLevel();
    Engine::GameObject* target = world.CreateGameObject("Target");
    Engine::GameObject* holder = world.CreateGameObject("Holder");
    holder->SetActive(false);
    auto* switcher = holder->AddComponent<DoEnableDisable>();
    switcher->doOnEvent = "Show";
    switcher->doDisableEvent = "Hide";
    switcher->targets = {target, nullptr};
    switcher->onDisableAwake = true;
    TestSupport::LogCapture capture;
    holder->SetActive(true);
    EXPECT_FALSE(target->ActiveSelf()) << "onDisableAwake deactivates at creation";
    EXPECT_EQ(capture.CountContaining("DoEnableDisable in \"Holder\" not exist"), 1) << "a missing target is reported";

    holder->SetActive(false);
    bus->TriggerEvent("Show");
    EXPECT_TRUE(target->ActiveSelf());
    bus->TriggerEvent("Hide");
    EXPECT_FALSE(target->ActiveSelf());

    // Authored without targets it switches its own object.
    Engine::GameObject* self = world.CreateGameObject("Self");
    self->SetActive(false);
    self->AddComponent<DoEnableDisable>()->doDisableEvent = "HideSelf";
    self->SetActive(true);
    bus->TriggerEvent("HideSelf");
    EXPECT_FALSE(self->ActiveSelf());
}

TEST_F(DoOnEventTest, EventOnRaisesItsAuthoredNamesWithTheObject) {
    BuildLevel();
    Recorder* recorder = world.CreateGameObject("Recorder")->AddComponent<Recorder>();
    for (const char* name : {"A", "S", "E", "D", "X"}) {
        bus->StartListening(name, Utilities::GameEventHandler::Bind<&Recorder::On>(recorder));
    }
    Engine::GameObject* object = world.CreateGameObject("Raiser");
    object->SetActive(false);
    auto* raiser = object->AddComponent<DoEventOn>();
    raiser->onAwake = "A";
    raiser->onStart = "S";
    raiser->onEnable = "E";
    raiser->onDisable = "D";
    raiser->onDestroy = "";  // none
    object->SetActive(true);
    Step();
    object->SetActive(false);
    world.Destroy(object);
    Step();
    EXPECT_EQ(recorder->seen, (std::vector<std::string>{"A", "E", "S", "D"}));
    EXPECT_EQ(bus->GetEvent("A")->At(0).Object<Engine::GameObject>(), nullptr) << "the raiser is gone now";
}

TEST_F(DoOnEventTest, PlaySoundPlaysOnStartEnableAndItsEvent) {
    BuildLevel();
    struct Case {
        const char* what;
        bool onStart, onEnable;
        const char* eventName;
        int expectedAfterCreation;
    };
    const Case cases[] = {
        {"on start", true, false, "", 1},
        {"on enable", false, true, "", 1},
        {"on its event only", false, false, "Crash", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int idle = SoundPool()->Count();
        Engine::GameObject* object = world.CreateGameObject("Speaker");
        object->transform().SetPosition(Engine::Vector3(2, 0, 3));
        object->SetActive(false);
        auto* player = object->AddComponent<DoPlaySound>();
        player->audioType = PlayOn::CrashCar;
        player->playOnStart = c.onStart;
        player->playOnEnable = c.onEnable;
        player->doOnEvent = c.eventName;
        object->SetActive(true);
        Step();
        EXPECT_EQ(idle - SoundPool()->Count(), c.expectedAfterCreation);
        if (c.expectedAfterCreation > 0) {
            ASSERT_TRUE(player->sound);
            EXPECT_EQ(player->sound->transform().Position(), Engine::Vector3(2, 0, 3));
            player->StopSound();
            EXPECT_FALSE(player->sound->gameObject()->ActiveSelf());
        } else {
            bus->TriggerEvent(c.eventName);
            ASSERT_TRUE(player->sound) << "the bus event plays";
            EXPECT_TRUE(player->sound->IsPlaying());
        }
        world.Destroy(object);
        Step();
    }
}

TEST_F(DoOnEventTest, PlaySoundReportsAMissingPoolAndStaysQuietWithSoundOff) {
    BuildLevel();
    PoolManager::ForgetAllPools();
    TestSupport::LogCapture capture;
    Engine::GameObject* object = world.CreateGameObject("Horn");
    object->SetActive(false);
    auto* player = object->AddComponent<DoPlaySound>();
    player->audioType = PlayOn::CrashCar;
    player->playOnStart = true;
    object->SetActive(true);
    Step();
    EXPECT_EQ(capture.CountContaining("Fail plaing sound\"CrashCar\" in:\"Horn\""), 1);

    InternalMember::playerInfo->soundsOn = false;
    player->PlaySound();
    EXPECT_EQ(capture.CountContaining("Fail plaing sound"), 1) << "sound off is no failure";
    EXPECT_FALSE(player->sound);
}

}  // namespace
