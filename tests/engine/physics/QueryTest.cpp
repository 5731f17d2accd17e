// Ray casts, sphere casts and sphere overlaps: layer masks, triggers and exact shapes.

#include "PhysicsFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConvexHullCollider.h"
#include "engine/physics/PhysicsQueries.h"

namespace PhysicsTest {
namespace {

// Runs the physics queries against a row of objects along +z, where mask, trigger option and range
// decide which object answers. SetUp builds the row before each test without stepping the world,
// so most tests query colliders that were only just added. Expected distances follow from the box
// sizes: a centre's z less half the box's depth. The overlap tests add further shapes of their
// own, and the last test alone runs a step, to tell stepped positions from those written
// afterwards.
class QueryTest : public PhysicsFixture {
protected:
    // Along +z from the origin: a traffic car at 10, a trigger at 15, a player car at 20, a
    // static wall (Default) at 30.
    void SetUp() override {
        // With a length of 4.2 m the body covers z from 7.9 to 12.1; the player's car below covers
        // 17.9 to 22.1.
        traffic = Car("Traffic", {0.0f, 0.0f, 10.0f}, TRAFFIC, 1500, false);
        GameObject* zone = Object("Zone", {0.0f, 0.0f, 15.0f});
        trigger = AddBox(zone, {4.0f, 4.0f, 1.0f}, true);
        player = Car("Player", {0.0f, 0.0f, 20.0f}, PLAYER, 1500, false);
        GameObject* wall = Object("Wall", {0.0f, 0.0f, 30.0f});
        wallBox = AddBox(wall, {10.0f, 10.0f, 2.0f});
    }

    GameObject* traffic = nullptr;
    GameObject* player = nullptr;
    BoxCollider* trigger = nullptr;
    BoxCollider* wallBox = nullptr;
};

struct RayCase {
    const char* name;
    uint32_t mask;
    QueryTriggers triggers;
    const char* expected;  // first object hit, or nullptr
    // Read only when a hit is expected, so the row that expects nullptr can leave it at 0.
    float distance;
};

TEST_F(QueryTest, RaycastRespectsLayerMaskAndTriggerOption) {
    const RayCase cases[] = {
        {"every layer", PhysicsLayers::ALL, QueryTriggers::Ignore, "Traffic", 10.0f - CAR_SIZE.z / 2},
        {"players only", PhysicsLayers::MaskOf(PLAYER), QueryTriggers::Ignore, "Player", 20.0f - CAR_SIZE.z / 2},
        {"default layer", PhysicsLayers::MaskOf(DEFAULT), QueryTriggers::Ignore, "Wall", 29.0f},
        {"default layer with triggers", PhysicsLayers::MaskOf(DEFAULT), QueryTriggers::Collide, "Zone", 14.5f},
        {"police only", PhysicsLayers::MaskOf(POLICE), QueryTriggers::Collide, nullptr, 0.0f},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        // The direction has length 2 on purpose: distances must still come back in world units, so
        // the traffic car is at 7.9, not 3.95.
        const bool found = Physics::Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f}, hit, 100.0f, c.mask, c.triggers);
        EXPECT_EQ(found, c.expected != nullptr);
        // The overload without a hit result has to give the same answer for the same mask and
        // trigger option.
        EXPECT_EQ(Physics::Raycast({0.0f, 0.0f, 0.0f}, Forward(), 100.0f, c.mask, c.triggers), found);
        // After a miss there is no collider to read, so the checks below would dereference nothing
        // useful.
        if (!found || !c.expected) continue;
        EXPECT_EQ(hit.collider->gameObject()->Name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        // The ray travels along +z and meets the faces that look back at it, hence a normal of -z.
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    }
    RaycastHit hit;
    // The nearest surface is at 7.9, just beyond the 7 allowed.
    EXPECT_FALSE(Physics::Raycast({0.0f, 0.0f, 0.0f}, Forward(), hit, 7.0f)) << "too short to reach";
    ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, 0.0f}, Forward(), hit));
    EXPECT_EQ(hit.rigidbody(), traffic->GetComponent<Rigidbody>());
    // Cast backwards from behind the wall, so its far face at z 31 is hit first. The wall has a
    // collider but no body, which is why rigidbody() is null here.
    ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, 40.0f}, -Forward(), hit, 100.0f, PhysicsLayers::MaskOf(DEFAULT)));
    EXPECT_EQ(hit.collider, wallBox);
    EXPECT_EQ(hit.rigidbody(), nullptr);
}

