// Objects taken out of play and brought back, as a pooled traffic car is: they return where their
// transform is, with the shape, layer, trigger and velocity they have then (that the return
// allocates nothing is checked in AllocationTest).

#include "PhysicsFixture.h"

namespace PhysicsTest {
namespace {

class ReenableTest : public PhysicsFixture {
protected:
    /// A traffic car at `at` facing +z: a body with a bumper collider on a child (front face
    /// 2.7 m ahead of the car's centre) and a 2 m trigger "Eye" 6 m ahead.
    GameObject* PooledCar(const Vector3& at) {
        GameObject* car = Car("Car", at, TRAFFIC, 1500, false);
        GameObject* bumper = world.CreateGameObject("Bumper", &car->transform());
        bumper->SetLayer(TRAFFIC);
        bumper->transform().SetLocalPosition({0.0f, 0.0f, 2.4f});
        AddBox(bumper, {1.8f, 0.6f, 0.6f});
        GameObject* eye = world.CreateGameObject("Eye", &car->transform());
        eye->SetLayer(TRAFFIC);
        eye->transform().SetLocalPosition({0.0f, 0.0f, 6.0f});
        AddBox(eye, Vector3(2.0f), true);
        Record(eye);
        return car;
    }

    /// Out of play for a step, `change` applied meanwhile, then back in play.
    void OutAndBack(GameObject* car, const std::function<void(GameObject&)>& change) {
        car->SetActive(false);
        Steps(1);
        if (change) change(*car);
        car->SetActive(true);
    }

