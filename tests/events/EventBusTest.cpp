// The bus's dispatch rules: order, double subscription, unsubscribing with a fresh handler,
// destroyed receivers, changes during a dispatch, payload kept across raises without one.

#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "events/Constants.h"
#include "events/EventManager.h"
#include "support/WorldFixture.h"

using Utilities::EventManager;
using Utilities::GameEvent;
using Utilities::GameEventArg;
using Utilities::GameEventHandler;

namespace {

// Handlers in these tests are methods of this component. Each call appends to one log shared by
// the receivers of a test, so the log's order is the order in which the bus ran them.
class Receiver : public Engine::Component {
public:
    // Not owned, and dereferenced without a check by both handlers, so it has to be set before the
    // first raise that reaches this receiver; Make does so.
    std::vector<std::string>* log = nullptr;
    std::string name;
    // Run once from inside a dispatch, when set.
    std::function<void()> during;

    void On(GameEvent& event) {
        log->push_back(name);
        // Kept so that a test can check, once the raise has returned, what this handler was
        // handed.
        lastPayload = event.Objects;
        // The callback is taken out of the member before it runs, so neither a later raise nor one
        // made from inside it can start it again.
        if (auto once = std::exchange(during, nullptr)) once();
    }
    // A second function on the same receiver; the suffix shows in the log which of the two ran.
    void Other(GameEvent&) { log->push_back(name + ".other"); }

    Utilities::GameEventObjects lastPayload;
};

class EventBusTest : public TestSupport::WorldFixture {
protected:
    void SetUp() override {
        world.MakeCurrent();
        bus = world.CreateGameObject("Bus")->AddComponent<EventManager>();
    }
    // Each receiver sits on an object of its own, so a test can destroy one without touching the
    // others.
    Receiver* Make(const std::string& name) {
        Receiver* r = world.CreateGameObject(name)->AddComponent<Receiver>();
        r->name = name;
        r->log = &log;
        return r;
    }
    // Builds a new handler on every call, so a StopListening that uses it finds its subscription
    // only because handlers compare by receiver and function.
    static GameEventHandler On(Receiver* r) { return GameEventHandler::Bind<&Receiver::On>(r); }

    EventManager* bus = nullptr;
    std::vector<std::string> log;
};

TEST_F(EventBusTest, HandlersRunInSubscriptionOrderAndTwiceSubscribedRunsTwice) {
    Receiver* a = Make("a");
    Receiver* b = Make("b");
    bus->StartListening("E", On(a));
    bus->StartListening("E", On(b));
    bus->StartListening("E", On(a));
    bus->TriggerEvent("E");
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));

    // One StopListening with a freshly made handler removes both subscriptions of a, not b's.
    log.clear();
    bus->StopListening("E", GameEventHandler::Bind<&Receiver::On>(a));
    bus->TriggerEvent("E");
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
}

// Receiver a is subscribed with two functions. Stopping b's handler matches neither of them, and
// stopping a's On removes just that one, which leaves "a.other" as the single entry in the log.
TEST_F(EventBusTest, HandlersAreEqualOnlyWithTheSameReceiverAndFunction) {
    Receiver* a = Make("a");
    Receiver* b = Make("b");
    bus->StartListening("E", On(a));
    bus->StartListening("E", GameEventHandler::Bind<&Receiver::Other>(a));
    bus->StopListening("E", On(b));                                      // other receiver
    bus->StopListening("E", GameEventHandler::Bind<&Receiver::On>(a));   // same receiver and function
    bus->TriggerEvent("E");
    EXPECT_EQ(log, (std::vector<std::string>{"a.other"}));
}

// A raise with a payload, a raise without one and an unsubscription are each tried on a name
// nobody subscribed to. The count of 0 shows that none of them added an entry.
TEST_F(EventBusTest, UnknownNamesDoNothingAndCreateNoEntry) {
    Receiver* a = Make("a");
    bus->TriggerEvent("Nobody", {1});
    bus->TriggerEvent("Nobody");
    bus->StopListening("Nobody", On(a));
    EXPECT_EQ(bus->GetEvent("Nobody"), nullptr);
    EXPECT_EQ(bus->EventCount(), 0u);
    EXPECT_TRUE(log.empty());
}

