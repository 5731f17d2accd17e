// Spread-out creation: spawners queue with the smooth-loading manager, which creates one instance
// per step where each spawner stands; a scene load empties the queue.

#include <algorithm>

#include <gtest/gtest.h>

#include "core/AsyncSpawner.h"
#include "core/SmoothLoadingManager.h"
#include "engine/scene/GameObject.h"
#include "engine/math/Random.h"
#include "events/Constants.h"
#include "events/EventManager.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

namespace {

using QUILLMARK::AsyncSpawner;
using QUILLMARK::SmoothLoadingManager;

// The fixture builds the event bus, the manager and a tagged tree template, then runs one step
// before a test adds spawners. Tests queue work through AddSpawner, advance frames with Step, and
// read the outcome from the x positions that Trees returns, so each spawner's x works as its
// identity.
class SmoothLoadingTest : public TestSupport::WorldFixture {
protected:
    void SetUp() override {
        world.MakeCurrent();
        Engine::Random::InitState(7);
        bus = world.CreateGameObject("EventManager")->AddComponent<Utilities::EventManager>();
        manager = world.CreateGameObject("SmoothLoading")->AddComponent<SmoothLoadingManager>();
        // Zero means no timed pause, so creations are held back by frames alone. Tests that need
        // another pace overwrite this before adding spawners.
        manager->frequentInstantiate = 0.0f;
        tree = world.CreateGameObject("Tree");
        tree->SetTag("Tree");
        // The template stands far from the spawners' positions, which start at 0.
        tree->transform().SetPosition({-100.0f, 0.0f, 0.0f});
        Step();
    }

    // The object is switched off before the component is added and switched on only once the
    // candidates and chance are set. Activation therefore finds a configured spawner; adding the
    // component to an active object would run it with its defaults.
    AsyncSpawner* AddSpawner(const char* name, float x, float chance = 100.0f) {
        Engine::GameObject* object = world.CreateGameObject(name);
        object->SetActive(false);
        object->transform().SetPosition({x, 0.0f, 0.0f});
        auto* spawner = object->AddComponent<AsyncSpawner>();
        spawner->prefabForInstantiateObjects = {tree};
        spawner->spawnChance = chance;
        object->SetActive(true);
        return spawner;
    }

    /// x positions of the tree template's instances, sorted.
    std::vector<float> Trees() const {
        std::vector<float> xs;
        // Instances carry the template's tag, so the search returns the template too. It is left
        // out by pointer, not by position.
        for (Engine::GameObject* object : world.FindGameObjectsWithTag("Tree")) {
            if (object != tree) xs.push_back(object->transform().Position().x);
        }
        std::sort(xs.begin(), xs.end());
        return xs;
    }

    Utilities::EventManager* bus = nullptr;
    SmoothLoadingManager* manager = nullptr;
    Engine::GameObject* tree = nullptr;
};

TEST_F(SmoothLoadingTest, QueuedSpawnersAreCreatedOnePerStepInRegistrationOrder) {
    AddSpawner("A", 1.0f);
    AddSpawner("B", 2.0f);
    AddSpawner("C", 3.0f);
    // The first is created as the sequence starts; each later one waits for a step.
    EXPECT_EQ(Trees(), std::vector<float>({1.0f}));
    Step();
    EXPECT_EQ(Trees(), std::vector<float>({1.0f, 2.0f}));
    // C needs just one of these steps; the others let the sequence find its queue empty and stop.
    Step(3);
    EXPECT_EQ(Trees(), std::vector<float>({1.0f, 2.0f, 3.0f}));
    EXPECT_FALSE(manager->IsRunning()) << "the sequence ends with the queue";
    AddSpawner("D", 4.0f);
    EXPECT_EQ(Trees().size(), 4u) << "a later registration starts it again";
}

// A appears at once. At 0.4 s the 0.5 s pause is still running, and at 0.6 s it is over, so B
// exists.
TEST_F(SmoothLoadingTest, PausesBetweenCreationsWhenAFrequencyIsSet) {
    manager->frequentInstantiate = 0.5f;
    AddSpawner("A", 1.0f);
    AddSpawner("B", 2.0f);
    StepSeconds(0.4f);
    EXPECT_EQ(Trees().size(), 1u);
    StepSeconds(0.2f);
    EXPECT_EQ(Trees().size(), 2u);
}

// A was created on registration, before the event, and stays. Only B and C, still waiting, are
// lost.
TEST_F(SmoothLoadingTest, ASceneLoadEmptiesTheQueue) {
    AddSpawner("A", 1.0f);
    AddSpawner("B", 2.0f);
    AddSpawner("C", 3.0f);
    bus->TriggerEvent(Utilities::Constants::ON_START_LOAD_SCENE);
    Step(5);
    EXPECT_EQ(Trees(), std::vector<float>({1.0f}));
}

// An object is missed only when both draws fail: 0.5 x 0.5 = 0.25, which leaves 0.75. With 400
// spawners the standard deviation is about 0.022, so the tolerance is roughly three of them.
TEST_F(SmoothLoadingTest, HalfAChanceDrawnTwiceCreatesThreeInFour) {
    manager->frequentInstantiate = -1.0f;
    constexpr int kSpawners = 400;
    for (int i = 0; i < kSpawners; ++i) AddSpawner("S", static_cast<float>(i), 50.0f);
    Step(kSpawners + 2);
    const double share = static_cast<double>(Trees().size()) / kSpawners;
    EXPECT_NEAR(share, 0.75, 0.07);
}

TEST_F(SmoothLoadingTest, ASpawnerWithoutCandidatesOrManagerCreatesNothing) {
    auto* empty = world.CreateGameObject("Empty")->AddComponent<AsyncSpawner>();
    EXPECT_EQ(empty->SpawnImmidiatly(), nullptr);
    Step(2);
    EXPECT_TRUE(Trees().empty());

    TestSupport::LogCapture log;
    world.Destroy(manager->gameObject());
    // Destruction is carried out during the step, so the manager is gone before the orphan looks
    // for it.
    Step();
    AddSpawner("Orphan", 5.0f);
    EXPECT_EQ(log.CountContaining("no smooth-loading manager"), 1);
}

TEST_F(SmoothLoadingTest, ASpawnerDestroyedWhileQueuedIsDropped) {
    // B is last in the queue, so its object is freed (end of this frame) before its turn.
    AddSpawner("A", 1.0f);
    AddSpawner("C", 3.0f);
    AsyncSpawner* b = AddSpawner("B", 2.0f);
    world.Destroy(b->gameObject());
    Step(4);
    EXPECT_EQ(Trees(), std::vector<float>({1.0f, 3.0f}));
}

}  // namespace
