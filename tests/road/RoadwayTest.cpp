// The road: lane tables for odd, even and empty lane counts, computed when the road is validated
// and then kept as stored; GetPos wrapping on a closed road and clamping on an open one.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/ObjectLoader.h"
#include "engine/math/SplinePathComponent.h"
#include "engine/scene/World.h"
#include "engine/render/RoadMeshCreator.h"
#include "road/Roadway.h"
#include "support/WorldFixture.h"

namespace {

// All the expected tables follow one rule: the spacing is halfWidth * coef / lanes, and lane i
// lies at (i - (lanes - 1) / 2) * spacing. With 4 lanes, half width 6 and coefficient 1.5 the
// spacing is 2.25, which gives -3.375, -1.125, 1.125 and 3.375. A lane count of zero or below
// expects an empty table.
struct LaneCase {
    int lanes;
    float halfWidth;
    float coef;
    std::vector<float> expected;
};

class LaneTableTest : public ::testing::TestWithParam<LaneCase> {};

TEST_P(LaneTableTest, OffsetsAreCentredOnTheLineAndSpacedByTheCoefficient) {
    const LaneCase& c = GetParam();
    Engine::World world;
    world.MakeCurrent();
    Engine::GameObject* object = world.CreateGameObject("Road");
    auto* spline = object->AddComponent<Engine::SplinePathComponent>();
    spline->SetControlPoints({{0, 0, 0}, {0, 0, 100}});
    auto* mesh = object->AddComponent<Engine::RoadMeshCreator>();
    mesh->roadWidth = c.halfWidth;
    auto* road = object->AddComponent<Roadway>();
    road->countLines = c.lanes;
    road->lineWidthCoef = c.coef;
    // The table is derived from the fields above, so validation has to come after they are set.
    road->OnValidate();
    // This must stop the test on a mismatch, because the next loop indexes linesPos by the
    // expected size.
    ASSERT_EQ(road->linesPos.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_FLOAT_EQ(road->linesPos[i], c.expected[i]) << "lane " << i;
    // Lane 0 is the leftmost; every next lane lies further right by the same spacing.
    for (size_t i = 1; i < road->linesPos.size(); ++i) {
        // The tolerance covers the rounding in the difference of two offsets. Starting at 1 means
        // that empty and one-lane tables have no gap to check.
        EXPECT_NEAR(road->linesPos[i] - road->linesPos[i - 1], road->lineWidth, 1e-5f);
    }
    world.Shutdown();
}

INSTANTIATE_TEST_SUITE_P(
    Lanes, LaneTableTest,
    ::testing::Values(LaneCase{3, 6.0f, 1.5f, {-3.0f, 0.0f, 3.0f}},     // the levels' road
                      LaneCase{4, 8.0f, 1.0f, {-3.0f, -1.0f, 1.0f, 3.0f}},  // 1.5, 0.5 lane widths
                      LaneCase{4, 6.0f, 1.5f, {-3.375f, -1.125f, 1.125f, 3.375f}},
                      LaneCase{5, 5.0f, 1.0f, {-2.0f, -1.0f, 0.0f, 1.0f, 2.0f}},
                      LaneCase{1, 6.0f, 1.5f, {0.0f}}, LaneCase{0, 6.0f, 1.5f, {}}, LaneCase{-2, 6.0f, 1.5f, {}}));

TEST(LaneTable, IsComputedWhenLoadedAndKeptAsStoredAfterwards) {
    Engine::World world;
    world.MakeCurrent();
    const Engine::Json file = Engine::Json::parse(R"({"objects": [{"id": 1, "name": "Road", "components": [
        {"type": "SplinePathComponent", "controlPoints": [[0, 0, 0], [0, 0, 200]]},
        {"type": "RoadMeshCreator", "roadWidth": 6, "laneCount": 3, "laneSpacing": 3},
        {"type": "Roadway", "countLines": 3, "lineWidthCoef": 1.5, "linesPos": [9, 9, 9]}]}]})");
    Engine::ObjectLoader loader(world, "road.json");
    const std::vector<Engine::GameObject*> roots = loader.LoadAll(file);
    ASSERT_EQ(roots.size(), 1u);
    auto* road = roots[0]->GetComponent<Roadway>();
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->linesPos, (std::vector<float>{-3.0f, 0.0f, 3.0f})) << "validation replaces an authored table";
    EXPECT_FLOAT_EQ(road->lineWidth, 3.0f);
    // A later change of the surface does not move the lanes: run time uses the stored table.
    roots[0]->GetComponent<Engine::RoadMeshCreator>()->roadWidth = 10.0f;
    // A table recomputed from width 10 would have a spacing of 10 * 1.5 / 3 = 5 and put lane 2 at
    // 5, so 3 proves that the stored value is used.
    EXPECT_FLOAT_EQ(road->LinePos(2), 3.0f);
    EXPECT_FLOAT_EQ(road->LinePos(7), 3.0f) << "lane indices are clamped into the table";
    EXPECT_FLOAT_EQ(road->LinePos(-1), -3.0f);
    world.Shutdown();
}

