// Placement in the hierarchy, and finding objects and components.

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/scene/World.h"
#include "support/WorldFixture.h"

namespace {

using Engine::GameObject;
using Engine::Vector3;

// Builds small hierarchies in a fresh world and checks where objects end up when their parents
// move, turn, scale or change, and which objects and components the searches return. Placement is
// set through one transform and read through another, so a stale cached value would show up as a
// wrong position. Vectors are compared per axis within 1e-4, because rotations leave small
// rounding errors. The search tests put ids on Marker components and compare the ids in the order
// found, which pins the traversal order as well as the set.
void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

struct Marker : Engine::Component {
    int id = 0;
};
// Adds nothing to Marker; it exists so that a search for Marker can be seen to match a derived
// type.
struct SpecialMarker : Marker {};

class TransformTest : public TestSupport::WorldFixture {};

}  // namespace

TEST_F(TransformTest, WorldPlacementFollowsTheParents) {
    GameObject* parent = world.CreateGameObject("P");
    GameObject* child = world.CreateGameObject("C", &parent->transform());
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetRotation(Engine::Euler(0, 90, 0));
    parent->transform().SetLocalScale({2, 2, 2});
    // The local offset (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0), then moved by the
    // parent's (10, 0, 0).
    child->transform().SetLocalPosition({0, 0, 1});

    // Turning 90 degrees about up points forward (+Z) to the right (+X); scale doubles the offset.
    ExpectNear(child->transform().Position(), {12, 0, 0});
    // A direction, so the parent's scale of 2 must not stretch it.
    ExpectNear(child->transform().Forward(), {1, 0, 0});
    // Undoes the steps in reverse: 12 - 10 leaves 2 along X, which turns back to Z and halves to
    // 1.
    ExpectNear(parent->transform().InverseTransformPoint(child->transform().Position()), {0, 0, 1});

    // The child is not touched, yet its next world position must already follow: (0, 5, 0) plus
    // the unchanged offset (2, 0, 0).
    parent->transform().SetPosition({0, 5, 0});
    ExpectNear(child->transform().Position(), {2, 5, 0});
}

TEST_F(TransformTest, SetParentKeepsWorldPlacementOrLocalValues) {
    GameObject* a = world.CreateGameObject("A");
    GameObject* b = world.CreateGameObject("B");
    a->transform().SetPosition({5, 0, 0});
    b->transform().SetPosition({1, 2, 3});

    // True keeps the world position, so the local one becomes (1, 2, 3) - (5, 0, 0) = (-4, 2, 3).
    b->transform().SetParent(&a->transform(), true);
    ExpectNear(b->transform().Position(), {1, 2, 3});
    ExpectNear(b->transform().LocalPosition(), {-4, 2, 3});

    // Detaching with the world position kept makes the local values (1, 2, 3) again. The next call
    // keeps those local values, so the world position shifts by the parent's 5.
    b->transform().SetParent(nullptr, true);
    b->transform().SetParent(&a->transform(), false);
    ExpectNear(b->transform().LocalPosition(), {1, 2, 3});
    ExpectNear(b->transform().Position(), {6, 2, 3});

    EXPECT_EQ(b->GetScene(), a->GetScene());
    EXPECT_EQ(a->transform().GetChild(0), &b->transform());
}

TEST_F(TransformTest, ParentingUnderADescendantIsRefused) {
    GameObject* a = world.CreateGameObject("A");
    GameObject* b = world.CreateGameObject("B", &a->transform());
    // Detaches and attaches again, so the link that the refusal depends on was made by SetParent
    // and not at creation.
    b->transform().SetParent(nullptr);
    b->transform().SetParent(&a->transform());
    // Accepting this would make a cycle, and a walk up the parents would not end. The refusal
    // leaves both links as they were.
    a->transform().SetParent(&b->transform());
    EXPECT_EQ(a->transform().Parent(), nullptr);
    EXPECT_EQ(b->transform().Parent(), &a->transform());
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {10, 200, 30}, {350, 90, 5}};
    for (const Vector3& angles : cases) {
        const Engine::Quaternion q = Engine::Euler(angles);
        const Engine::Quaternion back = Engine::Euler(Engine::EulerAngles(q));
        // Compares rotations, not angles, since different angles can describe the same rotation:
        // 350 degrees equals -10. The absolute value is needed because q and -q are the same
        // rotation too.
        EXPECT_NEAR(std::fabs(glm::dot(q, back)), 1.0f, 1e-4f) << angles.x << "," << angles.y << "," << angles.z;
    }
}

TEST_F(TransformTest, FindsComponentsDepthFirstOwnObjectFirst) {
    GameObject* root = world.CreateGameObject("Root");
    GameObject* first = world.CreateGameObject("First", &root->transform());
    GameObject* deep = world.CreateGameObject("Deep", &first->transform());
    GameObject* second = world.CreateGameObject("Second", &root->transform());
    deep->AddComponent<Marker>()->id = 1;
    second->AddComponent<Marker>()->id = 2;
    // Added last but expected first, so the order must come from the hierarchy and not from when
    // components were added.
    auto* special = root->AddComponent<SpecialMarker>();
    special->id = 3;

    EXPECT_EQ(root->GetComponentInChildren<Marker>(), special) << "own object first, and derived types count";
    EXPECT_EQ(first->GetComponentInChildren<Marker>()->id, 1);
    std::vector<int> order;
    for (Marker* m : root->GetComponentsInChildren<Marker>()) order.push_back(m->id);
    // Deep lies below First, so its 1 comes before the 2 of the sibling Second.
    EXPECT_EQ(order, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(deep->GetComponentInParent<SpecialMarker>(), special);

    // Hides Deep as well, although Deep itself was not switched off.
    first->SetActive(false);
    order.clear();
    for (Marker* m : root->GetComponentsInChildren<Marker>()) order.push_back(m->id);
    EXPECT_EQ(order, (std::vector<int>{3, 2})) << "inactive subtrees only with includeInactive";
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 3u);
    EXPECT_EQ(world.FindObjectsOfType<Marker>().size(), 2u);
    EXPECT_EQ(world.FindObjectsOfType<Marker>(true).size(), 3u);
    EXPECT_EQ(root->transform().Find("First/Deep"), &deep->transform());
}

TEST_F(TransformTest, FindsObjectsByNameAndTag) {
    GameObject* a = world.CreateGameObject("Car");
    GameObject* b = world.CreateGameObject("Car");
    GameObject* c = world.CreateGameObject("Police");
    a->SetTag("Traffic");
    b->SetTag("Traffic");
    c->SetTag("Police");
    // Two objects share the name; the one created first is returned.
    EXPECT_EQ(world.Find("Car"), a);
    EXPECT_EQ(world.FindWithTag("Police"), c);
    EXPECT_EQ(world.FindGameObjectsWithTag("Traffic").size(), 2u);
    b->SetActive(false);
    EXPECT_EQ(world.FindGameObjectsWithTag("Traffic").size(), 1u) << "inactive objects are not found";
}

TEST_F(TransformTest, LayersOutsideTheRangeAreRefused) {
    GameObject* a = world.CreateGameObject("A");
    a->SetLayer(10);
    a->SetLayer(32);
    a->SetLayer(-1);
    // 32 and -1 lie just outside the two ends of the range; both calls leave the earlier 10 in
    // place.
    EXPECT_EQ(a->Layer(), 10);
}
