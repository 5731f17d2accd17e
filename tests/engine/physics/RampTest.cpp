// The springboard: a car driven along the road turns free at a trigger, slides up a frictionless
// convex-hull ramp, flies and lands near where a point mass would. The car keeps its rotation
// frozen; free to turn, a 4.2 m box also tips over the lip, which no point mass does.

#include <cmath>

#include "PhysicsFixture.h"
#include "engine/physics/ConvexHullCollider.h"

namespace PhysicsTest {
namespace {

constexpr float RAMP_FOOT = 20.0f;
constexpr float RAMP_ANGLE = 14.0f;  // degrees, at the lip
constexpr float RAMP_HEIGHT = 2.0f;
constexpr float GRAVITY = 9.81f;

// What the game's car does when it reaches the springboard's trigger: leave the road as a free
// body with its road velocity.
class Launcher : public Component {
public:
    float speed = 0.0f;
    float lip = 0.0f;
    bool launched = false;
    float takeOffZ = -1.0f;  // centre of mass as the body left the ramp
    float landedAtZ = -1.0f;  // centre of mass as it first touched the road again

    void OnTriggerEnter(Collider& other) override {
        if (launched || other.gameObject()->Name() != "Springboard") return;
        launched = true;
        gameObject()->GetComponent<PathDriver>()->SetEnabled(false);
        gameObject()->SetLayer(OFF_ROAD);
        auto* body = gameObject()->GetComponent<Rigidbody>();
        body->SetUseGravity(true);
        body->SetVelocity({0.0f, 0.0f, speed});
    }
    void OnCollisionExit(const Collision& collision) override {
        if (landedAtZ < 0.0f && collision.gameObject()->Name() == "RampPiece") {
            takeOffZ = gameObject()->GetComponent<Rigidbody>()->WorldCenterOfMass().z;
        }
    }
    void OnCollisionEnter(const Collision& collision) override {
        if (landedAtZ < 0.0f && collision.gameObject()->Name() == "Road" &&
            transform().Position().z > lip) {
            landedAtZ = gameObject()->GetComponent<Rigidbody>()->WorldCenterOfMass().z;
        }
    }
};

// The springboard: a curved entry of three convex pieces (3.5°, 7°, 10.5°) and a 14° slope up to
// RAMP_HEIGHT, all frictionless. Returns the lip's z.
float BuildRamp(World& world) {
    GameObject* ramp = world.CreateGameObject("Ramp");
    const float angles[] = {3.5f, 7.0f, 10.5f, RAMP_ANGLE};
    float z = RAMP_FOOT;
    float y = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const float slope = std::tan(angles[i] * Mathf::Deg2Rad);
        const float length = i < 3 ? 1.5f : (RAMP_HEIGHT - y) / slope;
        // Each piece starts further back along its own line, below the piece before it, so its
        // front face is buried and a car only meets its top face.
        const float back = i == 0 ? 0.1f / slope : 2.0f;
        const float z0 = z - back;
        const float y0 = y - slope * back;
        const float z1 = z + length;
        const float y1 = y + slope * length;
        GameObject* piece = world.CreateGameObject("RampPiece", &ramp->transform());
        piece->SetLayer(ROAD);
        auto* hull = piece->AddComponent<ConvexHullCollider>();
        const float base = -0.5f;
        hull->SetPoints({{-2, base, z0}, {2, base, z0}, {-2, y0, z0}, {2, y0, z0},
                         {-2, base, z1}, {2, base, z1}, {-2, y1, z1}, {2, y1, z1}});
        hull->SetMaterial({0.0f, 0.0f});
        z = z1;
        y = y1;
    }
    return z;
}

// Horizontal distance from the lip to where a point mass launched along the slope at the lip
// comes down to the height it had before the ramp.
float PointMassRange(float speed) {
    const float slope = RAMP_ANGLE * Mathf::Deg2Rad;
    const float atLip = std::sqrt(speed * speed - 2.0f * GRAVITY * RAMP_HEIGHT);
    const float up = atLip * std::sin(slope);
    const float flight = (up + std::sqrt(up * up + 2.0f * GRAVITY * RAMP_HEIGHT)) / GRAVITY;
    return atLip * std::cos(slope) * flight;
}

class RampTest : public PhysicsFixture {};

TEST_F(RampTest, CarFliesOffTheRampAndLandsNearThePointMassRange) {
    for (const float speed : {16.0f, 20.0f, 25.0f}) {
        SCOPED_TRACE("speed " + std::to_string(speed));
        World local;
        local.AddSystem(std::make_unique<PhysicsWorld>(physics->Settings()));

        GameObject* road = local.CreateGameObject("Road");
        road->SetLayer(ROAD);
        std::vector<Vector3> corners;
        for (int i = 0; i < 100; ++i) {
            const float z0 = -20.0f + 2.0f * static_cast<float>(i);
            const float z1 = z0 + 2.0f;
            corners.insert(corners.end(), {{-8, 0, z0}, {-8, 0, z1}, {8, 0, z0}, {8, 0, z0}, {-8, 0, z1}, {8, 0, z1}});
        }
        road->AddComponent<MeshCollider>()->SetTriangleList(corners);

        const float lip = BuildRamp(local);

        GameObject* gate = local.CreateGameObject("Springboard");
        auto* gateBox = gate->AddComponent<BoxCollider>();
        gateBox->SetIsTrigger(true);
        gateBox->SetSize({4.0f, 3.0f, 0.5f});
        gate->transform().SetPosition({0.0f, 1.0f, RAMP_FOOT - 0.25f});

        GameObject* car = local.CreateGameObject("Car");
        car->SetLayer(PLAYER);
        car->transform().SetPosition({0.0f, 0.7f, 0.0f});
        car->AddComponent<BoxCollider>()->SetSize(CAR_SIZE);
        auto* body = car->AddComponent<Rigidbody>();
        body->SetMass(1500);
        body->SetUseGravity(false);
        body->SetFreezeRotation(true);  // as the player's car on the road
        car->AddComponent<PathDriver>()->path = [speed](float t) { return Vector3(0.0f, 0.7f, speed * t); };
        auto* launcher = car->AddComponent<Launcher>();
        launcher->speed = speed;
        launcher->lip = lip;

        float highest = 0.0f;
        for (int i = 0; i < 300 && launcher->landedAtZ < 0.0f; ++i) {
            local.Tick(STEP);
            highest = std::max(highest, car->transform().Position().y);
        }
        ASSERT_TRUE(launcher->launched);
        ASSERT_GT(launcher->landedAtZ, 0.0f) << "never landed";
        ASSERT_GT(launcher->takeOffZ, RAMP_FOOT) << "never left the ramp";
        const float range = launcher->landedAtZ - launcher->takeOffZ;
        const float ideal = PointMassRange(speed);
        EXPECT_NEAR(range, ideal, 0.1f * ideal) << "flew " << range << " m, a point mass " << ideal << " m";
        EXPECT_GT(highest, 0.7f + RAMP_HEIGHT) << "never left the ramp";
    }
}

}  // namespace
}  // namespace PhysicsTest
