// Fly-by routes: point lookup on open and circular routes, the timed flight with its progress
// curve and offset curves, the done callbacks, zero-length flights and the start point.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera/CameraFixture.h"
#include "camera/FlyByPointsController.h"
#include "camera/FlyPoint.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

namespace {

using CameraTest::ExpectNear;
using Engine::Vector3;

// Shared scene for the route tests: a route object with the flown object and the way points as its
// children. Start and done callbacks write into one log, so a test can compare the callbacks of a
// whole flight in order. Add the points before calling MakeController, because it copies the list
// once and later additions don't reach that controller.
class FlyByPointsTest : public TestSupport::WorldFixture {
protected:
    void SetUp() override {
        world.MakeCurrent();
        route = world.CreateGameObject("Route");
        flown = world.CreateGameObject("Flown", &route->transform());
    }

    // Position is in world space. The duration belongs to the flight that arrives at this point,
    // not to the one that leaves it. Names follow the order of adding (Point0, Point1, ...), and
    // the log entries use them.
    FlyPoint* AddPoint(const Vector3& position, float duration = 1.0f) {
        Engine::GameObject* holder =
            world.CreateGameObject("Point" + std::to_string(points.size()), &route->transform());
        holder->transform().SetPosition(position);
        FlyPoint* point = holder->AddComponent<FlyPoint>();
        point->durationFlyTo = duration;
        // The listeners run long after this call has returned, so they capture their own copy of
        // the name.
        const std::string name = holder->Name();
        point->onFlyStart.AddListener([this, name] { calls.push_back("start " + name); });
        point->onFlyDone.AddListener([this, name] { calls.push_back("done " + name); });
        points.push_back(point);
        return point;
    }

    /// The controller on the flown object, made after the points (its creation reads them).
    FlyByPointsController* MakeController(bool circular) {
        // The object is inactive while the component is added, so the points, the loop flag and
        // the listener are in place before activation lets the controller read them.
        flown->SetActive(false);
        controller = flown->AddComponent<FlyByPointsController>();
        for (FlyPoint* point : points) controller->flyPoints.emplace_back(point);
        controller->circularFlyPoints = circular;
        controller->onFlyDone.AddListener([this] { calls.push_back("route done"); });
        flown->SetActive(true);
        // Initialising puts the object on the first point and makes that point the current one.
        controller->InitController();
        return controller;
    }

    Vector3 FlownAt() const { return flown->transform().Position(); }