TEST_F(EventBusTest, AnEntryOutlivesItsLastHandler) {
    Receiver* a = Make("a");
    bus->StartListening("E", On(a));
    bus->StopListening("E", On(a));
    bus->TriggerEvent("E", {true});
    EXPECT_TRUE(log.empty());
    ASSERT_NE(bus->GetEvent("E"), nullptr);
    EXPECT_EQ(bus->GetEvent("E")->ListenerCount(), 0u);
    // The raise stored its payload on the entry even with nobody listening.
    ASSERT_EQ(bus->GetEvent("E")->Objects.size(), 1u);
    EXPECT_EQ(*bus->GetEvent("E")->Objects[0].Value<bool>(), true);
}

TEST_F(EventBusTest, ADestroyedReceiverIsSkippedWhileTheOthersRunInOrder) {
    Receiver* a = Make("a");
    Receiver* b = Make("b");
    Receiver* c = Make("c");
    for (Receiver* r : {a, b, c}) bus->StartListening("E", On(r));
    world.Destroy(b->gameObject());
    // Destruction takes effect during the step, so the raise below meets a receiver that is
    // already gone but whose subscription is still in the list.
    Step();
    bus->TriggerEvent("E");
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(bus->GetEvent("E")->ListenerCount(), 3u) << "skipped, not unsubscribed";
}

TEST_F(EventBusTest, ChangesDuringADispatchTakeEffectFromTheNextOne) {
    Receiver* a = Make("a");
    Receiver* b = Make("b");
    Receiver* late = Make("late");
    bus->StartListening("E", On(a));
    bus->StartListening("E", On(b));
    // a subscribes `late` and unsubscribes b while the first dispatch runs.
    a->during = [&] {
        bus->StartListening("E", On(late));
        bus->StopListening("E", On(b));
    };
    // Receiver a logs first and then changes the subscriptions, yet b still runs and `late` does
    // not: a dispatch keeps to the handlers it started with. The second raise sees both changes,
    // and a makes no more since its callback has been used up.
    bus->TriggerEvent("E");
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    log.clear();
    bus->TriggerEvent("E");
    EXPECT_EQ(log, (std::vector<std::string>{"a", "late"}));
}

TEST_F(EventBusTest, ARaiseWithoutPayloadHandsOnTheLastPayload) {
    Receiver* a = Make("a");
    bus->StartListening(Utilities::Constants::WIN_LEVEL, On(a));
    bus->TriggerEvent(Utilities::Constants::WIN_LEVEL);
    EXPECT_TRUE(a->lastPayload.empty()) << "empty until a raise carried one";

    struct Result {
        int score;
    };
    bus->TriggerEvent(Utilities::Constants::WIN_LEVEL, {GameEventArg::Record(Result{42})});
    // This raise carries nothing, so the handler gets the record with 42 stored by the raise
    // before it.
    bus->TriggerEvent(Utilities::Constants::WIN_LEVEL);
    ASSERT_EQ(a->lastPayload.size(), 1u);
    ASSERT_NE(a->lastPayload[0].Value<Result>(), nullptr);
    EXPECT_EQ(a->lastPayload[0].Value<Result>()->score, 42);
}

// Value returns a pointer that is null when the slot holds another type. Nothing is converted: the
// bool true does not read as an int32_t, nor the integer 7 as a float.
TEST_F(EventBusTest, PayloadSlotsReadOnlyTheirOwnTypeAndReferencesAreWeak) {
    Receiver* target = Make("target");
    const GameEventArg slots[] = {true, int32_t{7}, 2.5f, Engine::Vector3(1, 2, 3), std::string("text"), target};
    EXPECT_EQ(*slots[0].Value<bool>(), true);
    EXPECT_EQ(slots[0].Value<int32_t>(), nullptr);
    EXPECT_EQ(*slots[1].Value<int32_t>(), 7);
    EXPECT_EQ(slots[1].Value<float>(), nullptr);
    EXPECT_EQ(*slots[2].Value<float>(), 2.5f);
    EXPECT_EQ(*slots[3].Value<Engine::Vector3>(), Engine::Vector3(1, 2, 3));
    EXPECT_EQ(*slots[4].Value<std::string>(), "text");
    EXPECT_EQ(slots[5].Object<Receiver>(), target);
    EXPECT_EQ(slots[5].Object<EventManager>(), nullptr) << "another component type";
    world.Destroy(target->gameObject());
    Step();
    // The slot itself still exists, but its reference now reads as null instead of dangling.
    EXPECT_EQ(slots[5].Object<Receiver>(), nullptr);
}

