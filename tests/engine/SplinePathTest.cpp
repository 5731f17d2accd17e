// Spline paths: arc length and points on a circle of known circumference, accuracy against a
// double-precision reference on a 3 km road, end-of-path instructions, the frame along the path
// and the authored component.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ObjectLoader.h"
#include "engine/math/SplinePath.h"
#include "engine/math/SplinePathComponent.h"
#include "engine/scene/World.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

namespace {

using Engine::EndOfPathInstruction;
using Engine::SplinePath;
using Engine::Vector3;

// Measures SplinePath against shapes with known answers, a circle and a straight line, and against
// Reference, which integrates the path's own curve numerically in double precision. Reference
// shares the curve with the path, so it checks how distances map to points but not the curve's
// shape; passing through the control points is checked separately. A table of cases covers
// distances beyond the ends, and further tests cover the frame and rotations. The last tests load,
// copy and validate the component in a world, where control points are local to the object.
constexpr double kPi = 3.14159265358979323846;

// Compares the straight-line distance between the points, not single axes. A NaN coordinate makes
// the comparison false and so fails the check. The message prints both points, as the distance
// alone doesn't show which axis is off.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const std::string& what = "") {
    EXPECT_LE(Engine::Distance(actual, expected), tolerance)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

// Starts at +z and turns towards +x: four points of radius r are (0,0,r), (r,0,0), (0,0,-r) and
// (-r,0,0). The first point isn't repeated at the end, so the path must be built as closed to
// complete the circle.
std::vector<Vector3> CirclePoints(int count, float radius) {
    std::vector<Vector3> points;
    for (int i = 0; i < count; ++i) {
        const double a = 2.0 * kPi * i / count;
        points.emplace_back(radius * std::sin(a), 0.0f, radius * std::cos(a));
    }
    return points;
}

// A road of gentle curves and low hills, a control point every 50 m, about 2.95 km along.
std::vector<Vector3> GentleRoad() {
    std::vector<Vector3> points;
    // The steps are whole numbers, which a double holds exactly, so z reaches 2900: 59 points, and
    // 58 segments when open.
    for (double z = 0.0; z <= 2900.0; z += 50.0) {
        points.emplace_back(40.0 * std::sin(z / 230.0) + 12.0 * std::sin(z / 71.0), 4.0 * std::sin(z / 310.0),
                            z + 6.0 * std::sin(z / 50.0));
    }
    return points;
}

// True arc length of a segment from t = 0 to `t`, independent of the path's own table: composite
// seven-point Gauss-Legendre over many pieces, in double precision.
double ReferenceArc(const SplinePath& path, int segment, double t, int pieces) {
    // Nodes and weights are for the interval -1..1. The weights add up to 2, the length of that
    // interval.
    static const double x[7] = {0.0,
                                -0.4058451513773972,
                                0.4058451513773972,
                                -0.7415311855993945,
                                0.7415311855993945,
                                -0.9491079123427585,
                                0.9491079123427585};
    static const double w[7] = {0.4179591836734694, 0.3818300505051189, 0.3818300505051189, 0.2797053914892766,
                                0.2797053914892766, 0.1294849661688697, 0.1294849661688697};
    double sum = 0.0;
    for (int k = 0; k < pieces; ++k) {
        // Piece k covers a..b of the parameter. With t = 1 and 4 pieces, piece 1 runs from 0.25 to
        // 0.5, so half is 0.125 and mid 0.375.
        const double a = t * k / pieces, b = t * (k + 1) / pieces;
        const double half = 0.5 * (b - a), mid = 0.5 * (a + b);
        // The length of the derivative is the speed along the curve, and its integral over the
        // parameter is arc length. Multiplying by half scales the rule from -1..1 to the width of
        // the piece.
        for (int i = 0; i < 7; ++i) sum += w[i] * glm::length(path.PreciseCurveDerivative(segment, mid + half * x[i])) * half;
    }
    return sum;
}

// Reference point at arc length `distance` (0..length): the segment by cumulative length, then
// the parameter by bisection on the reference arc length.
struct Reference {
    // start[s] is the length of road before segment s, and the extra last entry is the total.
    // PointAt relies on these sums never decreasing for its search.
    explicit Reference(const SplinePath& p) : path(p), start(static_cast<size_t>(p.SegmentCount()) + 1, 0.0) {
        for (int s = 0; s < p.SegmentCount(); ++s) start[s + 1] = start[s] + ReferenceArc(p, s, 1.0, 64);
    }
    double Length() const { return start.back(); }
    glm::dvec3 PointAt(double distance) const {
        // Finds the last start that is not beyond the distance. With starts 0, 50, 100, distance
        // 50 gives segment 1 and 100 gives 2, which the clamp brings back to 1, the last real
        // segment.
        int segment = static_cast<int>(std::upper_bound(start.begin(), start.end(), distance) - start.begin()) - 1;
        segment = std::clamp(segment, 0, path.SegmentCount() - 1);
        double lo = 0.0, hi = 1.0;
        // Arc length grows with the parameter, so keeping the half that holds the target works.
        // Fifty halvings narrow 0..1 to under 1e-15.
        for (int i = 0; i < 50; ++i) {
            const double mid = 0.5 * (lo + hi);
            (start[segment] + ReferenceArc(path, segment, mid, 16) < distance ? lo : hi) = mid;
        }
        return path.PreciseCurvePoint(segment, 0.5 * (lo + hi));
    }

