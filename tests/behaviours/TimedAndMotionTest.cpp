// Single timers, timed switching of objects and per-frame motion: following a target in the
// horizontal plane, staying on a target and scaling by a curve of game time.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "behaviours/DoDestroyOrPutInPoolByTime.h"
#include "behaviours/DoEnableDisableByTimeSingle.h"
#include "behaviours/DoEnableDisableByTiming.h"
#include "behaviours/DoEnableGroupByRandomTiming.h"
#include "behaviours/DoInvokeByTimerSingle.h"
#include "behaviours/DoMovablePeriodically.h"
#include "behaviours/DoOpenCloseTransform.h"
#include "behaviours/DoMoveToDynamicTargetXZ.h"
#include "behaviours/DoScalable.h"
#include "behaviours/DoScaleFromZero.h"
#include "behaviours/DoSetPositionAsTarget.h"
#include "behaviours/DoTimerWithImageFill.h"
#include "engine/scene/GameObject.h"
#include "engine/math/Random.h"
#include "engine/time/Time.h"
#include "engine/scene/Transform.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"
#include "utils/Utils.h"

namespace {

using Engine::GameObject;
using Engine::Vector3;

class TimedTest : public TestSupport::WorldFixture {
protected:
    /// The frame of these tests (hides the fixture's 1/60 s), exact in binary, so waits end on frames.
    static constexpr float kFrame = 1.0f / 64.0f;
    void SetUp() override { world.MakeCurrent(); }
    // Rounds to whole frames, so 0.9 s becomes 58 frames (0.906 s) and 0.05 s becomes 3. Waits
    // made of several calls add up these rounded counts, which is why samples are taken a little
    // away from the moment of a switch.
    void Run(float seconds) { Step(static_cast<int>(seconds / kFrame + 0.5f), kFrame); }
    // Kept in double, so the difference of two readings can be checked to 1e-6 even after the
    // clock has run through several cases.
    double Now() const { return Engine::Time::State().time; }