TEST_F(QueryTest, RaycastAllListsEachColliderNearestFirst) {
    std::vector<std::string> names;
    for (const RaycastHit& hit : Physics::RaycastAll({0.0f, 0.0f, 0.0f}, Forward(), 100.0f)) {
        names.push_back(hit.collider->gameObject()->Name());
    }
    // The zone at 14.5 is missing because triggers are left out unless asked for.
    EXPECT_EQ(names, (std::vector<std::string>{"Traffic", "Player", "Wall"}));
    names.clear();
    const uint32_t mask = PhysicsLayers::MaskOf(DEFAULT) | PhysicsLayers::MaskOf(PLAYER);
    for (const RaycastHit& hit : Physics::RaycastAll({0.0f, 0.0f, 0.0f}, Forward(), 100.0f, mask, QueryTriggers::Collide)) {
        names.push_back(hit.collider->gameObject()->Name());
    }
    // The mask drops the traffic car, and the zone now sorts first: 14.5, then 17.9, then 29.
    EXPECT_EQ(names, (std::vector<std::string>{"Zone", "Player", "Wall"}));
}

TEST_F(QueryTest, OverlapSphereRespectsMaskTriggersAndExactShapes) {
    auto names = [](const std::vector<Collider*>& colliders) {
        std::vector<std::string> out;
        for (Collider* c : colliders) out.push_back(c->gameObject()->Name());
        return out;
    };
    // Reaches the traffic car's back (at 12.1) and the trigger (14.5..15.5).
    EXPECT_EQ(names(Physics::OverlapSphere({0.0f, 0.0f, 13.5f}, 1.5f)), (std::vector<std::string>{"Traffic"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0.0f, 0.0f, 13.5f}, 1.5f, PhysicsLayers::ALL, QueryTriggers::Collide)),
              (std::vector<std::string>{"Traffic", "Zone"}));
    // The sphere spans z 12 to 15 and the player's car begins at 17.9, so the mask leaves nothing
    // to find.
    EXPECT_TRUE(Physics::OverlapSphere({0.0f, 0.0f, 13.5f}, 1.5f, PhysicsLayers::MaskOf(PLAYER)).empty());
    // Near the car's corner the bounding boxes overlap but the shapes don't.
    const Vector3 corner(CAR_SIZE.x / 2, CAR_SIZE.y / 2, 10.0f + CAR_SIZE.z / 2);
    // An offset of 0.6 on each axis is within the 0.9 radius axis by axis, but the corner is 0.6 *
    // sqrt(3) = 1.04 away. The next check uses 0.4, which gives 0.69 and does touch.
    EXPECT_TRUE(Physics::OverlapSphere(corner + Vector3(0.6f), 0.9f).empty());
    EXPECT_EQ(names(Physics::OverlapSphere(corner + Vector3(0.4f), 0.9f)), (std::vector<std::string>{"Traffic"}));

    // Spheres, capsules and hulls are tested exactly too.
    GameObject* ball = Object("Ball", {20.0f, 0.0f, 0.0f});
    ball->AddComponent<SphereCollider>()->SetRadius(1.0f);
    GameObject* pill = Object("Pill", {30.0f, 0.0f, 0.0f});
    pill->AddComponent<CapsuleCollider>();  // radius 0.5, from y -1 to 1
    GameObject* wedge = Object("Wedge", {40.0f, 0.0f, 0.0f});
    wedge->AddComponent<ConvexHullCollider>()->SetPoints({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}});
    // Both radii are 1, so the spheres touch up to a centre distance of 2: 1.9 overlaps and 2.1 on
    // the next line doesn't.
    EXPECT_EQ(names(Physics::OverlapSphere({21.9f, 0.0f, 0.0f}, 1.0f)), (std::vector<std::string>{"Ball"}));
    EXPECT_TRUE(Physics::OverlapSphere({22.1f, 0.0f, 0.0f}, 1.0f).empty());
    EXPECT_EQ(names(Physics::OverlapSphere({30.0f, 1.9f, 0.0f}, 1.0f)), (std::vector<std::string>{"Pill"}));
    // The cap's centre is at y 0.5, so the distance is sqrt(0.9² + 1.3²) = 1.58, more than the
    // radii's sum of 1.5, although the bounding boxes overlap.
    EXPECT_TRUE(Physics::OverlapSphere({30.9f, 1.8f, 0.0f}, 1.0f).empty());
    // The slanted face lies where the local x + y + z is 2. This centre sums to 2.4, putting it
    // 0.4 / sqrt(3) = 0.23 outside the face and within the radius.
    EXPECT_EQ(names(Physics::OverlapSphere({40.8f, 0.8f, 0.8f}, 0.5f)), (std::vector<std::string>{"Wedge"}));
    // Inside the hull's bounding box, but 2.5 / sqrt(3) = 1.44 from the slanted face.
    EXPECT_TRUE(Physics::OverlapSphere({41.5f, 1.5f, 1.5f}, 0.5f).empty());
}

