// Operations of the per-frame path that must not allocate once their storage has grown: a pooled
// object leaving play and coming back (activation, physics), timed sequences started again, and
// a label showing a number that changes every frame.
// Heap allocations are counted by replacing the global operator new in this test program.

#include <gtest/gtest.h>

#include "bench/support/CountingAllocator.h"
#include "engine/animation/Tween.h"
#include "engine/scene/RingQueue.h"
#include "engine/scene/World.h"
#include "engine/time/Coroutine.h"
#include "engine/ui/Label.h"
#include "physics/PhysicsFixture.h"

namespace {

using namespace PhysicsTest;

class Blinker : public Engine::Component {
public:
    int blinks = 0;
    Engine::Coroutine BlinkAfter(float seconds) {
        co_await Engine::WaitForSeconds(seconds);
        ++blinks;
    }
    Engine::Coroutine BlinkWhenAsked() {
        co_await Engine::WaitUntil([this] { return asked; });
        ++blinks;
    }
    bool asked = false;
};

class AllocationTest : public PhysicsFixture {
protected:
    /// A traffic car: a body with a bumper on a child and a trigger ahead.
    GameObject* PooledCar() {
        GameObject* car = Car("Car", Vector3(0.0f), TRAFFIC, 1500, false);
        GameObject* bumper = world.CreateGameObject("Bumper", &car->transform());
        bumper->SetLayer(TRAFFIC);
        bumper->transform().SetLocalPosition({0.0f, 0.0f, 2.4f});
        AddBox(bumper, {1.8f, 0.6f, 0.6f});
        GameObject* eye = world.CreateGameObject("Eye", &car->transform());
        eye->SetLayer(TRAFFIC);
        eye->transform().SetLocalPosition({0.0f, 0.0f, 6.0f});
        AddBox(eye, Vector3(2.0f), true);
        return car;
    }
};

// A pooled car going out of play and coming back somewhere else allocates nothing, and stands
// there afterwards.
TEST_F(AllocationTest, ReturnOfAPooledCarAllocatesNothing) {
    GameObject* car = PooledCar();
    Steps(2);
    const auto outAndBack = [&](float z) {
        car->SetActive(false);
        Steps(1);
        car->transform().SetPosition({0.0f, 0.0f, z});
        car->SetActive(true);
        Steps(1);
    };
    outAndBack(10.0f);  // the lists grow once
    outAndBack(20.0f);
    const long long allocations = BenchSupport::CountAllocations([&] { outAndBack(30.0f); });
    EXPECT_EQ(allocations, 0);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, 90.0f}, -Forward(), hit));
    EXPECT_NEAR(hit.point.z, 32.7f, 1e-3f);
}

// Sequences started again after earlier ones of the same kind finished reuse their frames and
// bookkeeping, and still run as before.
TEST_F(AllocationTest, RestartedSequencesAllocateNothing) {
    auto* blinker = world.CreateGameObject("Blinker")->AddComponent<Blinker>();
    const auto round = [&] {
        blinker->asked = false;
        blinker->StartCoroutine(blinker->BlinkAfter(0.05f));
        blinker->StartCoroutine(blinker->BlinkWhenAsked());
        Steps(1);
        blinker->asked = true;
        Steps(5);
    };
    round();
    round();
    EXPECT_EQ(blinker->blinks, 4);
    const long long allocations = BenchSupport::CountAllocations(round);
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(blinker->blinks, 6);
    EXPECT_EQ(world.Coroutines().RunningCount(), 0u);
}

// A label formatting a changing number every frame allocates nothing once its text has been
// that long, and shows each value.
TEST_F(AllocationTest, LabelFormattingANumberEveryFrameAllocatesNothing) {
    auto* label = world.CreateGameObject("Flight")->AddComponent<Engine::Label>();
    label->SetText("Fly Dist\n {0:1}", 188.25f);
    EXPECT_EQ(label->Text(), "Fly Dist\n 188.2");
    float distance = 0.0f;
    const long long allocations = BenchSupport::CountAllocations([&] {
        for (int frame = 0; frame < 60; ++frame) {
            distance += 0.31f;
            label->SetText("Fly Dist\n {0:1}", distance);
        }
    });
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(label->Text(), "Fly Dist\n 18.6");
}

