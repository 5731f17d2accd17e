// Physics layers: the settings asset, the collision table, and layer changes at run time.

#include "PhysicsFixture.h"
#include "support/LogCapture.h"

namespace PhysicsTest {
namespace {

// Checks the layer table both as data, read from the project's settings and from a deliberately
// faulty JSON text, and as it acts on overlapping objects in a stepped world. The stepped tests
// attach recorders with Record, advance with Steps and compare the logged calls. TakeLog empties
// the log as it returns it, so each comparison covers only what happened since the previous one.
class LayerTest : public PhysicsFixture {};

TEST_F(LayerTest, ProjectAssetNamesTheGameLayersAndTheirPairs) {
    const PhysicsLayers& layers = physics->Layers();
    EXPECT_EQ(layers.LayerToName(TRAFFIC), "Traffic");
    EXPECT_EQ(layers.LayerToName(PLAYER), "Player");
    EXPECT_EQ(layers.LayerToName(OFF_ROAD), "OffRoad");
    EXPECT_EQ(layers.LayerToName(POLICE), "Police");
    EXPECT_EQ(layers.NameToLayer("Road"), ROAD);
    struct Pair {
        int a, b;
        bool collide;
    };
    const Pair pairs[] = {
        {TRAFFIC, PLAYER, true},   {PLAYER, POLICE, true},    {TRAFFIC, TRAFFIC, true},
        {OFF_ROAD, ROAD, true},    {OFF_ROAD, TRAFFIC, true}, {OFF_ROAD, OFF_ROAD, true},
        {TRAFFIC, ROAD, false},    {PLAYER, ROAD, false},     {POLICE, ROAD, false},
        {PICKUP, PLAYER, true},    {PICKUP, TRAFFIC, false},  {DEFAULT, PLAYER, true},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(layers.LayerToName(p.a) + " / " + layers.LayerToName(p.b));
        EXPECT_EQ(layers.Collides(p.a, p.b), p.collide);
        // Asked in both orders because the table has to be symmetric, while the list above states
        // each pair once.
        EXPECT_EQ(layers.Collides(p.b, p.a), p.collide);
    }
    // A mask holds one bit per layer number, so layers 8 and 14 give 256 + 16384 = 16640.
    EXPECT_EQ(layers.GetMask({"Traffic", "Police"}), (1u << TRAFFIC) | (1u << POLICE));
}

TEST_F(LayerTest, SettingsFileFaultsAreReportedAndDefaultsKept) {
    TestSupport::LogCapture capture;
    int errors = 0;
    const auto json = nlohmann::json::parse(R"({
        "layers": ["Default", "A", "A", "B"],
        "collisions": [["A", "B"], ["A", "Nowhere"]],
        "sleepLinearVelocity": -1,
        "colour": 3 })");
    const PhysicsSettings settings = PhysicsSettings::FromJson(json, "Physics.json", &errors);
    // One error each for the repeated "A", the unknown "Nowhere", the negative velocity and the
    // unknown key "colour"; reading goes on after each of them.
    EXPECT_EQ(errors, 4);
    EXPECT_TRUE(capture.CountContaining("Physics.json: layers[2]: name \"A\" is used twice") == 1);
    EXPECT_TRUE(capture.CountContaining("Physics.json: collisions[1]: no layer is named \"Nowhere\"") == 1);
    EXPECT_TRUE(capture.CountContaining("Physics.json: colour") == 1);
    EXPECT_EQ(settings.sleepLinearVelocity, 1.5f);
    // The repeated name still uses up index 2, so "B" stays at 3, and "A" means its first use at
    // 1.
    EXPECT_TRUE(settings.layers.Collides(1, 3));
    // A pair that the collision list doesn't mention doesn't collide, not even a layer with
    // itself.
    EXPECT_FALSE(settings.layers.Collides(0, 0));
}

TEST_F(LayerTest, PairsOutsideTheTableNeverTouch) {
    GameObject* car = Car("Car", {0.0f, 0.7f, 0.0f}, TRAFFIC, 1500, false);
    Record(car);
    Road("Road", -10.0f, 10.0f, 10.0f, 2.0f, 0.1f);  // cuts through the car's bottom
    GameObject* pickup = Object("Pickup", {0.0f, 0.7f, 1.0f}, PICKUP);
    AddBox(pickup, Vector3(1.0f), true);
    Steps(5);
    EXPECT_TRUE(log.empty());
    // Gravity is off, so the height could change only if the road, 0.1 m above the car's
    // underside, pushed it out.
    EXPECT_NEAR(car->transform().Position().y, 0.7f, 1e-5f);
}

// A car that leaves the road changes layer: the contact its new layer doesn't allow ends after
// the next step, and comes back when the layer allows it again.
TEST_F(LayerTest, LayerChangeEndsContactFromTheNextStep) {
    GameObject* a = Car("A", {0.0f, 0.7f, 0.0f}, PLAYER, 1500, false);
    // The centres are 4 m apart and each car is 4.2 m long, so the boxes start 0.2 m into each
    // other.
    GameObject* b = Car("B", {0.0f, 0.7f, 4.0f}, TRAFFIC, 1500, false);
    GameObject* bChild = world.CreateGameObject("BChild", &b->transform());
    bChild->SetLayer(TRAFFIC);
    Record(a);
    Record(b);
    Steps(1);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"A:CollisionEnter(B)", "B:CollisionEnter(A)"}));

    b->SetLayer(ROAD);  // Player and Road don't touch
    // SetLayer makes no contact call itself; the exit arrives during the next step.
    EXPECT_TRUE(log.empty());
    Steps(1);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"A:CollisionExit(B)", "B:CollisionExit(A)"}));
    Steps(5);
    EXPECT_TRUE(log.empty());

    bChild->SetLayer(PLAYER);  // a child without colliders changes nothing
    b->SetLayer(OFF_ROAD);     // OffRoad and Player touch again
    Steps(1);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"A:CollisionEnter(B)", "B:CollisionEnter(A)"}));
}

// A trigger follows its own object's layer.
TEST_F(LayerTest, TriggerLayerChangeEndsWhatItSaw) {
    GameObject* car = Car("Car", {0.0f, 0.7f, 0.0f}, TRAFFIC, 1500, false);
    GameObject* zone = Object("Zone", Vector3(0.0f), DEFAULT);
    AddBox(zone, Vector3(8.0f), true);
    Record(zone);
    Steps(1);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"Zone:TriggerEnter(Car)"}));
    // Neither object moves, so the exit can come only from the layer change: Road and Traffic
    // don't collide.
    zone->SetLayer(ROAD);
    Steps(1);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"Zone:TriggerExit(Car)"}));
    (void)car;
}

}  // namespace
}  // namespace PhysicsTest