    // Held by reference, so the path must outlive this object.
    const SplinePath& path;
    std::vector<double> start;
};

}  // namespace

// --- Length and accuracy -------------------------------------------------------------------------

TEST(SplinePath, CircleHasItsCircumferenceAndPointsAtTheirArcPositions) {
    constexpr float kRadius = 50.0f;
    const SplinePath path(CirclePoints(64, kRadius), true);
    ASSERT_TRUE(path.IsValid());
    EXPECT_TRUE(path.IsClosed());
    // The circumference is about 314.159. One millimetre has to cover both the spline's departure
    // from a true circle and float rounding.
    EXPECT_NEAR(path.Length(), 2.0 * kPi * kRadius, 1e-3);

    // The point at distance d is the circle's point at angle d / r (starting at +z, turning to +x).
    for (int i = 0; i <= 200; ++i) {
        // The last step, i = 200, is a full turn, where the expected point is the start again.
        const double d = 2.0 * kPi * kRadius * i / 200.0;
        const double a = d / kRadius;
        const Vector3 expected(kRadius * std::sin(a), 0.0f, kRadius * std::cos(a));
        ExpectNear(path.PointAtDistance(static_cast<float>(d)), expected, 0.01f, "at " + std::to_string(d));
        // Direction is the circle's tangent. The path turns clockwise seen from above, so the
        // normal, to the right of travel, points at the centre.
        const Vector3 tangent(std::cos(a), 0.0f, -std::sin(a));
        ExpectNear(path.DirectionAtDistance(static_cast<float>(d)), tangent, 1e-3f, "direction at " + std::to_string(d));
        // Dividing by the radius gives the unit vector outwards, and the minus turns it to the
        // centre. At distance 0 the point is (0, 0, 50), the tangent (1, 0, 0) and the normal (0,
        // 0, -1).
        ExpectNear(path.NormalAtDistance(static_cast<float>(d)), -expected / kRadius, 1e-3f, "normal at " + std::to_string(d));
    }
}