class GetPosTest : public TestSupport::WorldFixture {
protected:
    // The road gets no RoadMeshCreator, as these tests look at positions along the line and not at
    // lanes.
    Roadway* MakeRoad(bool closed) {
        Engine::GameObject* object = world.CreateGameObject("Road");
        auto* spline = object->AddComponent<Engine::SplinePathComponent>();
        // A square-ish loop or an L-shaped open road, a few hundred metres long.
        spline->SetControlPoints({{0, 0, 0}, {0, 0, 300}, {200, 0, 300}, {200, 0, 0}});
        spline->SetClosed(closed);
        auto* road = object->AddComponent<Roadway>();
        // The closed spline and the circular flag are separate settings. Both come from the same
        // argument, so that the shape of the line and the way GetPos treats its end agree.
        road->circular = closed;
        road->OnValidate();
        return road;
    }
};

TEST_F(GetPosTest, OnACircularRoadADistancePastTheEndWrapsAround) {
    world.MakeCurrent();
    Roadway* road = MakeRoad(true);
    const float length = road->Lenght();
    // The four sides between the control points add up to 300 + 200 + 300 + 200 = 1000, against
    // 800 without the closing side. The bound also keeps each d below within the first lap.
    ASSERT_GT(length, 900.0f);
    for (const float d : {0.0f, 250.0f, 611.5f}) {
        const Engine::Vector3 wrapped = road->GetPos(length + d);
        const Engine::Vector3 direct = road->GetPos(d);
        EXPECT_LT(Engine::Distance(wrapped, direct), 0.01f) << "distance " << d;
    }
    // Two full laps must vanish as well, so subtracting the length once is not enough. An error in
    // the length counts twice here, hence the wider tolerance.
    EXPECT_LT(Engine::Distance(road->GetPos(2.0f * length + 250.0f), road->GetPos(250.0f)), 0.02f);
}

TEST_F(GetPosTest, OnAnOpenRoadADistancePastTheEndStaysAtTheEnd) {
    world.MakeCurrent();
    Roadway* road = MakeRoad(false);
    const float length = road->Lenght();
    // The reference end is read from the spline with an explicit Stop, so it does not depend on
    // the GetPos behaviour under test.
    const Engine::Vector3 end = road->Path().PointAtDistance(length, Engine::EndOfPathInstruction::Stop);
    EXPECT_LT(Engine::Distance(end, Engine::Vector3(200, 0, 0)), 0.01f);
    for (const float past : {0.5f, 250.0f, 5000.0f}) {
        EXPECT_LT(Engine::Distance(road->GetPos(length + past), end), 0.01f) << "past the end by " << past;
    }
    // Inside the road GetPos is the spline point itself.
    EXPECT_LT(Engine::Distance(road->GetPos(150.0f), road->Path().PointAtDistance(150.0f)), 1e-4f);
}

TEST_F(GetPosTest, ARoadWithoutSplineAnswersTheOriginAndHasNoLength) {
    world.MakeCurrent();
    auto* road = world.CreateGameObject("Bare")->AddComponent<Roadway>();
    road->OnValidate();
    EXPECT_FLOAT_EQ(road->Lenght(), 0.0f);
    // The test sets no lane count, so the three entries come from the component's own default. The
    // table keeps its size even though the lane width is zero.
    EXPECT_TRUE(road->linesPos.size() == 3u);
    EXPECT_FLOAT_EQ(road->lineWidth, 0.0f) << "no road width without a spline or a road mesh";
    EXPECT_EQ(road->GetPos(120.0f), Engine::Vector3(0.0f));
}

}  // namespace