    Engine::GameObject* route = nullptr;
    Engine::GameObject* flown = nullptr;
    std::vector<FlyPoint*> points;
    FlyByPointsController* controller = nullptr;
    // Callback log in the order of arrival; tests clear it when they want only the calls of the
    // next step.
    std::vector<std::string> calls;
};

TEST_F(FlyByPointsTest, InitPutsTheObjectAtTheFirstPointAndNextPointsFollowTheRoute) {
    AddPoint({0, 10, 0});
    AddPoint({20, 10, 0});
    AddPoint({20, 10, 20});
    struct Case {
        bool circular;
        int current;
        FlyPoint* next;
        FlyPoint* previous;
    };
    MakeController(true);
    EXPECT_EQ(controller->CurrentPoint(), points[0]);
    EXPECT_EQ(controller->StartPoint(), points[0]);
    ExpectNear(FlownAt(), {0, 10, 0});
    // With three points, the next after index 2 wraps to 0 on a loop and is null on an open route;
    // the previous of index 0 is 2 or null in the same way.
    const Case cases[] = {
        {true, 0, points[1], points[2]},  // before the first comes the last on a loop
        {true, 2, points[0], points[1]},
        {false, 1, points[2], points[0]},
        {false, 2, nullptr, points[1]},
        {false, 0, points[1], nullptr},
    };
    for (const Case& c : cases) {
        // The flag changes after initialisation, so these rows also require the lookup to read it
        // at each call instead of keeping the value from the start.
        controller->circularFlyPoints = c.circular;
        // Setting the current point in each row keeps it independent of the move that the row
        // before asked for.
        controller->SetCurrentPoint(points[static_cast<size_t>(c.current)]);
        EXPECT_EQ(controller->GetNextPoint(), c.next) << "circular " << c.circular << " at " << c.current;
        EXPECT_EQ(controller->MoveToPrevPoint(), c.previous) << "circular " << c.circular << " at " << c.current;
    }
    // A current point that is not on the route has no neighbours.
    Engine::GameObject* stray = world.CreateGameObject("Stray");
    controller->SetCurrentPoint(stray->AddComponent<FlyPoint>());
    EXPECT_EQ(controller->GetNextPoint(), nullptr);
    EXPECT_EQ(controller->MoveToNextPoint(), nullptr);
}

TEST_F(FlyByPointsTest, AnOpenRouteEndsAtItsLastPointAndACircularOneFliesOnToTheFirst) {
    AddPoint({0, 0, 0}, 0.1f);
    AddPoint({10, 0, 0}, 0.1f);
    MakeController(false);
    EXPECT_EQ(controller->MoveToNextPoint(), points[1]);
    // 0.3 s is three times the flight's 0.1 s, so it has ended with frames to spare.
    StepSeconds(0.3f);
    EXPECT_EQ(controller->CurrentPoint(), points[1]);
    // Emptied so that the check below sees only callbacks caused by the refused move.
    calls.clear();
    EXPECT_EQ(controller->MoveToNextPoint(), nullptr);
    StepSeconds(0.3f);
    EXPECT_TRUE(calls.empty());
    ExpectNear(FlownAt(), {10, 0, 0});

    // The same controller becomes a loop while standing at its last point, so the next step leads
    // from index 1 back to 0.
    controller->circularFlyPoints = true;
    EXPECT_EQ(controller->MoveToNextPoint(), points[0]);
    StepSeconds(0.3f);
    EXPECT_EQ(controller->CurrentPoint(), points[0]);
    ExpectNear(FlownAt(), {0, 0, 0});
}

TEST_F(FlyByPointsTest, AFlightWithoutCurveMovesLinearlyWithTimeAndEndsWithTheDoneCallbacks) {
    AddPoint({0, 0, 0});
    AddPoint({60, 0, 30}, 1.0f);
    MakeController(false);
    Step();
    // Read after a step and just before the flight starts, so the elapsed time below is measured
    // from the same clock value as the flight's.
    const float start = Engine::Time::GameTime();
    controller->MoveToNextPoint();
    EXPECT_EQ(calls, std::vector<std::string>{"start Point1"});
    // The first placement happens at once, at progress 0.
    ExpectNear(FlownAt(), {0, 0, 0});
    // Thirty frames cover about half of the one-second flight; at t = 0.5 the object is expected
    // at (30, 0, 15).
    for (int i = 0; i < 30; ++i) {
        Step();
        const float t = (Engine::Time::GameTime() - start) / 1.0f;
        ExpectNear(FlownAt(), Vector3(60, 0, 30) * t, 1e-3f);
        EXPECT_NEAR(controller->flyProgress, t, 1e-5f);
    }
    EXPECT_EQ(controller->CurrentPoint(), points[0]);  // not there yet
    // Together with the frames above this makes about 1.1 s, just past the end of the flight.
    StepSeconds(0.6f);
    ExpectNear(FlownAt(), {60, 0, 30});
    EXPECT_EQ(controller->CurrentPoint(), points[1]);
    // Compared exactly: the last frame oversteps the duration, yet progress must end on 1 and not
    // beyond it.
    EXPECT_EQ(controller->flyProgress, 1.0f);
    // The point's own done callback comes before the one of the route.
    EXPECT_EQ(calls, (std::vector<std::string>{"start Point1", "done Point1", "route done"}));
}

TEST_F(FlyByPointsTest, TheProgressCurveShapesTheWayAndShiftCurvesAddAnOffsetThatEndsAtZero) {
    AddPoint({0, 0, 0});
    FlyPoint* target = AddPoint({0, 0, 100}, 1.0f);
    // Slow start: progress = t², and a hump of 5 m up in the middle of the flight.
    target->flyCurve = Engine::AnimationCurve({{0, 0, 0, 0}, {1, 1, 2, 2}});
    // The shift curve is read at the progress, not at the time. Its peak key at 0.25 is therefore
    // reached at t = 0.5, since 0.5² = 0.25; there the object is near z = 25 and y = 5.
    target->flyShift.y = Engine::AnimationCurve({{0, 0, 0, 0}, {0.25f, 5, 0, 0}, {1, 0, 0, 0}});
    MakeController(false);
    Step();
    const float start = Engine::Time::GameTime();
    controller->MoveToNextPoint();
    StepSeconds(0.5f);
    const float t = Engine::Time::GameTime() - start;
    const float progress = target->flyCurve.Evaluate(t);
    EXPECT_LT(progress, t - 0.1f);  // the curve really slows the start
    EXPECT_NEAR(FlownAt().z, 100.0f * progress, 1e-2f);
    EXPECT_NEAR(FlownAt().y, target->flyShift.y.Evaluate(progress), 1e-3f);
    EXPECT_GT(FlownAt().y, 1.0f);
    EXPECT_EQ(controller->sx, 0.0f);  // an axis without keys adds nothing
    StepSeconds(0.7f);
    ExpectNear(FlownAt(), {0, 0, 100});
    // The last key is 0, so the offset has vanished on arrival and the object lands on the point
    // itself.
    EXPECT_EQ(controller->sy, 0.0f);
}

TEST_F(FlyByPointsTest, AZeroLengthFlightIsReportedAndCompleteAtTheEndOfItsFrame) {
    AddPoint({0, 0, 0});
    AddPoint({0, 5, 5}, 0.0f);
    MakeController(false);
    TestSupport::LogCapture capture;
    controller->MoveToNextPoint();
    EXPECT_EQ(capture.CountContaining("Duration == 0"), 1);
    // Only the start callback runs inside the call; arrival and the done callbacks need the
    // following step, even with no time to fly.
    EXPECT_EQ(calls, std::vector<std::string>{"start Point1"});
    Step();
    ExpectNear(FlownAt(), {0, 5, 5});
    EXPECT_EQ(controller->CurrentPoint(), points[1]);
    EXPECT_EQ(calls, (std::vector<std::string>{"start Point1", "done Point1", "route done"}));
}

TEST_F(FlyByPointsTest, ANewStepCancelsTheFlightOfTheLastStepButNotAnUntrackedOne) {
    AddPoint({0, 0, 0});
    AddPoint({100, 0, 0}, 1.0f);
    AddPoint({100, 0, 100}, 1.0f);
    MakeController(false);
    controller->MoveToNextPoint();
    StepSeconds(0.25f);
    // Half-way to the second point the next step is asked for: the first flight must stop, or
    // it would drag the object back onto its own line every frame.
    controller->SetCurrentPoint(points[1]);
    // About a quarter of the first flight is done, so x is near 25; the check against 10 at the
    // end proves that there was a running flight to cancel.
    const Vector3 from = FlownAt();
    controller->MoveToNextPoint();
    StepSeconds(1.2f);
    ExpectNear(FlownAt(), {100, 0, 100});
    // A cancelled flight never reports done; only the one that replaced it does.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "done Point1"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "done Point2"), 1);
    EXPECT_GT(from.x, 10.0f);
    // FlyTo and FlyOnStart are not tracked; FlyOnStart goes to the first entry.
    calls.clear();
    controller->FlyOnStart();
    StepSeconds(1.2f);
    ExpectNear(FlownAt(), {0, 0, 0});
    EXPECT_EQ(calls, (std::vector<std::string>{"start Point0", "done Point0", "route done"}));
}

TEST_F(FlyByPointsTest, WithoutWayPointsAStartPointIsMadeWhereTheControllerStands) {
    // The pose is set before the controller exists, because the created start point takes over its
    // position and rotation.
    flown->transform().SetPositionAndRotation({3, 4, 5}, Engine::Euler(0, 90, 0));
    MakeController(false);
    FlyPoint* start = controller->CreatedStartPoint();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->gameObject()->Name(), "StartFlyPoint");
    // The start point becomes a sibling of the flown object, so it doesn't move along when that
    // object flies.
    EXPECT_EQ(start->transform().Parent(), &route->transform());
    ExpectNear(start->transform().Position(), {3, 4, 5});
    EXPECT_NEAR(start->Rotate().y, 90.0f, 1e-3f);
    EXPECT_NEAR(start->transform().EulerAngles().y, 90.0f, 1e-3f);
    EXPECT_TRUE(controller->Points().empty());  // it is not part of the route
    TestSupport::LogCapture capture;
    // The created point doesn't count as an entry, so there is nothing to fly to and the request
    // ends in one logged error.
    controller->FlyOnStart();
    EXPECT_EQ(capture.Errors().size(), 1u);

