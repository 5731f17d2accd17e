// Timed sequences: waits in scaled and unscaled time, frame and end-of-frame order, stopping.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/time/Coroutine.h"
#include "engine/scene/World.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

namespace {

using Engine::Coroutine;

// Runs a component's coroutines and reads back the trace they leave, to check when a sequence
// resumes and what ends it. The coroutines append to one shared log or raise a tick counter, and
// the component's own Update and LateUpdate write to the same log, so the order of entries shows
// where in a frame a sequence went on. A test starts a sequence, which runs to its first wait
// before StartCoroutine returns, then steps a world and compares the log or the counter.
class Sequencer : public Engine::Component {
public:
    std::vector<std::string> log;
    int ticks = 0;

    Coroutine WaitGameSeconds(float seconds) {
        log.push_back("begin");
        co_await Engine::WaitForSeconds(seconds);
        // The frame number goes into the entry so that the test can compare it with the start
        // frame plus its own count of ticks.
        log.push_back("end@" + std::to_string(GetWorld().Time().frameCount));
    }
    Coroutine WaitRealSeconds(float seconds) {
        co_await Engine::WaitForSecondsRealtime(seconds);
        log.push_back("real");
    }
    Coroutine CountFrames() {
        // The loop has no exit, so this sequence lasts until something stops it. The counter rises
        // once at the start and once for each resume.
        while (true) {
            ++ticks;
            co_await Engine::NextFrame();
        }
    }
    Coroutine AtEndOfFrame() {
        co_await Engine::EndOfFrame();
        log.push_back("endOfFrame");
    }
    Coroutine Child() {
        log.push_back("child begin");
        co_await Engine::NextFrame();
        log.push_back("child end");
    }
    Coroutine Parent() {
        log.push_back("parent begin");
        co_await Child();
        log.push_back("parent end");
    }
    Coroutine Throws() {
        co_await Engine::NextFrame();
        // Thrown after the wait, so the exception comes up while the world steps and not out of
        // StartCoroutine.
        throw std::runtime_error("boom");
    }
    void Update() override { log.push_back("Update"); }
    void LateUpdate() override { log.push_back("LateUpdate"); }
};

class CoroutineTest : public TestSupport::WorldFixture {
protected:
    Sequencer* Make() { return world.CreateGameObject("S")->AddComponent<Sequencer>(); }
};

}  // namespace