TEST(SplinePath, PointsLieWithinOneCentimetreOfTheTrueArcLengthPositionOnAThreeKilometreRoad) {
    const SplinePath path(GentleRoad(), false);
    const Reference reference(path);
    // Makes sure the road is long enough for the test to mean something, since float distances get
    // coarser as they grow.
    ASSERT_GT(reference.Length(), 2900.0);
    EXPECT_NEAR(path.Length(), reference.Length(), 0.01);

    // The fixed seed repeats the same distances on each run with a given standard library, so a
    // failure can be reproduced.
    std::mt19937 random(20240601);
    std::uniform_real_distribution<double> anywhere(0.0, reference.Length());
    std::vector<double> distances = {0.0, 0.001, 49.9, 50.0, reference.Length() - 0.001, reference.Length()};
    for (int i = 0; i < 2000; ++i) distances.push_back(anywhere(random));

    double worst = 0.0;
    for (double d : distances) {
        // Rounded to float, the full reference length can come out slightly beyond path.Length().
        // Stop holds it at the end, where wrapping would jump to the start and report an error of
        // kilometres. The rounding itself costs little: floats near 2900 are about 0.00024 apart.
        const Vector3 p = path.PointAtDistance(static_cast<float>(d), EndOfPathInstruction::Stop);
        const glm::dvec3 expected = reference.PointAt(std::min(d, reference.Length()));
        const double error = glm::length(glm::dvec3(p.x, p.y, p.z) - expected);
        // Kept for the test report, so that a slow loss of accuracy shows before it reaches the
        // limit of 0.01.
        worst = std::max(worst, error);
        EXPECT_LT(error, 0.01) << "at " << d;
    }
    ::testing::Test::RecordProperty("worstErrorMetres", std::to_string(worst));
}

TEST(SplinePath, CurvePassesThroughEveryControlPoint) {
    const std::vector<Vector3> points = GentleRoad();
    const SplinePath open(points, false);
    // An open path has one segment fewer than it has points.
    ASSERT_EQ(open.SegmentCount(), static_cast<int>(points.size()) - 1);
    // The starts of the segments cover the control points except the last, which is checked below
    // as the end of the path.
    for (int i = 0; i < open.SegmentCount(); ++i) {
        const glm::dvec3 p = open.PreciseCurvePoint(i, 0.0);
        ExpectNear(Vector3(p), points[static_cast<size_t>(i)], 1e-3f, "start of segment " + std::to_string(i));
    }
    ExpectNear(open.PointAtDistance(0.0f), points.front(), 1e-3f, "start");
    ExpectNear(open.PointAtDistance(open.Length(), EndOfPathInstruction::Stop), points.back(), 1e-3f, "end");

    const SplinePath loop(CirclePoints(12, 30.0f), true);
    // Closing adds a segment from the last point back to the first, so 12 points give 12 segments.
    EXPECT_EQ(loop.SegmentCount(), 12);
    ExpectNear(loop.PointAtDistance(loop.Length(), EndOfPathInstruction::Stop), Vector3(0, 0, 30), 1e-3f,
               "a closed path ends where it starts");
}

TEST(SplinePath, StraightLineIsExactlyProportional) {
    const SplinePath path({{0, 0, 0}, {0, 0, 100}}, false);
    EXPECT_NEAR(path.Length(), 100.0f, 1e-4f);
    // The curve's parameter need not advance evenly even on a straight line, so z equal to d shows
    // that distance is measured along the path.
    for (float d : {0.0f, 12.5f, 50.0f, 99.0f}) ExpectNear(path.PointAtDistance(d), {0, 0, d}, 1e-4f);
}

// --- End of path ---------------------------------------------------------------------------------