// The second bus becomes the instance while the first still lives and holds a's subscription, so a
// raise on the second reaches nobody. Destroying the second leaves no instance at all; the role
// does not fall back to the first.
TEST_F(EventBusTest, TheNewestBusIsTheInstanceAndTakesItsSubscriptionsAlong) {
    Receiver* a = Make("a");
    bus->StartListening("E", On(a));
    EventManager* second = world.CreateGameObject("Bus2")->AddComponent<EventManager>();
    EXPECT_EQ(EventManager::Instance(), second);
    second->TriggerEvent("E");
    EXPECT_TRUE(log.empty()) << "subscriptions belong to the bus they were made on";
    world.Destroy(second->gameObject());
    Step();
    EXPECT_EQ(EventManager::Instance(), nullptr);
}

}  // namespace

TEST_F(EventBusTest, AOneValueRaiseReplacesTheWholePayloadAndIsKeptForTheNext) {
    Receiver* a = Make("a");
    bus->StartListening(Utilities::Constants::ON_TOUCH, On(a));
    bus->TriggerEvent(Utilities::Constants::ON_TOUCH, {GameEventArg(1), GameEventArg(true)});
    bus->TriggerEventWith(Utilities::Constants::ON_TOUCH, GameEventArg(Engine::Vector3(3, 4, 0)));
    ASSERT_EQ(a->lastPayload.size(), 1u) << "the two-slot payload before is gone";
    ASSERT_NE(a->lastPayload[0].Value<Engine::Vector3>(), nullptr);
    EXPECT_EQ(*a->lastPayload[0].Value<Engine::Vector3>(), Engine::Vector3(3, 4, 0));
    bus->TriggerEvent(Utilities::Constants::ON_TOUCH);
    ASSERT_EQ(a->lastPayload.size(), 1u);
    EXPECT_EQ(*a->lastPayload[0].Value<Engine::Vector3>(), Engine::Vector3(3, 4, 0));
    // Like TriggerEvent, the one-value form creates no entry for an unknown name. The log ends
    // with 3 lines, one for each ON_TOUCH raise.
    bus->TriggerEventWith("NobodyListens", GameEventArg(1));
    EXPECT_EQ(bus->GetEvent("NobodyListens"), nullptr);
    EXPECT_EQ(log.size(), 3u);
}

namespace {

// What the raise observer saw: "name:payload size", with the observer's log shared with the
// handlers so the order between them shows.
struct ObserverLog {
    std::vector<std::string>* log;
    // A static function has no receiver, so the log arrives through `context`, which must be the
    // ObserverLog registered along with it.
    static void See(void* context, std::string_view name, std::span<const GameEventArg> payload) {
        static_cast<ObserverLog*>(context)->log->push_back("seen " + std::string(name) + ":" +
                                                           std::to_string(payload.size()));
    }
};

// The observer is set on the class, not on one bus, and points at a local variable here, so it has
// to be removed before the test returns.
TEST_F(EventBusTest, TheRaiseObserverSeesEveryRaiseBeforeItsHandlersAndRaisesNobodyHears) {
    ObserverLog seen{&log};
    EventManager::SetRaiseObserver(&ObserverLog::See, &seen);
    Receiver* a = Make("a");
    bus->StartListening("E", On(a));
    bus->TriggerEvent("E", {1, 2.5f});
    bus->TriggerEventWith("E", Engine::Vector3(1, 2, 3));
    // The entry's last payload is the single vector, since it replaced the two values of the first
    // raise; hence "seen E:1" rather than "seen E:2".
    bus->TriggerEvent("E");            // the handlers get the last payload: so does the observer
    bus->TriggerEvent("Unheard", {true});
    // With no entry for this name there is no earlier payload to hand on, so the observer sees
    // size 0.
    bus->TriggerEvent("UnheardBare");
    // A null function turns observing off: the raise after it adds just "a" to the log, with no
    // "seen" line before it.
    EventManager::SetRaiseObserver(nullptr, &seen);
    bus->TriggerEvent("E");
    EXPECT_EQ(log, (std::vector<std::string>{"seen E:2", "a", "seen E:1", "a", "seen E:1", "a", "seen Unheard:1",
                                             "seen UnheardBare:0", "a"}));
}

}  // namespace