TEST_F(CoroutineTest, WaitForSecondsFollowsTheTimeScale) {
    struct Case {
        float timeScale;
        float wait;
        int expectedFrames;  // frames of 1/60 s after which the wait is over; -1 = never (in 300)
    };
    // The wait is counted in scaled time: at scale 0.5 a frame adds 1/120 s, so 0.5 s take 60
    // frames, and at scale 2 it adds 1/30 s, so they take 15. At scale 0 nothing adds up.
    const Case cases[] = {{1.0f, 0.5f, 30}, {0.5f, 0.5f, 60}, {2.0f, 0.5f, 15}, {0.0f, 0.5f, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("time scale " + std::to_string(c.timeScale));
        Engine::World w;
        w.Time().timeScale = c.timeScale;
        auto* s = w.CreateGameObject("S")->AddComponent<Sequencer>();
        const int64_t startFrame = w.Time().frameCount;
        s->StartCoroutine(s->WaitGameSeconds(c.wait));
        EXPECT_EQ(s->log, std::vector<std::string>{"begin"}) << "runs to its first wait at once";
        int frames = 0;
        // rfind with position 0 matches only at the start of the string, so this loops until the
        // newest entry begins with "end@".
        while (s->log.size() < 2 || s->log.back().rfind("end@", 0) != 0) {
            // Counted before the tick, so after a normal end frames equals the ticks made. A wait
            // that never ends leaves the loop with 301, after 300 ticks.
            if (++frames > 300) break;
            w.Tick(kFrame);
            // Without this, an Update or LateUpdate entry written after the end mark would hide it
            // from back().
            std::erase_if(s->log, [](const std::string& l) { return l == "Update" || l == "LateUpdate"; });
        }
        if (c.expectedFrames < 0) {
            EXPECT_GT(frames, 300);
        } else {
            // Floating-point sums of 1/60 may land one frame either side of the exact boundary.
            EXPECT_NEAR(frames, c.expectedFrames, 1);
            EXPECT_EQ(s->log.back(), "end@" + std::to_string(startFrame + frames));
        }
        // Done while w still exists, so the fixture's world is already current when w is destroyed
        // at the end of the loop body.
        world.MakeCurrent();
    }
}

TEST_F(CoroutineTest, RealtimeWaitIgnoresTheTimeScale) {
    Sequencer* s = Make();
    world.Time().timeScale = 0.0f;
    s->StartCoroutine(s->WaitRealSeconds(0.25f));
    // The steps stop 0.05 s short of the wait and then 0.05 s past it, so rounding to whole frames
    // does not decide the result.
    StepSeconds(0.2f);
    EXPECT_EQ(std::count(s->log.begin(), s->log.end(), "real"), 0);
    StepSeconds(0.1f);
    EXPECT_EQ(std::count(s->log.begin(), s->log.end(), "real"), 1);
}

TEST_F(CoroutineTest, SequencesResumeAfterUpdateAndEndOfFrameAfterLateUpdate) {
    Sequencer* s = Make();
    Step();
    s->log.clear();
    s->StartCoroutine(s->AtEndOfFrame());
    s->StartCoroutine(s->CountFrames());
    EXPECT_EQ(s->ticks, 1);
    Step();
    EXPECT_EQ(s->ticks, 2) << "a NextFrame wait resumes once per frame";
    EXPECT_EQ(s->log, (std::vector<std::string>{"Update", "LateUpdate", "endOfFrame"}));
    world.Time().timeScale = 0.0f;
    // The count goes from 2 to 5, one for each of the three frames.
    Step(3);
    EXPECT_EQ(s->ticks, 5) << "frame waits go on while the clock is frozen";
}

TEST_F(CoroutineTest, AwaitingASequenceRunsItAsAChild) {
    Sequencer* s = Make();
    s->StartCoroutine(s->Parent());
    EXPECT_EQ(s->log, (std::vector<std::string>{"parent begin", "child begin"}));
    Step();
    std::erase_if(s->log, [](const std::string& l) { return l == "Update" || l == "LateUpdate"; });
    // Both end entries come from a single step: the parent goes on in the frame its child
    // finishes, without a further wait.
    EXPECT_EQ(s->log, (std::vector<std::string>{"parent begin", "child begin", "child end", "parent end"}));
}

TEST_F(CoroutineTest, StopsByHandleByOwnerAndOnDeactivation) {
    Sequencer* s = Make();
    auto one = s->StartCoroutine(s->CountFrames());
    auto two = s->StartCoroutine(s->CountFrames());
    EXPECT_TRUE(world.Coroutines().IsRunning(one));
    s->StopCoroutine(one);
    EXPECT_FALSE(world.Coroutines().IsRunning(one));
    EXPECT_TRUE(world.Coroutines().IsRunning(two));
    Step();
    EXPECT_EQ(s->ticks, 3);  // two started (1 each), the survivor resumed once

    s->gameObject()->SetActive(false);
    EXPECT_FALSE(world.Coroutines().IsRunning(two)) << "deactivating the object stops its sequences";
    s->gameObject()->SetActive(true);
    Step(2);
    // Reactivating the object does not bring the stopped sequence back, so two more frames add
    // nothing.
    EXPECT_EQ(s->ticks, 3);

    auto three = s->StartCoroutine(s->CountFrames());
    world.Destroy(s->gameObject());
    Step();
    EXPECT_FALSE(world.Coroutines().IsRunning(three)) << "destroying the object stops its sequences";
    EXPECT_EQ(world.Coroutines().RunningCount(), 0u);
}

TEST_F(CoroutineTest, DisablingTheComponentKeepsItsSequencesRunning) {
    Sequencer* s = Make();
    s->StartCoroutine(s->CountFrames());
    s->SetEnabled(false);
    Step(2);
    // One tick at the start and one for each of the two frames, unlike deactivating the object,
    // which stops its sequences.
    EXPECT_EQ(s->ticks, 3);
}

TEST_F(CoroutineTest, AnExceptionEndsOnlyThatSequenceWithAnErrorLine) {
    TestSupport::LogCapture capture;
    Sequencer* s = world.CreateGameObject("Thrower")->AddComponent<Sequencer>();
    auto failing = s->StartCoroutine(s->Throws());
    auto counting = s->StartCoroutine(s->CountFrames());
    // The first step resumes the failing sequence into its throw. The second would show a repeated
    // resume as a second error line.
    Step(2);
    EXPECT_FALSE(world.Coroutines().IsRunning(failing));
    EXPECT_TRUE(world.Coroutines().IsRunning(counting));
    ASSERT_EQ(capture.Errors().size(), 1u);
    EXPECT_NE(capture.Errors()[0].find("Thrower"), std::string::npos);
    EXPECT_NE(capture.Errors()[0].find("boom"), std::string::npos);
    EXPECT_NE(capture.Errors()[0].find("Sequencer"), std::string::npos);
}

TEST_F(CoroutineTest, StartingOnAnInactiveObjectIsRefused) {
    TestSupport::LogCapture capture;
    Sequencer* s = Make();
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->StartCoroutine(s->CountFrames()));
    // The body did not run even to its first wait, which would have left 1.
    EXPECT_EQ(s->ticks, 0);
    EXPECT_EQ(capture.Errors().size(), 1u);
}

TEST_F(CoroutineTest, WaitUntilChecksOncePerFrame) {
    struct Waiter : Engine::Component {
        bool open = false;
        int checks = 0;
        bool done = false;
        Coroutine Run() {
            co_await Engine::WaitUntil([this] {
                ++checks;
                return open;
            });
            done = true;
        }
    };
    auto* w = world.CreateGameObject("W")->AddComponent<Waiter>();
    w->StartCoroutine(w->Run());
    Step(3);
    // Three frames give three checks, so StartCoroutine itself does not call the condition.
    EXPECT_EQ(w->checks, 3);
    EXPECT_FALSE(w->done);
    w->open = true;
    Step();
    EXPECT_TRUE(w->done);
}
