// Behaviours that invoke authored callbacks, wait, repeat, pulse a scale, follow a former
// parent, and raise bus events when destroyed or when a trigger is entered.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "behaviours/DoActionByTime.h"
#include "behaviours/DoDetachParentButHoldInAldPosition.h"
#include "behaviours/DoEventOnDestroy.h"
#include "behaviours/DoEventOnTriggerEvent.h"
#include "behaviours/DoInvokeByEvent.h"
#include "behaviours/DoInvokeInUpdateByPeriod.h"
#include "behaviours/DoInvokeWithBoolean.h"
#include "behaviours/DoScalableByEvent.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/MethodRegistry.h"
#include "engine/time/Time.h"
#include "engine/physics/BoxCollider.h"
#include "support/AudioFixture.h"
#include "support/LogCapture.h"

namespace {

using Engine::GameObject;
using Utilities::GameEvent;

/// Every call a Switchable received, as "Hit" / "Turn(true)".
std::vector<std::string> switched;
/// Game time of each Hit.
std::vector<double> hitTimes;

/// Target of the authored callbacks.
class Switchable : public Engine::Component {
public:
    void Hit() {
        switched.emplace_back("Hit");
        // Notes the game time and not the wall clock, so the tests can check the moments of the
        // calls exactly, however fast the frames are stepped.
        hitTimes.push_back(Engine::Time::State().time);
    }
    void Turn(bool on) { switched.push_back(on ? "Turn(true)" : "Turn(false)"); }
};
// The tests name this class and its methods as text in AddAuthoredListener, so the registered
// names have to match the strings "Switchable", "Hit" and "Turn".
ENGINE_REGISTER_COMPONENT(Switchable);
ENGINE_REGISTER_METHOD(Switchable, Hit);
ENGINE_REGISTER_METHOD(Switchable, Turn);

/// Records the bus events it hears with their payload size.
class BusLog : public Engine::Component {
public:
    std::vector<std::string> heard;
    std::vector<size_t> payloadSizes;
    /// The object in the first payload slot of the last event heard.
    Engine::Object* firstObject = nullptr;
    // Also runs for events raised without a payload, so slot 0 is asked for even when Objects is
    // empty; the recorded size tells the two cases apart.
    void On(GameEvent& event) {
        heard.push_back(event.EventName);
        payloadSizes.push_back(event.Objects.size());
        // Kept for comparing identities only. The log does not own the object, which may be gone
        // later.
        firstObject = event.At(0).Object<Engine::Object>();
    }
};

class DoInvokeTest : public AudioTest::AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        // Both lists live outside the fixture and so outlast a test; without clearing them, calls
        // from the previous test would be counted in this one.
        switched.clear();
        hitTimes.clear();
        BuildLevel();
        target = world.CreateGameObject("Target");
        target->AddComponent<Switchable>();
    }

    /// An inactive object (child of `parent` when given) with a T; activate it to create T.
    template <class T>
    T* MakeDo(const std::string& eventName, GameObject* parent = nullptr) {
        // The object is switched off before T is added, so that a test can fill in names, flags
        // and callbacks first and have T see them all when it wakes. T needs a doOnEvent field.
        GameObject* object = world.CreateGameObject("Do", parent ? &parent->transform() : nullptr);
        object->SetActive(false);
        T* component = object->AddComponent<T>();
        component->doOnEvent = eventName;
        return component;
    }

    // Creates the log on the first call and shares it afterwards, so events of different names
    // would land in the same list in the order they were raised.
    BusLog* Listen(const std::string& eventName) {
        if (!log) log = world.CreateGameObject("Log")->AddComponent<BusLog>();
        bus->StartListening(eventName, Utilities::GameEventHandler::Bind<&BusLog::On>(log));
        return log;
    }

    GameObject* target = nullptr;
    BusLog* log = nullptr;
};

TEST_F(DoInvokeTest, InvokeByEventCallsItsListenersOnlyWhileActiveInTheHierarchy) {
    GameObject* parent = world.CreateGameObject("Parent");
    auto* invoker = MakeDo<DoInvokeByEvent>("Go", parent);
    invoker->DoInvokeOnEvent().AddAuthoredListener(target, "Switchable", "Hit");
    invoker->gameObject()->SetActive(true);

    bus->TriggerEvent("Go");
    // Only the parent is switched off; the invoker's own flag stays on. The second event must
    // still be ignored, which leaves two calls from three raises of "Go".
    parent->SetActive(false);
    bus->TriggerEvent("Go");
    parent->SetActive(true);
    bus->TriggerEvent("Go");
    bus->TriggerEvent("Other");

    EXPECT_EQ(switched, (std::vector<std::string>{"Hit", "Hit"}));
}