TEST_F(QueryTest, OverlapSphereOnTheTriangleMesh) {
    Road("Road", -10.0f, 10.0f, 10.0f);
    auto names = [](const std::vector<Collider*>& colliders) {
        std::vector<std::string> out;
        for (Collider* c : colliders) out.push_back(c->gameObject()->Name());
        return out;
    };
    // The road is flat at y 0, so a radius of 0.5 reaches it from 0.4 but not from 0.6.
    EXPECT_EQ(names(Physics::OverlapSphere({0.0f, 0.4f, 0.0f}, 0.5f, PhysicsLayers::MaskOf(ROAD))),
              (std::vector<std::string>{"Road"}));
    EXPECT_TRUE(Physics::OverlapSphere({0.0f, 0.6f, 0.0f}, 0.5f, PhysicsLayers::MaskOf(ROAD)).empty());
}

TEST_F(QueryTest, SphereCastRespectsLayerMask) {
    RaycastHit hit;
    // Passes beside the cars' centres but within a sphere radius of their sides.
    const Vector3 origin(CAR_SIZE.x / 2 + 0.5f, 0.0f, 0.0f);
    ASSERT_TRUE(Physics::SphereCast(origin, 1.0f, Forward(), hit, 100.0f));
    EXPECT_EQ(hit.collider->gameObject()->Name(), "Traffic");
    // The sphere's path runs 0.5 m outside the car's side, so it touches the front edge when its
    // centre is sqrt(1 - 0.25) = 0.87 short of it: 7.9 - 0.87 = 7.03.
    EXPECT_NEAR(hit.distance, 10.0f - CAR_SIZE.z / 2 - std::sqrt(1.0f - 0.25f), 0.05f);
    ASSERT_TRUE(Physics::SphereCast(origin, 1.0f, Forward(), hit, 100.0f, PhysicsLayers::MaskOf(PLAYER)));
    EXPECT_EQ(hit.collider->gameObject()->Name(), "Player");
    // A radius of 0.4 is less than the 0.5 m gap, so the sphere passes by.
    EXPECT_FALSE(Physics::SphereCast(origin, 0.4f, Forward(), hit, 100.0f, PhysicsLayers::MaskOf(PLAYER)));
    EXPECT_FALSE(Physics::SphereCast(origin, 1.0f, Forward(), hit, 100.0f, PhysicsLayers::MaskOf(POLICE)));
}

// Queries see bodies where the last step left them; SyncTransforms brings written transforms in.
TEST_F(QueryTest, QueriesSeeTheLastStepUntilSynced) {
    Steps(1);
    // Written after the step, so the body stays at z 20 for queries until SyncTransforms runs.
    player->transform().SetPosition({0.0f, 0.0f, 50.0f});
    RaycastHit hit;
    const uint32_t players = PhysicsLayers::MaskOf(PLAYER);
    ASSERT_TRUE(Physics::Raycast(Vector3(0.0f), Forward(), hit, 100.0f, players));
    EXPECT_NEAR(hit.distance, 20.0f - CAR_SIZE.z / 2, 1e-3f);
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast(Vector3(0.0f), Forward(), hit, 100.0f, players));
    EXPECT_NEAR(hit.distance, 50.0f - CAR_SIZE.z / 2, 1e-3f);
    // A collider added since the last step is seen at once.
    GameObject* late = Car("Late", {0.0f, 0.0f, 5.0f}, PLAYER, 1, false);
    ASSERT_TRUE(Physics::Raycast(Vector3(0.0f), Forward(), hit, 100.0f, players));
    EXPECT_EQ(hit.collider->gameObject(), late);
}

}  // namespace
}  // namespace PhysicsTest