namespace {

// One row of the table. On a line that starts at the origin and runs along +z, expectedZ is both
// the resolved distance and the z of the point.
struct EndCase {
    const char* name;
    EndOfPathInstruction instruction;
    float distance;
    float expectedZ;
    // True where the traveller moves against the direction in which the path was built.
    bool backwards;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of EndCase.
// Failures then show the name of the case instead of its raw bytes.
void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

// On a straight 100 m line along +z.
const std::vector<EndCase> kEndCases = {
    {"loop inside", EndOfPathInstruction::Loop, 40.0f, 40.0f, false},
    {"loop at the end stays at the end", EndOfPathInstruction::Loop, 100.0f, 100.0f, false},
    {"loop past the end", EndOfPathInstruction::Loop, 150.0f, 50.0f, false},
    {"loop several lengths on", EndOfPathInstruction::Loop, 1025.0f, 25.0f, false},
    {"loop before the start", EndOfPathInstruction::Loop, -30.0f, 70.0f, false},
    {"reverse inside", EndOfPathInstruction::Reverse, 40.0f, 40.0f, false},
    {"reverse on the way back", EndOfPathInstruction::Reverse, 130.0f, 70.0f, true},
    {"reverse forward again", EndOfPathInstruction::Reverse, 230.0f, 30.0f, false},
    {"reverse back at the start", EndOfPathInstruction::Reverse, 200.0f, 0.0f, false},
    {"reverse before the start", EndOfPathInstruction::Reverse, -30.0f, 30.0f, true},
    {"stop past the end", EndOfPathInstruction::Stop, 150.0f, 100.0f, false},
    {"stop before the start", EndOfPathInstruction::Stop, -5.0f, 0.0f, false},
};

class EndOfPath : public ::testing::TestWithParam<EndCase> {};

}  // namespace

TEST_P(EndOfPath, MapsTheDistanceOntoThePath) {
    const EndCase& c = GetParam();
    const SplinePath path({{0, 0, 0}, {0, 0, 100}}, false);
    // Starts as the opposite of the expected answer, so ResolveDistance must write the flag in
    // both cases and can't pass by leaving it alone.
    bool backwards = !c.backwards;
    EXPECT_NEAR(path.ResolveDistance(c.distance, c.instruction, &backwards), c.expectedZ, 1e-3f);
    EXPECT_EQ(backwards, c.backwards);
    ExpectNear(path.PointAtDistance(c.distance, c.instruction), {0, 0, c.expectedZ}, 1e-3f, c.name);
    // On the way back the direction and the normal both flip, while up stays. With Reverse, 130 on
    // the 100 m line resolves to 200 - 130 = 70, direction (0, 0, -1) and normal (-1, 0, 0).
    const float sign = c.backwards ? -1.0f : 1.0f;
    const SplinePath::Frame frame = path.FrameAtDistance(c.distance, c.instruction);
    ExpectNear(frame.direction, {0, 0, sign}, 1e-5f, "direction of travel");
    ExpectNear(frame.normal, {sign, 0, 0}, 1e-5f, "normal to the right of travel");
    ExpectNear(frame.up, {0, 1, 0}, 1e-5f, "up");
}

// Runs the test once for each row of the table, so a new case needs just a new row.
INSTANTIATE_TEST_SUITE_P(Cases, EndOfPath, ::testing::ValuesIn(kEndCases));

TEST(SplinePath, ClosedLoopWrapsSeamlessly) {
    const SplinePath path(CirclePoints(16, 40.0f), true);
    const float length = path.Length();
    // One lap is about 2 * pi * 40 = 251, so these distances lie within the first. For d = 0 the
    // sum below is exactly one length, which Loop leaves at the end; on a closed path that is the
    // starting point.
    for (float d : {0.0f, 3.0f, 77.7f, 200.0f}) {
        // The tolerance leaves room for rounding in the sum: five laps on, distances pass 1200,
        // where floats are about 0.00012 apart.
        ExpectNear(path.PointAtDistance(d + length), path.PointAtDistance(d), 2e-3f, "one lap on");
        ExpectNear(path.PointAtDistance(d + 5.0f * length), path.PointAtDistance(d), 2e-3f, "five laps on");
        ExpectNear(path.PointAtDistance(d - length), path.PointAtDistance(d), 2e-3f, "one lap back");
    }
    // Across the seam the path goes on smoothly.
    ExpectNear(path.DirectionAtDistance(length - 0.01f), path.DirectionAtDistance(0.01f), 1e-3f, "seam direction");
}

// --- Frame along the path ------------------------------------------------------------------------

TEST(SplinePath, FrameStaysUprightAndTurnsSmoothlyAlongAHillyRoad) {
    const SplinePath path(GentleRoad(), false);
    // Taken at distance 0, so the first pass compares the frame with itself and later ones with
    // the frame one metre back.
    SplinePath::Frame previous = path.FrameAtDistance(0.0f);
    for (float d = 0.0f; d <= path.Length(); d += 1.0f) {
        const SplinePath::Frame f = path.FrameAtDistance(d);
        EXPECT_NEAR(glm::length(f.direction), 1.0f, 1e-4f);
        EXPECT_NEAR(glm::length(f.normal), 1.0f, 1e-4f);
        EXPECT_NEAR(glm::dot(f.direction, f.normal), 0.0f, 1e-4f) << "at " << d;
        EXPECT_NEAR(f.normal.y, 0.0f, 1e-4f) << "the normal lies flat across the road at " << d;
        // A cosine of 0.99 allows a tilt of about 8 degrees.
        EXPECT_GT(f.up.y, 0.99f) << "up stays near world up at " << d;
        // The same 8 degrees bound the turn of the normal within a metre. A normal that changed
        // sides would give about -1.
        EXPECT_GT(glm::dot(f.normal, previous.normal), 0.99f) << "no flip at " << d;
        ExpectNear(f.point, path.PointAtDistance(d), 1e-5f, "frame point");
        previous = f;
    }
}

TEST(SplinePath, RotationRolledByNinetyDegreesStandsACarUpright) {
    // The road code adds (0, 0, 90) to the Euler angles of the path rotation; the car must then
    // face along the road, stand upright and have the path normal as its right-hand side.
    const SplinePath path(GentleRoad(), false);
    for (float d : {0.0f, 333.0f, 1234.5f, 2000.0f, 2800.0f}) {
        const SplinePath::Frame f = path.FrameAtDistance(d);
        const Engine::Quaternion road = path.RotationAtDistance(d);
        ExpectNear(road * Engine::Forward(), f.direction, 1e-4f, "rotation forward");
        // The path rotation puts its up axis along the normal, which lies flat, so a car using it
        // unchanged would lie on its side.
        ExpectNear(road * Engine::Up(), f.normal, 1e-4f, "rotation up axis is the normal");
        // A quarter turn about the forward axis carries the car's right onto the rotation's up
        // axis, which is the normal, and its up onto the path's up. This needs the z angle to be
        // applied before the other two.
        const Engine::Quaternion car = Engine::Euler(Engine::EulerAngles(road) + Vector3(0, 0, 90));
        // The limit is looser than for the path rotation, because the car's goes from quaternion
        // to angles and back.
        ExpectNear(car * Engine::Forward(), f.direction, 1e-3f, "car forward at " + std::to_string(d));
        ExpectNear(car * Engine::Up(), f.up, 1e-3f, "car up at " + std::to_string(d));
        ExpectNear(car * Engine::Right(), f.normal, 1e-3f, "car right at " + std::to_string(d));
        // Gives the upright pose directly, without the added roll.
        const Engine::Quaternion upright = path.UprightRotationAtDistance(d);
        ExpectNear(upright * Engine::Up(), f.up, 1e-4f, "upright rotation");
    }
}

TEST(SplinePath, PathsWithoutTwoDistinctPointsHaveNoLength) {
    const SplinePath empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.Length(), 0.0f);
    // With no control point to fall back on, the answer is the origin.
    EXPECT_EQ(empty.PointAtDistance(5.0f), Vector3(0.0f));

