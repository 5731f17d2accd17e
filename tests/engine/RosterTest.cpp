// A roster of components kept by the components themselves stands in for a search of the scenes:
// for objects made in scene order it must name what the search names, in its order, and nothing
// that left.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/scene/Roster.h"
#include "engine/scene/World.h"

namespace {

class Listed;
Engine::Roster<Listed> roster;

class Listed : public Engine::Component {
public:
    void Awake() override { roster.Add(*this); }
    void OnDestroy() override { roster.Remove(*this); }
};

std::vector<Listed*> Collected(const Engine::World& world) {
    std::vector<Engine::Ref<Listed>> refs;
    roster.Collect(world, refs);
    std::vector<Listed*> out;
    for (const auto& ref : refs) out.push_back(ref.Get());
    return out;
}

TEST(RosterTest, NamesWhatASceneSearchFindsInItsOrderAndDropsWhatLeft) {
    Engine::World world;
    Engine::World other;
    other.CreateGameObject("Elsewhere")->AddComponent<Listed>();
    world.MakeCurrent();

    // Roots, children, an object put aside (inactive) after it woke, one kept across loads.
    Engine::GameObject* first = world.CreateGameObject("First");
    first->AddComponent<Listed>();
    Engine::GameObject* child = world.CreateGameObject("Child", &first->transform());
    child->AddComponent<Listed>();
    child->AddComponent<Listed>();
    Engine::GameObject* pooled = world.CreateGameObject("Pooled");
    pooled->AddComponent<Listed>();
    pooled->SetActive(false);
    Engine::GameObject* kept = world.CreateGameObject("Kept");
    kept->AddComponent<Listed>();
    world.DontDestroyOnLoad(*kept);
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(Collected(world), world.FindObjectsOfType<Listed>(true));
    EXPECT_EQ(Collected(world).size(), 5u) << "the other world's component is not named";
    // One made later under an earlier object comes last: the roster keeps the order of making.
    Engine::GameObject* late = world.CreateGameObject("Late", &first->transform());
    Listed* lateListed = late->AddComponent<Listed>();
    ASSERT_EQ(Collected(world).size(), 6u);
    EXPECT_EQ(Collected(world).back(), lateListed);
    world.Destroy(late);

    world.Destroy(child->GetComponent<Listed>());
    world.Destroy(pooled);
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(Collected(world), world.FindObjectsOfType<Listed>(true));
    EXPECT_EQ(Collected(world).size(), 3u);

    // A world torn down takes its entries with it; later ones are named after the rest.
    const std::vector<Listed*> before = Collected(world);
    auto gone = std::make_unique<Engine::World>();
    gone->CreateGameObject("Gone")->AddComponent<Listed>();
    gone->Shutdown();
    gone.reset();
    world.MakeCurrent();
    EXPECT_EQ(Collected(world), before);
    Listed* after = world.CreateGameObject("After")->AddComponent<Listed>();
    std::vector<Listed*> expected = before;
    expected.push_back(after);
    EXPECT_EQ(Collected(world), expected);
}

}  // namespace