TEST_F(DoInvokeTest, InvokeWithBooleanTurnsOnAndOffAlsoFromAnInactiveObject) {
    struct Case {
        const char* name;
        bool onEnableAwake;
        bool onDisableAwake;
        bool parentActive;  // at the time of the events
        std::vector<std::string> events;
        std::vector<std::string> expected;
    };
    // In the second case no event is raised at all: both calls come from creation, the enable one
    // first. In the fourth, the object is inactive when the events come and still has to switch,
    // unlike DoInvokeByEvent above.
    const Case cases[] = {
        {"events in order", false, false, true, {"On", "Off", "On"}, {"Turn(true)", "Turn(false)", "Turn(true)"}},
        {"creation flags: true, then false", true, true, true, {}, {"Turn(true)", "Turn(false)"}},
        {"only the enable flag", true, false, true, {"Off"}, {"Turn(true)", "Turn(false)"}},
        {"inactive object still switches", false, false, false, {"On", "Off"}, {"Turn(true)", "Turn(false)"}},
        {"unrelated event", false, false, true, {"Other"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        switched.clear();
        GameObject* parent = world.CreateGameObject("Parent");
        auto* invoker = MakeDo<DoInvokeWithBoolean>("On", parent);
        invoker->doDisableEvent = "Off";
        invoker->onEnableAwake = c.onEnableAwake;
        invoker->onDisableAwake = c.onDisableAwake;
        invoker->doTurn.AddAuthoredListener(target, "Switchable", "Turn");
        // Has to come after the fields are set, because the two creation flags take effect on
        // activation.
        invoker->gameObject()->SetActive(true);
        // Switched off only now, after the invoker has been created and has begun to listen. Doing
        // it earlier would test an object that never woke.
        parent->SetActive(c.parentActive);
        for (const std::string& event : c.events) bus->TriggerEvent(event);
        EXPECT_EQ(switched, c.expected);
        // The target is shared by all cases, so an invoker left alive would answer the next case's
        // events too. The step lets the destruction take effect.
        world.Destroy(parent);
        Step();
    }
}

TEST_F(DoInvokeTest, ActionByTimeCallsAfterTheWaitForEachTrigger) {
    struct Case {
        const char* name;
        bool doOnStart;
        bool doOnEnable;
        bool raiseEventAtHalfSecond;
        bool deactivateAtHalfSecond;
        int expectedCalls;  // within 2 s
        // Not looked at when no call is expected, hence the 0.0 in those cases.
        double firstCallAfter;  // seconds after activation
    };
    // The test does not set the wait, so the times rest on the component's default of one second.
    // An event at 0.5 s therefore calls at 1.5 s, and start and enable together run two waits that
    // both end at 1.0 s.
    const Case cases[] = {
        {"on start", true, false, false, false, 1, 1.0},
        {"on start and enable: two calls", true, true, false, false, 2, 1.0},
        {"on event", false, false, true, false, 1, 1.5},
        {"deactivated while waiting", true, false, false, true, 0, 0.0},
        {"no trigger", false, false, false, false, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        switched.clear();
        hitTimes.clear();
        auto* timer = MakeDo<DoActionByTime>("Go");
        timer->doOnStart = c.doOnStart;
        timer->doOnEnable = c.doOnEnable;
        timer->Action().AddAuthoredListener(target, "Switchable", "Hit");
        // Taken before activation, since the start and enable triggers begin their wait from
        // there.
        const double activated = Engine::Time::State().time;
        timer->gameObject()->SetActive(true);
        StepSeconds(0.5f);
        if (c.raiseEventAtHalfSecond) bus->TriggerEvent("Go");
        if (c.deactivateAtHalfSecond) timer->gameObject()->SetActive(false);
        // Brings the total to 2 s, enough for the latest expected call at 1.5 s with room to
        // notice one too many.
        StepSeconds(1.5f);
        EXPECT_EQ(static_cast<int>(hitTimes.size()), c.expectedCalls);
        if (!hitTimes.empty()) {
            // A wait ends on a frame and not between two, so the call may come slightly late.
            EXPECT_NEAR(hitTimes.front() - activated, c.firstCallAfter, 0.05);
        }
        world.Destroy(timer->gameObject());
        Step();
    }
}

TEST_F(DoInvokeTest, InvokeInUpdateByPeriodRepeatsForItsPeriodAndRestartsOnANewEvent) {
    constexpr float kFrame = 1.0f / 64.0f;  // exact in binary, so wait ends fall on frames
    auto* repeater = MakeDo<DoInvokeInUpdateByPeriod>("Go");
    // A period of 2 s at one call every 0.25 s makes 8 calls, the first at once. The call that
    // would fall on 2.0 s is no longer made.
    repeater->periodExecute = 2.0f;
    repeater->frequency = 0.25f;
    repeater->doEvent.AddAuthoredListener(target, "Switchable", "Hit");
    repeater->gameObject()->SetActive(true);

    const double start = Engine::Time::State().time;
    bus->TriggerEvent("Go");
    // Three seconds of frames, one more than the period, so that repetitions which fail to stop
    // would be counted.
    Step(3 * 64, kFrame);
    ASSERT_EQ(hitTimes.size(), 8u) << "calls at 0, 0.25, … 1.75 s";
    for (size_t i = 0; i < hitTimes.size(); ++i) EXPECT_NEAR(hitTimes[i] - start, 0.25 * i, 1e-9);

    // A second event in the middle restarts the period from then.
    hitTimes.clear();
    const double again = Engine::Time::State().time;
    bus->TriggerEvent("Go");
    // 56 frames of 1/64 s are 0.875 s, in which calls fall at 0, 0.25, 0.5 and 0.75 s. If the
    // second event did not end the first repetition, its remaining four calls would come on top of
    // the eight new ones.
    Step(56, kFrame);
    bus->TriggerEvent("Go");
    Step(3 * 64, kFrame);
    EXPECT_EQ(hitTimes.size(), 4u + 8u) << "0 … 0.75 s, then 8 calls from 0.875 s";
    // The last call comes 1.75 s after the restart, so at 2.625 s from the first event.
    EXPECT_NEAR(hitTimes.back() - again, 0.875 + 1.75, 1e-9);
}

TEST_F(DoInvokeTest, InvokeInUpdateByPeriodWithoutAnyListenerReportsAndIgnoresTheEvent) {
    TestSupport::LogCapture capture;
    auto* repeater = MakeDo<DoInvokeInUpdateByPeriod>("Go");
    repeater->gameObject()->SetActive(true);
    const size_t runningBefore = world.Coroutines().RunningCount();  // the level's own sequences
    bus->TriggerEvent("Go");
    EXPECT_EQ(world.Coroutines().RunningCount(), runningBefore) << "no repetition started";
    // Exactly one report for one event, so a repeated message in later frames or a silent refusal
    // would fail.
    EXPECT_EQ(capture.CountContaining("Error [DoInvokeInUpdateByPeriod:do] callBack is null"), 1);
}

TEST_F(DoInvokeTest, ScalableByEventPulsesFromTheNativeScaleAndRestartsWithoutAccumulating) {
    auto* pulse = MakeDo<DoScalableByEvent>("Pulse");
    pulse->transform().SetLocalScale(Engine::Vector3(2.0f));
    // The curve is a factor on the native scale: it runs from 1 to 2 within one second, so the
    // scale goes from 2 to 4.
    pulse->curve = Engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 2.0f);
    pulse->gameObject()->SetActive(true);
    constexpr float kFrame = 1.0f / 64.0f;

    bus->TriggerEvent("Pulse");
    Step(32, kFrame);
    EXPECT_NEAR(pulse->transform().LocalScale().x, 3.0f, 0.05f) << "half way: 2 × 1.5";
    bus->TriggerEvent("Pulse");
    // Read without a step in between: the event itself puts the scale back, not the next frame.
    EXPECT_NEAR(pulse->transform().LocalScale().x, 2.0f, 1e-5f) << "restarts from the native scale";
    Step(32, kFrame);
    // Had the second pulse started from the 3.0 reached by the first, half way would be 3 × 1.5 =
    // 4.5.
    EXPECT_NEAR(pulse->transform().LocalScale().x, 3.0f, 0.05f) << "no accumulation";
    Step(64, kFrame);
    EXPECT_FALSE(pulse->IsPulsing());
    // The tolerance is wider here because the last scale set may belong to a frame just before the
    // curve's end: at 63/64 s it is 2 × 1.984 = 3.97.
    EXPECT_NEAR(pulse->transform().LocalScale().x, 4.0f, 0.1f) << "the last scale stays";
    EXPECT_EQ(pulse->NativeScale(), Engine::Vector3(2.0f));

    // Two cycles of a looping curve last twice as long.
    pulse->transform().SetLocalScale(Engine::Vector3(2.0f));
    // Looping makes the curve start over after its first second, so at 1.5 s it is read at 0.5 s
    // and gives 2 × 1.5 = 3 again.
    pulse->curve.postWrapMode = Engine::CurveWrapMode::Loop;
    pulse->cycleCount = 2;
    bus->TriggerEvent("Pulse");
    Step(64 + 32, kFrame);
    EXPECT_TRUE(pulse->IsPulsing());
    EXPECT_NEAR(pulse->transform().LocalScale().x, 3.0f, 0.05f) << "second cycle, half way";
}

// The test assigns no curve, so the pulse has the empty one it is created with. The scale is
// compared exactly, because it must not be touched at all.
TEST_F(DoInvokeTest, ScalableByEventWithAnEmptyCurveLeavesTheScale) {
    auto* pulse = MakeDo<DoScalableByEvent>("Pulse");
    pulse->transform().SetLocalScale(Engine::Vector3(1.5f));
    pulse->gameObject()->SetActive(true);
    bus->TriggerEvent("Pulse");
    Step(5);
    EXPECT_EQ(pulse->transform().LocalScale(), Engine::Vector3(1.5f));
    EXPECT_FALSE(pulse->IsPulsing());
}

TEST_F(DoInvokeTest, DetachedObjectFollowsItsOldParentAndGoesWithIt) {
    struct Case {
        const char* name;
        // An empty name means that the object detaches by itself in its first update instead of
        // waiting for an event.
        const char* doOnEvent;
        bool raiseTwice;
    };
    const Case cases[] = {{"on first update", "", false}, {"on its event", "Detach", false},
                          {"a second event changes nothing", "Detach", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* parent = world.CreateGameObject("Parent");
        parent->transform().SetPosition(Engine::Vector3(10, 0, 0));
        auto* detach = MakeDo<DoDetachParentButHoldInAldPosition>(c.doOnEvent, parent);
        // This local position is the offset the object has to keep: with the parent at (10, 0, 0)
        // it stands at (10, 1, 2).
        detach->transform().SetLocalPosition(Engine::Vector3(0, 1, 2));
        detach->gameObject()->SetActive(true);
        Step();
        // Made a std::string so that the text is compared and not the address of a literal.
        if (std::string(c.doOnEvent) == "Detach") {
            EXPECT_FALSE(detach->detached) << "waits for its event";
            bus->TriggerEvent("Detach");
            if (c.raiseTwice) bus->TriggerEvent("Detach");
        }
        // For the event cases no frame has passed since the raise, so detaching has to happen
        // within the event itself.
        EXPECT_TRUE(detach->detached);
        EXPECT_EQ(detach->transform().Parent(), nullptr);

        parent->transform().SetPosition(Engine::Vector3(20, 5, 0));
        parent->transform().SetRotation(Engine::Euler(0, 90, 0));
        Step();
        // Parent (20, 5, 0) plus offset (0, 1, 2) is (20, 6, 2). If the quarter turn about y were
        // applied, the 2 would move from z to x and z would be near 0.
        const Engine::Vector3 at = detach->transform().Position();
        EXPECT_NEAR(at.x, 20.0f, 1e-4f);
        EXPECT_NEAR(at.y, 6.0f, 1e-4f);
        EXPECT_NEAR(at.z, 2.0f, 1e-4f) << "the parent's rotation is not applied to the offset";

        // Taken while the object is alive: the Ref turns false when its object is destroyed,
        // whereas detach would be left dangling and must not be used after the steps below.
        Engine::Ref<GameObject> follower = detach->gameObject();
        // The follower is no longer a child, so it is not removed along with the parent's
        // hierarchy; the component has to see to that itself.
        world.Destroy(parent);
        Step(3);
        EXPECT_FALSE(follower) << "destroyed with its old parent";
    }
}

// The empty name asks for detaching in the first update. Without a parent nothing may happen then,
// and the missing parent must not be taken for a destroyed one, which would remove the object.
TEST_F(DoInvokeTest, DetachWithoutAParentKeepsTheObject) {
    auto* detach = MakeDo<DoDetachParentButHoldInAldPosition>("");
    detach->gameObject()->SetActive(true);
    Engine::Ref<GameObject> object = detach->gameObject();
    Step(3);
    EXPECT_TRUE(object);
    EXPECT_FALSE(detach->detached);
}

TEST_F(DoInvokeTest, EventOnDestroyRaisesOnlyWhilePlayingUnlessToldOtherwise) {
    struct Case {
        const char* name;
        GameState state;
        bool onlyWhilePlaying;
        const char* eventName;
        bool raised;
    };
    const Case cases[] = {
        {"playing", GameState::PlayLevel, true, "Gone", true},
        {"waiting for units to leave", GameState::WaitForExitUnits, true, "Gone", true},
        {"result screen", GameState::LevelResult, true, "Gone", false},
        {"loading", GameState::Loading, true, "Gone", false},
        {"result screen without the check", GameState::LevelResult, false, "Gone", true},
        {"empty name", GameState::PlayLevel, true, "", false},
    };
    BusLog* heard = Listen("Gone");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is shared by all cases, so earlier events have to go before this case is
        // counted.
        heard->heard.clear();
        heard->payloadSizes.clear();
        // Stays in force until the object is gone, so it is the state the raiser sees on
        // destruction.
        manager->GameState = c.state;
        GameObject* object = world.CreateGameObject("Mortal");
        auto* raiser = object->AddComponent<DoEventOnDestroy>();
        raiser->eventName = c.eventName;
        raiser->onlyIfGameStateIsPlaing = c.onlyWhilePlaying;
        Step();
        world.Destroy(object);
        // Destroy only marks the object; the event belongs to its actual removal, which the next
        // step carries out.
        EXPECT_TRUE(heard->heard.empty()) << "not before the end of the frame";
        Step();
        EXPECT_EQ(heard->heard.size(), c.raised ? 1u : 0u);
        if (c.raised) {
            bus->TriggerEvent("Gone", {1});  // a later raise with a payload must not leak into ours
            // The raise with a payload has added a second entry, so front() is still the one from
            // the destruction.
            EXPECT_EQ(heard->payloadSizes.front(), 0u) << "raised with no payload";
        }
    }
}

TEST_F(DoInvokeTest, EventOnDestroyWithoutAGameManagerRaisesNothing) {
    BusLog* heard = Listen("Gone");
    // The step completes the removal, so the manager is already gone when the object below is
    // created and destroyed.
    world.Destroy(manager->gameObject());
    Step();
    GameObject* object = world.CreateGameObject("Mortal");
    object->AddComponent<DoEventOnDestroy>()->eventName = "Gone";
    Step();
    world.Destroy(object);
    Step();
    EXPECT_TRUE(heard->heard.empty());
}

TEST_F(DoInvokeTest, EventOnTriggerEventRaisesWithTheEnteringCollider) {
    BusLog* heard = Listen("Entered");
    GameObject* gate = world.CreateGameObject("Gate");
    auto* raiser = gate->AddComponent<DoEventOnTriggerEvent>();
    raiser->eventName = "Entered";
    auto* visitor = world.CreateGameObject("Car")->AddComponent<Engine::BoxCollider>();

    // Called directly, without a physics step, so the test covers the reaction to an entering
    // collider and not the detection of one.
    raiser->OnTriggerEnter(*visitor);
    EXPECT_EQ(heard->heard, std::vector<std::string>{"Entered"});
    // The payload carries the collider component itself, not the game object it sits on.
    EXPECT_EQ(heard->firstObject, visitor);

    raiser->eventName.clear();
    raiser->OnTriggerEnter(*visitor);
    EXPECT_EQ(heard->heard.size(), 1u) << "an empty name raises nothing";
}

}  // namespace