// A wrapped two-line label whose number changes every frame is laid out again every frame (as
// drawing does) without allocating once its glyphs are known, and wraps the same each time.
TEST_F(AllocationTest, RelayingOutAChangingWrappedLabelAllocatesNothing) {
    auto* label = world.CreateGameObject("Distance")->AddComponent<Engine::Label>();
    label->fontSize = 40.0f;
    label->wordWrap = true;
    float distance = 100.0f;
    const auto frame = [&] {
        distance += 0.37f;
        label->SetText("Fly Dist {0:1} m to the finish line", distance);
        label->Layout(420.0f, 300.0f);
    };
    for (int i = 0; i < 30; ++i) frame();  // every digit seen once
    ASSERT_EQ(label->LineCount(), 2);
    const float firstWidth = label->TextSize().x;
    const long long allocations = BenchSupport::CountAllocations([&] {
        for (int i = 0; i < 60; ++i) frame();
    });
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(label->Text(), "Fly Dist 133.3 m to the finish line");
    EXPECT_EQ(label->LineCount(), 2);
    EXPECT_NEAR(label->TextSize().x, firstWidth, 0.25f * label->fontSize);
    EXPECT_LE(label->TextSize().x, 420.0f);
}

// Merging cars: each absorbed car's move ends in a callback holding weak handles to both cars.
// Once the tween records exist, a round of them allocates nothing, and each callback runs once
// with its own captures; a tween whose callback was replaced runs only the new one.
TEST_F(AllocationTest, TweenCallbacksHoldingHandlesAllocateNothing) {
    GameObject* player = world.CreateGameObject("Player");
    std::vector<GameObject*> cars;
    for (int i = 0; i < 4; ++i) cars.push_back(world.CreateGameObject("Car", &player->transform()));
    std::vector<int> arrived(cars.size(), 0);
    int replaced = 0;
    const auto round = [&] {
        for (size_t i = 0; i < cars.size(); ++i) {
            Engine::Ref<GameObject> absorbed(cars[i]);
            Engine::Ref<GameObject> self(player);
            int* count = &arrived[i];
            const Engine::Tween tween = Engine::Tween::LocalMove(cars[i]->transform(), Vector3(0.0f), 0.05f);
            tween.OnComplete([absorbed, self, count] {
                if (absorbed.Get() && self.Get()) ++*count;
            });
            if (i == 0) tween.OnComplete([&replaced, self] { replaced += self.Get() ? 1 : 0; });
        }
        Steps(10);
    };
    round();
    const long long allocations = BenchSupport::CountAllocations(round);
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(arrived, (std::vector<int>{0, 2, 2, 2}));
    EXPECT_EQ(replaced, 2);

    // A callback too large to keep in place still runs, once.
    std::string heard;
    const std::string a(40, 'a'), b(40, 'b'), c(40, 'c');
    Engine::Tween::LocalMove(cars[1]->transform(), Vector3(1.0f), 0.05f).OnComplete([a, b, c, &heard] {
        heard += a.substr(0, 1) + b.substr(0, 1) + c.substr(0, 1);
    });
    Steps(10);
    EXPECT_EQ(heard, "abc");
}

// An idle list that objects pass through (taken from the front, put at the back) keeps their
// order across the end of its ring, drops entries in order, and allocates nothing once it has
// held that many.
TEST(RingQueue, PassingThroughKeepsOrderAndAllocatesNothing) {
    Engine::RingQueue<std::string> idle;
    idle.reserve(5);
    const auto name = [](int i) { return std::string("pooled object number ") + std::to_string(i); };
    for (int i = 0; i < 5; ++i) idle.emplace_back(name(i));
    std::vector<std::string> names;
    for (int i = 0; i < 5; ++i) names.push_back(name(i));
    int inOrder = 0;
    const long long allocations = BenchSupport::CountAllocations([&] {
        for (int round = 0; round < 12; ++round) {
            std::string front = std::move(idle.front());
            idle.pop_front();
            inOrder += front == names[static_cast<size_t>(round % 5)] ? 1 : 0;
            idle.emplace_back(std::move(front));
        }
    });
    EXPECT_EQ(inOrder, 12);
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(idle.capacity(), 5u);
    // The ring has wrapped: order is oldest first from its head.
    std::vector<std::string> order(idle.begin(), idle.end());
    EXPECT_EQ(order, (std::vector<std::string>{name(2), name(3), name(4), name(0), name(1)}));
    EXPECT_EQ(idle.EraseIf([&](const std::string& s) { return s == name(4) || s == name(0); }), 2u);
    ASSERT_EQ(idle.size(), 3u);
    EXPECT_EQ(idle[0], name(2));
    EXPECT_EQ(idle[1], name(3));
    EXPECT_EQ(idle.back(), name(1));
    // Growing past the room keeps the order too.
    for (int i = 10; i < 14; ++i) idle.emplace_back(name(i));
    order.assign(idle.begin(), idle.end());
    EXPECT_EQ(order, (std::vector<std::string>{name(2), name(3), name(1), name(10), name(11), name(12), name(13)}));
    idle.clear();
    EXPECT_TRUE(idle.empty());
}

}  // namespace