    // With points, only the flag makes one.
    AddPoint({0, 0, 0});
    // A second controller is needed, since the first one copied an empty list and stays without
    // points.
    Engine::GameObject* other = world.CreateGameObject("Other", &route->transform());
    other->SetActive(false);
    auto* second = other->AddComponent<FlyByPointsController>();
    second->flyPoints.emplace_back(points[0]);
    other->SetActive(true);
    EXPECT_EQ(second->CreatedStartPoint(), nullptr);
}

}  // namespace

#include "camera/CameraManager.h"

namespace {

TEST_F(FlyByPointsTest, TheCameraModuleInitialisesTheRouteAndForwardsItsFlyRequests) {
    AddPoint({0, 10, 0}, 0.1f);
    AddPoint({30, 10, 0}, 0.1f);
    AddPoint({30, 10, 30}, 0.1f);
    // Built by hand because MakeController would already call InitController, and this test has to
    // show that SetController does it.
    flown->SetActive(false);
    controller = flown->AddComponent<FlyByPointsController>();
    for (FlyPoint* point : points) controller->flyPoints.emplace_back(point);
    controller->circularFlyPoints = false;
    flown->SetActive(true);
    CameraManager* module = flown->AddComponent<CameraManager>();
    // Moved off the route first, so that only the initialisation can explain the object standing
    // on the first point afterwards.
    flown->transform().SetPosition({5, 5, 5});
    module->SetController(controller);  // initialises it: the object goes to the first point
    ExpectNear(FlownAt(), {0, 10, 0});
    EXPECT_EQ(controller->CurrentPoint(), points[0]);
    module->FlyToNextPoint();
    StepSeconds(0.3f);
    ExpectNear(FlownAt(), {30, 10, 0});
    // FlyTo takes its target directly: the object returns to Point0 although the next point on the
    // route would be Point2.
    module->FlyTo(points[0]);
    StepSeconds(0.3f);
    ExpectNear(FlownAt(), {0, 10, 0});
    // Without a controller nothing flies.
    module->SetController(nullptr);
    module->FlyToNextPoint();
    module->FlyOnStart();
    // Long enough for a 0.1 s flight to finish, so a request that still got through would show in
    // the position.
    StepSeconds(0.3f);
    ExpectNear(FlownAt(), {0, 10, 0});
}

}  // namespace