    static GameObject* Child(GameObject& car, const char* name) {
        Transform& t = car.transform();
        for (int i = 0; i < t.ChildCount(); ++i) {
            if (t.GetChild(i)->gameObject()->Name() == name) return t.GetChild(i)->gameObject();
        }
        return nullptr;
    }
};

struct ReturnCase {
    const char* name;
    std::function<void(GameObject& car)> change;  // while out of play
    float rayX;                 // a ray along -z from z = 60 at this x...
    const char* expectedHit;    // ...meets this collider first
    float expectedZ;            // at this z
};

// A returning car stands where its transform is now, with its shape as it is now: moved, turned,
// scaled or reshaped while pooled, or unchanged (kept Bullet objects reused).
TEST_F(ReenableTest, ReturningCarStandsWhereItsTransformIsWithItsCurrentShape) {
    const ReturnCase cases[] = {
        {"unchanged", nullptr, 0.0f, "Bumper", 2.7f},
        {"moved", [](GameObject& car) { car.transform().SetPosition({20.0f, 0.0f, 5.0f}); }, 20.0f, "Bumper", 7.7f},
        {"turned around", [](GameObject& car) { car.transform().SetRotation(glm::angleAxis(Mathf::PI, Up())); }, 0.0f,
         "Car", 2.1f},
        {"scaled", [](GameObject& car) { car.transform().SetLocalScale(Vector3(2.0f)); }, 0.0f, "Bumper", 5.4f},
        {"bumper resized",
         [](GameObject& car) { Child(car, "Bumper")->GetComponent<BoxCollider>()->SetSize({1.8f, 0.6f, 1.6f}); }, 0.0f,
         "Bumper", 3.2f},
        {"bumper moved on the car",
         [](GameObject& car) { Child(car, "Bumper")->transform().SetLocalPosition({0.0f, 0.0f, 3.0f}); }, 0.0f,
         "Bumper", 3.3f},
    };
    for (const ReturnCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* car = PooledCar(Vector3(0.0f));
        Steps(2);
        OutAndBack(car, c.change);
        Steps(1);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({c.rayX, 0.0f, 60.0f}, -Forward(), hit));
        EXPECT_EQ(hit.collider->gameObject()->Name(), c.expectedHit);
        EXPECT_NEAR(hit.point.z, c.expectedZ, 1e-3f);
        if (c.rayX != 0.0f) {
            EXPECT_FALSE(Physics::Raycast({0.0f, 0.0f, 60.0f}, -Forward(), 100.0f)) << "left its old place";
        }
        world.Destroy(car);
        Steps(1);
    }
}

// Back in play it meets what its layers allow, its trigger sees again, and it moves with the
// velocity it was given while out of play.
TEST_F(ReenableTest, ReturningCarKeepsContactsFilteringTriggerAndVelocity) {
    GameObject* car = PooledCar({0.0f, 0.0f, 0.0f});
    Record(car);
    Steps(2);
    const Vector3 spot(10.0f, 0.0f, 0.0f);
    const Vector3 beside = spot + Vector3(1.75f, 0.0f, -1.0f);  // against the car's side
    GameObject* player = Car("Player", beside, PLAYER, 1500, false);
    GameObject* pickup = Object("Pickup", spot + Vector3(0.0f, 0.0f, -1.0f), PICKUP);             // inside the body
    AddBox(pickup, Vector3(1.0f), true);
    GameObject* cone = Object("Cone", spot + Vector3(0.0f, 0.0f, 6.0f));  // inside the eye
    AddBox(cone, Vector3(0.5f));
    Record(player);
    Record(pickup);
    Steps(1);
    EXPECT_TRUE(TakeLog().empty()) << "nothing is near the pooled car yet";

    OutAndBack(car, [&](GameObject& c) {
        c.transform().SetPosition(spot);
        c.GetComponent<Rigidbody>()->SetVelocity({0.0f, 0.0f, 5.0f});
    });
    Steps(1);
    const std::vector<std::string> calls = TakeLog();
    const auto has = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call) != calls.end(); };
    EXPECT_TRUE(has("Car:CollisionEnter(Player)"));
    EXPECT_TRUE(has("Player:CollisionEnter(Car)"));
    EXPECT_TRUE(has("Eye:TriggerEnter(Cone)"));
    EXPECT_FALSE(has("Pickup:TriggerEnter(Car)")) << "traffic and pickups never meet";
    EXPECT_GT(car->transform().Position().z, 0.05f) << "moves with the velocity set while pooled";
    EXPECT_NEAR(car->transform().Position().x, spot.x, 0.05f) << "at the new spot (nudged by the contact)";

    // Moved to a layer that doesn't meet the player while out of play: no contact after the return.
    OutAndBack(car, [&](GameObject& c) {
        c.transform().SetPosition(spot);
        c.GetComponent<Rigidbody>()->SetVelocity(Vector3(0.0f));
        player->transform().SetPosition(beside);
        player->GetComponent<Rigidbody>()->SetVelocity(Vector3(0.0f));
        c.SetLayer(ROAD);
        Child(c, "Bumper")->SetLayer(ROAD);
        Child(c, "Eye")->SetLayer(ROAD);
    });
    TakeLog();
    Steps(2);
    for (const std::string& call : TakeLog()) EXPECT_EQ(call.find("Player"), std::string::npos) << call;
}

// The body alone goes out of play: its colliders stay as statics, then join it again when it
// comes back and it moves as one.
TEST_F(ReenableTest, BodyDisabledAloneLeavesStaticsAndTakesThemBack) {
    GameObject* car = PooledCar(Vector3(0.0f));
    auto* body = car->GetComponent<Rigidbody>();
    Steps(2);
    body->SetEnabled(false);
    body->SetVelocity({0.0f, 0.0f, 5.0f});
    Steps(10);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, 60.0f}, -Forward(), hit));
    EXPECT_EQ(hit.collider->gameObject()->Name(), "Bumper");
    EXPECT_EQ(hit.rigidbody(), nullptr) << "a static while the body is disabled";
    EXPECT_NEAR(car->transform().Position().z, 0.0f, 1e-5f);

    body->SetEnabled(true);
    Steps(10);
    const float z = car->transform().Position().z;
    EXPECT_NEAR(z, 1.0f, 0.05f);
    ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, 60.0f}, -Forward(), hit));
    EXPECT_EQ(hit.rigidbody(), body);
    EXPECT_NEAR(hit.point.z, z + 2.7f, 0.05f) << "the bumper rides with the body again";
}

}  // namespace
}  // namespace PhysicsTest