    /// An inactive object with a T; activate it to start T.
    template <class T>
    T* MakeInactive() {
        // The component is added while its object is off, so a test can set its fields first and
        // activation then starts it with those values.
        GameObject* object = world.CreateGameObject("Timed");
        object->SetActive(false);
        return object->AddComponent<T>();
    }
};

TEST_F(TimedTest, SingleTimerCallsOnceAfterItsWait) {
    struct Case {
        const char* name;
        bool onEnable;
        // Negative stands for no call because 0 is itself a valid argument: it selects the
        // authored duration.
        float startLength;  // StartTimer argument at 0.25 s; negative: no call
        bool stopAtHalfSecond;
        bool stopWithResult;
        int expectedCalls;
        double callAfter;  // seconds after activation
    };
    // Times are counted from activation. StartTimer(0) at 0.25 s waits the authored 0.5 s and
    // calls at 0.75 s. StartTimer(1) at 0.25 s calls at 1.25 s, and the first wait, due at 0.5 s,
    // must not call as well. In the two stop cases that longer wait is still running at 0.5 s.
    const Case cases[] = {
        {"on enable, authored duration", true, -1.0f, false, false, 1, 0.5},
        {"StartTimer(0) waits the authored duration", false, 0.0f, false, false, 1, 0.75},
        {"a new start replaces the running wait", true, 1.0f, false, false, 1, 1.25},
        {"Stop ends without a call", true, 1.0f, true, false, 0, 0.0},
        {"OnStop(true) calls at once", true, 1.0f, true, true, 1, 0.5},
        {"not started", false, -1.0f, false, false, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* timer = MakeInactive<DoInvokeByTimerSingle>();
        timer->duration = 0.5f;
        timer->onEnable = c.onEnable;
        std::vector<double> calls;
        timer->doEvent.AddListener([&] { calls.push_back(Now()); });
        // The world's clock runs on from case to case, so each case measures from its own
        // activation.
        const double activated = Now();
        timer->gameObject()->SetActive(true);
        Run(0.25f);
        if (c.startLength >= 0.0f) timer->StartTimer(c.startLength);
        Run(0.25f);
        if (c.stopAtHalfSecond) {
            if (c.stopWithResult)
                timer->OnStop(true);
            else
                timer->Stop();
        }
        // Longer than the longest wait left at this point, 0.75 s, so a timer that called a second
        // time would also be noticed.
        Run(2.0f);
        ASSERT_EQ(static_cast<int>(calls.size()), c.expectedCalls);
        if (!calls.empty()) {
            // The tolerance is far below a frame of 0.0156 s, so the call has to come in exactly
            // the expected frame.
            EXPECT_NEAR(calls.front() - activated, c.callAfter, 1e-6);
        }
        // The listener refers to this pass's local list, so the timer is destroyed, and a frame
        // run to complete that, before the list goes out of scope.
        world.Destroy(timer->gameObject());
        Step();
    }
}

TEST_F(TimedTest, SingleTimerRestartsOnEachEnableAndStopsWhenDeactivated) {
    auto* timer = MakeInactive<DoInvokeByTimerSingle>();
    timer->duration = 0.5f;
    int calls = 0;
    timer->doEvent.AddListener([&] { ++calls; });
    timer->gameObject()->SetActive(true);
    Run(0.25f);
    timer->gameObject()->SetActive(false);
    Run(1.0f);
    EXPECT_EQ(calls, 0) << "deactivation ends the wait";
    timer->gameObject()->SetActive(true);
    // Together with the 0.25 s before the deactivation this makes the full 0.5 s, so a wait that
    // merely resumed would have called by now.
    Run(0.25f);
    EXPECT_EQ(calls, 0) << "a fresh wait, not the rest of the old one";
    Run(0.3f);
    EXPECT_EQ(calls, 1);

    // The game clock stopped: the wait does not end.
    timer->StartTimer(0.5f);
    // Stopped right after a new start, so the whole half second is still ahead; 2 s of frames must
    // not use up any of it.
    Engine::Time::SetTimeScale(0.0f);
    Run(2.0f);
    EXPECT_EQ(calls, 1);
    Engine::Time::SetTimeScale(1.0f);
    Run(0.6f);
    EXPECT_EQ(calls, 2);
}

TEST_F(TimedTest, EnableDisableByTimeSwitchesItsTargetsThenDisablesItself) {
    struct Case {
        DoEnableDisableByTimeSingle::DoAction action;
        bool targetsActiveBefore;
    };
    const Case cases[] = {{DoEnableDisableByTimeSingle::DoAction::Disable, true},
                          {DoEnableDisableByTimeSingle::DoAction::Enable, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        auto* switcher = MakeInactive<DoEnableDisableByTimeSingle>();
        switcher->duration = 1.0f;
        switcher->doAction = c.action;
        GameObject* a = world.CreateGameObject("A");
        GameObject* b = world.CreateGameObject("B");
        a->SetActive(c.targetsActiveBefore);
        b->SetActive(c.targetsActiveBefore);
        switcher->targets = {a, b};
        switcher->gameObject()->SetActive(true);
        // 58 frames, or 0.906 s, end before the switch at 1 s; the 13 after them lead to 1.109 s,
        // just past it.
        Run(0.9f);
        EXPECT_EQ(a->ActiveSelf(), c.targetsActiveBefore);
        Run(0.2f);
        EXPECT_EQ(a->ActiveSelf(), !c.targetsActiveBefore);
        EXPECT_EQ(b->ActiveSelf(), !c.targetsActiveBefore);
        // The component turns itself off once it has switched its targets, which is what lets a
        // later SetEnabled(true) act as a restart.
        EXPECT_FALSE(switcher->Enabled());

        // Enabling again starts a new wait.
        a->SetActive(c.targetsActiveBefore);
        // Only the first target was put back, so only that one is checked from here on. The wait
        // must be the full 1 s again: nothing has changed after 0.5 s, and the switch has come by
        // about 1.09 s.
        switcher->SetEnabled(true);
        Run(0.5f);
        EXPECT_EQ(a->ActiveSelf(), c.targetsActiveBefore);
        Run(0.6f);
        EXPECT_EQ(a->ActiveSelf(), !c.targetsActiveBefore);
    }
}

TEST_F(TimedTest, EnableDisableByTimeWithoutTargetsReportsAndDisablesItself) {
    // Set up before the activation, because the messages are logged during SetActive and no frame
    // is run.
    TestSupport::LogCapture logs;
    auto* switcher = MakeInactive<DoEnableDisableByTimeSingle>();
    // The report quotes the object's name, so the name has to be set before activation.
    switcher->gameObject()->SetName("Lamp");
    switcher->gameObject()->SetActive(true);
    EXPECT_FALSE(switcher->Enabled());
    EXPECT_EQ(logs.CountContaining("Need set targets for DoEnableDisableByTimeSingle:\"Lamp\""), 1);
    EXPECT_EQ(logs.CountContaining("Error[Initialization] The list of targets is empty script disabling"), 1);
}

TEST_F(TimedTest, MoveToTargetXZStepsAtItsSpeedAndKeepsItsHeight) {
    struct Case {
        const char* name;
        Vector3 start;
        Vector3 goal;
        bool land;
        Vector3 afterOneFrame;
    };
    // The mover's speed is not set here, so the expected 10 m/s is the component's default.
    const float step = 10.0f * kFrame;  // 0.15625 m
    // For the diagonal, (3, 4) has length 5, so the unit direction is (0.6, 0.8) and the step is
    // 0.09375 and 0.125. The close goal is 0.1 away, less than one step: landing takes its whole
    // position, height included, while otherwise the mover ends 0.05625 past it. On the target's
    // line the horizontal distance is 0 and gives no direction.
    const Case cases[] = {
        {"far away: one step along x", {0, 2, 0}, {5, 7, 0}, false, {step, 2, 0}},
        {"diagonal: unit direction", {0, 0, 0}, {3, 0, 4}, false, {0.6f * step, 0, 0.8f * step}},
        {"close, landing: takes the target's position", {0, 2, 0}, {0.1f, 7, 0}, true, {0.1f, 7, 0}},
        {"close, not landing: overshoots by design", {0, 2, 0}, {0.1f, 7, 0}, false, {step, 2, 0}},
        {"on the target's line: stays", {1, 2, 1}, {1, 9, 1}, false, {1, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* goal = world.CreateGameObject("Goal");
        goal->transform().SetPosition(c.goal);
        auto* mover = world.CreateGameObject("Mover")->AddComponent<DoMoveToDynamicTargetXZ>();
        mover->transform().SetPosition(c.start);
        mover->target = goal;
        mover->calculatePositionBecomeToTarget = c.land;
        Step(1, kFrame);
        const Vector3 p = mover->transform().Position();
        EXPECT_NEAR(p.x, c.afterOneFrame.x, 1e-5f);
        EXPECT_NEAR(p.y, c.afterOneFrame.y, 1e-5f);
        EXPECT_NEAR(p.z, c.afterOneFrame.z, 1e-5f);
        world.Destroy(goal);
        Step(1, kFrame);  // destruction takes effect at the end of this frame
        // Read only after the frame in which the goal disappears, since the mover may still take a
        // step during that frame.
        const Vector3 left = mover->transform().Position();
        Step(2, kFrame);
        EXPECT_EQ(mover->transform().Position(), left) << "a destroyed target stops the motion";
        world.Destroy(mover->gameObject());
        Step();
    }
}

TEST_F(TimedTest, SetPositionAsTargetFollowsAMovingTarget) {
    GameObject* goal = world.CreateGameObject("Goal");
    auto* follower = world.CreateGameObject("Follower")->AddComponent<DoSetPositionAsTarget>();
    follower->target = goal;
    for (const Vector3& p : {Vector3(1, 2, 3), Vector3(-4, 0, 8)}) {
        goal->transform().SetPosition(p);
        Step();
        // Compared exactly and after a single frame: the position is taken over, height included,
        // and not approached.
        EXPECT_EQ(follower->transform().Position(), p);
    }
}

TEST_F(TimedTest, ScalableFollowsTheCurveOfGameTimeFromItsFirstScale) {
    // Its scale and curve are set before it starts, because the scale found at the start is the
    // base that the curve multiplies.
    auto* scalable = MakeInactive<DoScalable>();
    scalable->transform().SetLocalScale(Vector3(2.0f));
    scalable->curve = Engine::AnimationCurve::Linear(0.0f, 1.0f, 100.0f, 101.0f);  // 1 + t
    scalable->gameObject()->SetActive(true);
    Run(0.5f);
    // The curve is read at the game time itself, not at the time since activation. At 0.5 s the
    // scale is 2 * (1 + 0.5) = 3; multiplying the current scale again in each of the 32 frames
    // would go far beyond that.
    EXPECT_NEAR(scalable->transform().LocalScale().x, 2.0f * (1.0f + Engine::Time::GameTime()), 1e-4f);
    EXPECT_GT(scalable->transform().LocalScale().x, 2.9f) << "from the first scale, not compounded";
    // The two bounds hold for a game time between 0.45 and 0.55 s, so they rely on the clock
    // starting near 0 for this test.
    EXPECT_LT(scalable->transform().LocalScale().x, 3.1f);
}

TEST_F(TimedTest, MovablePeriodicallyShiftsItsListedAxesFromTheFirstPosition) {
    struct Case {
        const char* name;
        std::vector<int> axes;  // each follows shift = game time
        bool expectEnabled;
        Vector3 expectedShiftPerSecond;
        int expectedErrors;
    };
    // Axes are numbered 0 to 2 for x, y and z. An empty list switches the component off without an
    // error, whereas a wrong number costs one error and leaves the other entries working.
    const Case cases[] = {
        {"y only", {1}, true, {0, 1, 0}, 0},
        {"x and z", {0, 2}, true, {1, 0, 1}, 0},
        {"empty: disabled", {}, false, {0, 0, 0}, 0},
        {"an unknown axis is reported and ignored", {5, 1}, true, {0, 1, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::LogCapture logs;
        auto* movable = MakeInactive<DoMovablePeriodically>();
        movable->transform().SetLocalPosition({1, 2, 3});
        for (int axis : c.axes) {
            // A straight line from (0, 0) to (1000, 1000), so the shift in metres equals the game
            // time in seconds.
            movable->moveShift.push_back({axis, Engine::AnimationCurve::Linear(0.0f, 0.0f, 1000.0f, 1000.0f)});
        }
        movable->gameObject()->SetActive(true);
        Run(0.5f);
        EXPECT_EQ(movable->Enabled(), c.expectEnabled);
        // The shift follows the absolute game time, which keeps growing over the cases, so a later
        // case expects a larger shift than an earlier one. A disabled component must leave the
        // position alone.
        const float t = c.expectEnabled ? Engine::Time::GameTime() : 0.0f;
        const Vector3 p = movable->transform().LocalPosition();
        EXPECT_NEAR(p.x, 1 + c.expectedShiftPerSecond.x * t, 1e-3f);
        EXPECT_NEAR(p.y, 2 + c.expectedShiftPerSecond.y * t, 1e-3f);
        EXPECT_NEAR(p.z, 3 + c.expectedShiftPerSecond.z * t, 1e-3f);
        // 32 frames have run, so a count of 1 also shows that the bad axis is reported once and
        // not in each frame.
        EXPECT_EQ(static_cast<int>(logs.Errors().size()), c.expectedErrors);
        world.Destroy(movable->gameObject());
        Step();
    }
}

TEST_F(TimedTest, ScaleFromZeroGrowsOnEachEnableAndCallsOnDoneOnce) {
    auto* grower = MakeInactive<DoScaleFromZero>();
    grower->transform().SetLocalScale(Vector3(2.0f));
    grower->duration = 0.5f;
    int done = 0;
    grower->onDone = [&] { ++done; };

    grower->gameObject()->SetActive(true);
    // Enabling puts the scale at 0 within the call, so the object is not seen at full size before
    // its first frame.
    EXPECT_EQ(grower->transform().LocalScale(), Vector3(0.0f));
    Run(0.25f);
    Engine::Time::SetTimeScale(0.0f);
    const Vector3 frozen = grower->transform().LocalScale();
    Run(1.0f);
    EXPECT_EQ(grower->transform().LocalScale(), frozen) << "a stopped clock freezes the growth";
    EXPECT_EQ(done, 0);
    Engine::Time::SetTimeScale(1.0f);
    // With the 16 frames before the freeze this makes 38, about 0.59 s of running clock, which is
    // past the duration of 0.5 s.
    Run(0.35f);
    EXPECT_EQ(grower->transform().LocalScale(), Vector3(2.0f));
    // More time after the end, so a callback repeated in each frame at full size would raise the
    // count above 1.
    Run(0.5f);
    EXPECT_EQ(done, 1);

    // Disabled half-way: the next enable grows to the full size again, not to the half size.
    grower->gameObject()->SetActive(false);
    grower->gameObject()->SetActive(true);
    Run(0.25f);
    grower->gameObject()->SetActive(false);
    // Disabling in the middle puts the full scale back at once. Without that the next enable would
    // take the half-grown size as its goal.
    EXPECT_EQ(grower->transform().LocalScale(), Vector3(2.0f));
    grower->gameObject()->SetActive(true);
    Run(0.6f);
    EXPECT_EQ(grower->transform().LocalScale(), Vector3(2.0f));
    // Of the three growths the first and the last reached their end; the interrupted one adds
    // nothing.
    EXPECT_EQ(done, 2) << "only completed growths call";
}

TEST_F(TimedTest, TimerWithImageFillCountsDownAndShowsAFullImageAfterwards) {
    Engine::Image* image = world.CreateGameObject("Fill")->AddComponent<Engine::Image>();
    auto* timer = MakeInactive<DoTimerWithImageFill>();
    timer->duration = 1.0f;
    timer->fillingImage = image;
    std::vector<float> fillAtCall;
    // Stores the fill at the moment of the call, which fixes the order: the image has to be full
    // again before the listeners run.
    timer->doEvent.AddListener([&] { fillAtCall.push_back(image->fillAmount); });
    timer->gameObject()->SetActive(true);

    struct Sample {
        float after;  // seconds since the previous sample
        float fill;
    };
    // The fill is the part of the wait still left: 1 - 0.25 = 0.75, then 1 - 0.75 = 0.25. The last
    // sample is at 1.25 s, after the end, where the image is full again.
    const Sample samples[] = {{0.25f, 0.75f}, {0.5f, 0.25f}, {0.5f, 1.0f}};
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.fill);
        Run(sample.after);
        EXPECT_NEAR(image->fillAmount, sample.fill, 1e-4f);
    }
    EXPECT_EQ(fillAtCall, (std::vector<float>{1.0f})) << "one call, with the image full again";
}

TEST_F(TimedTest, OpenCloseMovesThePartAndReversesFromWhereItIs) {
    GameObject* door = world.CreateGameObject("Door");
    door->SetActive(false);
    auto* opener = door->AddComponent<DoOpenCloseTransform>();
    opener->posToClose = {0, 0, 0};
    opener->posToOpen = {0, 4, 0};
    // Progress per second, as with the visuals' speed mode: the full way takes half a second,
    // whatever the distance between the two positions.
    opener->Speed = 2.0f;
    door->SetActive(true);
    ASSERT_EQ(opener->openCloseObject.Get(), door) << "its own object when authored without one";

    opener->Open();
    EXPECT_EQ(opener->state, DoOpenCloseTransform::State::Opening);
    Run(0.25f);
    // The first step is taken in the frame the movement starts.
    EXPECT_NEAR(opener->progress, 0.5f, 0.04f);
    // The position is a straight blend between the closed and the open one, so the height is 4 *
    // progress.
    EXPECT_NEAR(door->transform().LocalPosition().y, 4.0f * opener->progress, 1e-5f);
    opener->Close();
    Run(0.1f);
    EXPECT_LT(opener->progress, 0.5f) << "closes from where it was";
    // 6 + 19 = 25 frames of closing at 1/32 each cover about 0.78, more than the roughly 0.53 that
    // had been opened, so the part has arrived and stands exactly at 0.
    Run(0.3f);
    EXPECT_EQ(opener->state, DoOpenCloseTransform::State::Close);
    EXPECT_EQ(opener->progress, 0.0f);
    EXPECT_EQ(door->transform().LocalPosition(), Vector3(0, 0, 0));

    opener->Open();
    Run(0.6f);
    EXPECT_TRUE(opener->IsOpen());
    EXPECT_EQ(door->transform().LocalPosition(), Vector3(0, 4, 0));
}

TEST_F(TimedTest, EnableDisableByTimingCyclesAndStopsOffAfterItsCycleCount) {
    GameObject* lamp = world.CreateGameObject("Lamp");
    lamp->SetActive(false);
    auto* cycler = MakeInactive<DoEnableDisableByTiming>();
    cycler->totalTime = 1.0f;
    cycler->enabableDisableTime = {0.25f, 0.5f};  // on from 0.25 s to 0.5 s of each cycle
    // Limits the run to two on phases, from 0.25 to 0.5 s and from 1.25 to 1.5 s.
    cycler->cycleCount = 2;
    cycler->targets = {lamp};
    int ends = 0;
    cycler->m_OnCycleEndEvent.AddListener([&] { ++ends; });
    cycler->gameObject()->SetActive(true);

    struct Sample {
        float at;  // seconds since activation
        bool lampOn;
        int ends;
    };
    // The end event belongs to the whole run, not to each cycle: it has not fired at 1.3 s and has
    // fired once by 1.55 s, after the second switch-off. The sample at 2.3 s lies where a third on
    // phase would be.
    const Sample samples[] = {
        {0.2f, false, 0}, {0.3f, true, 0}, {0.45f, true, 0}, {0.55f, false, 0},
        {1.3f, true, 0},  {1.55f, false, 1}, {2.3f, false, 1}, {5.0f, false, 1},
    };
    float elapsed = 0.0f;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.at);
        // Runs only the difference to the previous sample. The rounded frame counts stay within
        // about 0.005 s of the listed times, well clear of the switches.
        Run(s.at - elapsed);
        elapsed = s.at;
        EXPECT_EQ(lamp->ActiveSelf(), s.lampOn);
        EXPECT_EQ(ends, s.ends);
    }
}

TEST_F(TimedTest, EnableDisableByTimingStartingOnAndWithoutTargets) {
    GameObject* lamp = world.CreateGameObject("Lamp");
    auto* cycler = MakeInactive<DoEnableDisableByTiming>();
    cycler->totalTime = 1.0f;
    // The on window begins with the cycle itself, so there is no off phase before the first
    // switch.
    cycler->enabableDisableTime = {0.0f, 0.25f};
    cycler->targets = {lamp};
    cycler->gameObject()->SetActive(true);
    Step();
    EXPECT_TRUE(cycler->CurrentState()) << "a cycle whose on window starts at 0 starts on";
    Run(0.3f);
    EXPECT_FALSE(lamp->ActiveSelf()) << "off after the on phase";
    // Brings the time to about 1.06 s, inside the second cycle's on window from 1 to 1.25 s.
    Run(0.75f);
    EXPECT_TRUE(lamp->ActiveSelf()) << "unlimited cycles";

    TestSupport::LogCapture logs;
    auto* empty = MakeInactive<DoEnableDisableByTiming>();
    empty->gameObject()->SetActive(true);
    Step();
    EXPECT_FALSE(empty->Enabled());
    EXPECT_EQ(logs.CountContaining("Error[Initialization] The list of targets is empty script disabling"), 1);
}

TEST_F(TimedTest, DestroyByTimeRemovesItsObjectAfterTheGameTimeWait) {
    auto* timed = world.CreateGameObject("Debris")->AddComponent<DoDestroyOrPutInPoolByTime>();
    timed->duration = 0.5f;
    // A reference that turns false when its object is destroyed; a plain pointer could not be
    // tested for that.
    Engine::Ref<GameObject> object = timed->gameObject();
    Run(0.25f);
    Engine::Time::SetTimeScale(0.0f);
    Run(1.0f);
    EXPECT_TRUE(object) << "a stopped clock holds the wait";
    Engine::Time::SetTimeScale(1.0f);
    // 16 + 13 = 29 frames of running clock, or 0.453 s, so the object must still exist; the next 6
    // reach 0.547 s and it must be gone.
    Run(0.2f);
    EXPECT_TRUE(object);
    Run(0.1f);
    EXPECT_FALSE(object);
}

/// Groups of `size` objects each, all active to begin with.
std::vector<DoEnableGroupByRandomTiming::listObjects> MakeGroups(Engine::World& world, int count, int size) {
    std::vector<DoEnableGroupByRandomTiming::listObjects> groups(static_cast<size_t>(count));
    for (auto& group : groups) {
        for (int i = 0; i < size; ++i) group.obj.emplace_back(world.CreateGameObject("Member"));
    }
    return groups;
}

/// Index of the only group whose objects are all active; -1 when none or several are, or when a
/// group is half active.
int ActiveGroup(const std::vector<DoEnableGroupByRandomTiming::listObjects>& groups) {
    // Stays -1 until a whole active group is found, so having no active group and having too many
    // give the same failing result.
    int active = -1;
    for (int i = 0; i < static_cast<int>(groups.size()); ++i) {
        int on = 0;
        for (const auto& object : groups[static_cast<size_t>(i)].obj) on += object->ActiveSelf();
        if (on == 0) continue;
        // Leaves at the first group that is only partly active, or at the second one that is
        // active, so a result other than -1 proves that exactly one group is on.
        if (on != static_cast<int>(groups[static_cast<size_t>(i)].obj.size()) || active != -1) return -1;
        active = i;
    }
    return active;
}

TEST_F(TimedTest, RandomGroupsKeepOneGroupActiveAndNeverRepeatWithNoReFalling) {
    struct Case {
        const char* name;
        int groupCount;
        std::string globalName;
    };
    const Case cases[] = {{"two groups", 2, ""}, {"four groups", 4, ""}, {"shared index", 3, "groupsTestShared"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same seed before each case makes the drawn order repeatable and independent of the
        // cases before it.
        Engine::Random::InitState(7);
        auto* chooser = MakeInactive<DoEnableGroupByRandomTiming>();
        chooser->groups = MakeGroups(world, c.groupCount, 2);
        // Equal ends of the range make the wait fixed. Half a frame beyond 6 keeps its end away
        // from a frame boundary, so rounding in the clock cannot move a selection to the
        // neighbouring frame.
        chooser->durationRange = {6.5f * kFrame, 6.5f * kFrame};  // a selection every 7th frame
        chooser->useGlobalMember = c.globalName;
        chooser->gameObject()->SetActive(true);
        Step();
        std::vector<int> sequence;
        for (int frame = 0; frame < 64 * 10; ++frame) {
            const int active = ActiveGroup(chooser->groups);
            ASSERT_NE(active, -1) << "exactly one whole group is active";
            ASSERT_EQ(active, chooser->CurrentIndex());
            // Only changes are recorded, so a selection that kept its group would leave the list
            // one entry short. 640 / 7 gives 91 full waits, and the group active at the start
            // makes 92.
            if (sequence.empty() || sequence.back() != active) sequence.push_back(active);
            Step(1, kFrame);
        }
        // 640 frames hold 91 selections after the first one; each must change the group.
        EXPECT_EQ(sequence.size(), 92u) << "no selection keeps the current group";
        if (!c.globalName.empty()) {
            // With a shared name the current index is also kept in the global store under that
            // name, and the two have to agree after the last selection.
            EXPECT_EQ(VarnelUtilities::Utils::GetIntMem(c.globalName), chooser->CurrentIndex());
        }
        std::vector<bool> seen(static_cast<size_t>(c.groupCount), false);
        // Marks each group that occurred, since never repeating would also hold for a chooser that
        // went back and forth between two of four groups.
        for (int g : sequence) seen[static_cast<size_t>(g)] = true;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), true), c.groupCount) << "every group comes up";
        world.Destroy(chooser->gameObject());
        Step();
    }
}

TEST_F(TimedTest, RandomGroupsWithoutNoReFallingMayKeepTheCurrentGroupAndTooFewGroupsReport) {
    Engine::Random::InitState(3);
    auto* chooser = MakeInactive<DoEnableGroupByRandomTiming>();
    chooser->groups = MakeGroups(world, 2, 1);
    chooser->durationRange = {0.05f, 0.05f};
    // The test before this one leaves the flag at its default and expects no repeats; switched
    // off, a draw may return the group that is already active.
    chooser->noReFalling = false;
    chooser->gameObject()->SetActive(true);
    int stays = 0;
    // Read straight after activation, before any frame, as the starting point for the first
    // comparison.
    int previous = chooser->CurrentIndex();
    for (int i = 0; i < 100; ++i) {
        Run(0.05f);
        // A draw that returns the current group must leave it on, not switch it off along with the
        // others.
        ASSERT_NE(ActiveGroup(chooser->groups), -1);
        stays += chooser->CurrentIndex() == previous;
        previous = chooser->CurrentIndex();
    }
    EXPECT_GT(stays, 20) << "about half the draws keep the group";
    EXPECT_LT(stays, 80);

    TestSupport::LogCapture logs;
    auto* lonely = MakeInactive<DoEnableGroupByRandomTiming>();
    lonely->gameObject()->SetName("Lonely");
    lonely->groups = MakeGroups(world, 1, 1);
    lonely->gameObject()->SetActive(true);
    // Ten frames give a repeated report the chance to appear, and the count below still has to be
    // 1.
    Step(10, kFrame);
    EXPECT_EQ(logs.CountContaining("Error! [SelectRandomGroup] Count of groups lower two groups (\"Lonely\")"), 1);
    // With a single group there is nothing to choose between, so its object keeps the active state
    // it had before.
    EXPECT_TRUE(lonely->groups[0].obj[0]->ActiveSelf()) << "left alone";
}

}  // namespace