    SplinePath single;
    // The points are 0.0001 apart, which counts as the same point. Build reports failure but keeps
    // the position, so the path still answers with (3, 4, 5) below.
    EXPECT_FALSE(single.Build({{3, 4, 5}, {3, 4, 5.0001f}}, false));
    EXPECT_EQ(single.Length(), 0.0f);
    EXPECT_EQ(single.PointAtDistance(10.0f), Vector3(3, 4, 5));
    // A NaN is unequal to itself, so comparing the rotation with itself fails if a direction was
    // computed from zero length.
    EXPECT_EQ(single.RotationAtDistance(10.0f), single.RotationAtDistance(10.0f));

    // Repeated points are dropped; two points can't close a loop, so they make a line.
    const SplinePath pair({{0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {0, 0, 10}}, true);
    EXPECT_EQ(pair.ControlPoints().size(), 2u);
    EXPECT_FALSE(pair.IsClosed());
    // The line measures 10; a loop there and back would measure about 20.
    EXPECT_NEAR(pair.Length(), 10.0f, 1e-4f);
}

TEST(SplinePath, SamplePointsRunEvenlyFromStartToEnd) {
    const SplinePath path(GentleRoad(), false);
    // The argument is the largest spacing allowed, not the exact one. The path is divided into
    // equal steps no longer than that, so that the last sample lands on the end.
    const std::vector<Vector3> points = path.SamplePoints(5.0f);
    ASSERT_GE(points.size(), 2u);
    // n points enclose n - 1 steps.
    const float step = path.Length() / static_cast<float>(points.size() - 1);
    EXPECT_LE(step, 5.0f);
    ExpectNear(points.front(), path.PointAtDistance(0.0f), 1e-4f);
    ExpectNear(points.back(), path.PointAtDistance(path.Length(), EndOfPathInstruction::Stop), 1e-4f);
    // A sample from the middle must lie at ten equal steps of arc length. Samples spaced evenly in
    // the curve's parameter would match at the ends but drift here.
    ExpectNear(points[10], path.PointAtDistance(10.0f * step), 1e-3f);
}

// --- Component -----------------------------------------------------------------------------------

namespace {
class SplinePathComponentTest : public TestSupport::WorldFixture {};
}  // namespace

TEST_F(SplinePathComponentTest, SceneFileAuthorsARoadPathInTheObjectsSpace) {
    // The scene file names its component by this string, so the type must be registered under it
    // before the loader can create one.
    EXPECT_TRUE(Engine::ComponentRegistry::Instance().Has("SplinePathComponent"));
    const Engine::Json file = Engine::Json::parse(R"({"objects": [
        {"id": 1, "name": "Road", "position": [10, 0, 0], "components": [
            {"type": "SplinePathComponent", "controlPoints": [[0, 0, 0], [0, 0, 50], [0, 0, 100]],
             "closed": false, "roadWidth": 6}]}]})");
    Engine::ObjectLoader loader(world, "scenes/RoadTest.json");
    const std::vector<Engine::GameObject*> roots = loader.LoadAll(file);
    EXPECT_EQ(loader.ErrorCount(), 0);
    ASSERT_EQ(roots.size(), 1u);
    // The test attaches the loaded root to the active scene itself, before it uses the component.
    world.Attach(*roots[0], *world.ActiveScene());

    auto* road = roots[0]->GetComponent<Engine::SplinePathComponent>();
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->RoadWidth(), 6.0f);
    EXPECT_NEAR(road->Length(), 100.0f, 1e-3f);
    // The object stands at x = 10 and its control points are local, so 25 along the path is (0, 0,
    // 25) in its own space and (10, 0, 25) in the world.
    ExpectNear(road->PointAtDistance(25.0f), {10, 0, 25}, 1e-3f, "world space");

    // A copy builds its own path from the copied fields.
    Engine::GameObject* copy = world.Instantiate(*roots[0], Vector3(0, 0, 0), Engine::Quaternion(1, 0, 0, 0));
    auto* copied = copy->GetComponent<Engine::SplinePathComponent>();
    ASSERT_NE(copied, nullptr);
    // An x of 10 here would mean that the copy still answered with the placement of the original.
    ExpectNear(copied->PointAtDistance(25.0f), {0, 0, 25}, 1e-3f, "copy at its own placement");

    road->SetControlPoints({{0, 0, 0}, {0, 0, 20}});
    // The length was 100 before, so the setter must rebuild the path and not just store the
    // points.
    EXPECT_NEAR(road->Length(), 20.0f, 1e-3f);
}

TEST_F(SplinePathComponentTest, ValidationReportsAPathWithoutLengthByObjectName) {
    TestSupport::LogCapture log;
    Engine::GameObject* object = world.CreateGameObject("BrokenRoad");
    auto* road = object->AddComponent<Engine::SplinePathComponent>();
    // A single point gives no path, and a width of 0 is refused too. The fields are written
    // directly, so OnValidate is called by hand.
    road->controlPoints = {{0, 0, 0}};
    road->roadWidth = 0.0f;
    road->OnValidate();
    const std::vector<std::string> errors = log.Errors();
    // Both faults must be reported in one pass, the control points first and the width second, as
    // the indexes below rely on that order.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("'BrokenRoad'"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("controlPoints"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("roadWidth"), std::string::npos) << errors[1];
    // A component that failed validation still answers, with a length of zero.
    EXPECT_EQ(road->Length(), 0.0f);
}
