// The bus on the per-frame path: pooled subscribers coming and going, and raises with a payload
// written in place, allocate nothing once the room for them has been made while loading.
// Heap allocations are counted by replacing the global operator new in this test program.

#include <gtest/gtest.h>

#include <vector>

#include "bench/support/CountingAllocator.h"
#include "events/EventManager.h"
#include "support/WorldFixture.h"

using Utilities::EventManager;
using Utilities::GameEvent;
using Utilities::GameEventHandler;

namespace {

class Counter : public Engine::Component {
public:
    int calls = 0;
    int32_t lastInt = 0;
    Engine::Object* lastObject = nullptr;
    // Unsubscribes itself from "Out" during its next call, when set.
    EventManager* leaveDuringCall = nullptr;

    void On(GameEvent& event) {
        ++calls;
        if (const int32_t* value = event.At(0).Value<int32_t>()) lastInt = *value;
        lastObject = event.At(1).ObjectValue();
        if (EventManager* bus = std::exchange(leaveDuringCall, nullptr)) bus->StopListening("Out", Handler());
    }
    GameEventHandler Handler() { return GameEventHandler::Bind<&Counter::On>(this); }
};

class BusAllocationTest : public TestSupport::WorldFixture {
protected:
    void SetUp() override {
        world.MakeCurrent();
        bus = world.CreateGameObject("Bus")->AddComponent<EventManager>();
        for (int i = 0; i < kPool; ++i) pool.push_back(world.CreateGameObject("Car")->AddComponent<Counter>());
    }
    void JoinAll() {
        for (Counter* c : pool) bus->StartListening("Out", c->Handler());
    }
    void LeaveAll() {
        for (Counter* c : pool) bus->StopListening("Out", c->Handler());
    }

    static constexpr int kPool = 24;
    EventManager* bus = nullptr;
    std::vector<Counter*> pool;
};

// Room made for the whole pool: its first subscriptions, leaving, coming back and raising with a
// two-value payload allocate nothing, and every subscriber gets the payload.
TEST_F(BusAllocationTest, ReservedRoomTakesThePoolAndPayloadsInPlace) {
    bus->Reserve("Out", kPool);
    const long long allocations = BenchSupport::CountAllocations([&] {
        JoinAll();
        LeaveAll();
        JoinAll();
        bus->TriggerEvent("Out", {int32_t{7}, pool.front()});
        bus->TriggerEvent("Out", {int32_t{8}, pool.back()});
    });
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(bus->GetEvent("Out")->ListenerCount(), static_cast<size_t>(kPool));
    for (const Counter* c : pool) {
        EXPECT_EQ(c->calls, 2);
        EXPECT_EQ(c->lastInt, 8);
        EXPECT_EQ(c->lastObject, pool.back());
    }
}

// A subscriber leaving during a dispatch replaces the list the dispatch holds; the new list keeps
// the reserved room, so the pool's cars joining afterwards, up to the whole pool, allocate nothing.
TEST_F(BusAllocationTest, LeavingDuringADispatchKeepsTheRoom) {
    bus->Reserve("Out", kPool);
    const int waiting = 6;  // still in the pool when the dispatch runs
    for (int i = 0; i < kPool - waiting; ++i) bus->StartListening("Out", pool[static_cast<size_t>(i)]->Handler());
    pool.front()->leaveDuringCall = bus;
    bus->TriggerEvent("Out", {int32_t{1}});
    EXPECT_EQ(bus->GetEvent("Out")->ListenerCount(), static_cast<size_t>(kPool - waiting - 1));
    const long long allocations = BenchSupport::CountAllocations([&] {
        bus->StartListening("Out", pool.front()->Handler());
        for (int i = kPool - waiting; i < kPool; ++i) bus->StartListening("Out", pool[static_cast<size_t>(i)]->Handler());
    });
    EXPECT_EQ(allocations, 0);
    bus->TriggerEvent("Out", {int32_t{2}});
    EXPECT_EQ(pool.front()->calls, 2);
    EXPECT_EQ(pool[1]->calls, 2);
    EXPECT_EQ(pool.back()->calls, 1);
    EXPECT_EQ(pool.back()->lastInt, 2);
}

}  // namespace
