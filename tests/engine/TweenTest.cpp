// Tweens: values at given times under each ease and time scale, completion and kill, targets that
// go away, and the order in which a tween takes part in the frame.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/Easing.h"
#include "engine/animation/Tween.h"
#include "engine/animation/TweenSystem.h"
#include "engine/scene/World.h"
#include "support/WorldFixture.h"

namespace {

using Engine::Color;
using Engine::Ease;
using Engine::GameObject;
using Engine::Tween;
using Engine::Vector3;

// Runs tweens in a stepped world and compares positions, colours and plain floats with values
// worked out by hand. Most tests start a tween, advance it with Frames and then read the target,
// using a tick of an eighth of a second so that eight frames make exactly one second. The first
// tests check the easing curves alone, and the later ones build on those curves. Others cover
// kills, destroyed targets and callbacks, and what a Tween handle reports after its tween or its
// world has gone. Locals captured by reference in callbacks are declared before the tweens that
// use them.
constexpr float kPi = 3.14159265358979323846f;
// A frame length that adds up exactly in binary, so "after n frames" is an exact time.
constexpr float kTick = 0.125f;

// Allows for rounding while a tween is under way. End values are mostly compared exactly instead,
// because a finished tween must land on its target.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class TweenTest : public TestSupport::WorldFixture {
protected:
    // Each frame is kTick long, so Frames(4) advances half a second of unscaled time.
    void Frames(int count) { Step(count, kTick); }
    GameObject* Make(const char* name = "Mover") { return world.CreateGameObject(name); }
};

// A component that carries a float and a colour for getter/setter and field tweens.
class Gauge : public Engine::Component {
public:
    float level = 0.0f;
    Color tint = Color::White();
    int writes = 0;
};

// Starts a tween from its Update in the first frame it runs.
class StartsInUpdate : public Engine::Component {
public:
    Tween tween;
    void Update() override {
        // The flag is needed beside IsPlaying: once the tween has ended, IsPlaying is false again,
        // and without the flag Update would start another one.
        if (!tween.IsPlaying() && !started) {
            started = true;
            tween = Tween::MoveX(transform(), 8.0f, 1.0f).SetEase(Ease::Linear);
        }
    }
    bool started = false;
};

}  // namespace

// --- Easing --------------------------------------------------------------------------------------

TEST(Easing, NamedEasesGiveTheirTextbookValues) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Points that can be worked out by hand. OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375;
    // InOutQuad at 0.75 is 1 - 2 * 0.25 * 0.25 = 0.875; InExpo at 0.5 is 2 to the power -5, which
    // is 1/32.
    const std::vector<Case> cases = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::OutQuad, 0.25f, 0.4375f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InSine, 0.5f, 1.0f - std::cos(kPi / 4.0f)},
        {Ease::OutSine, 0.5f, std::sin(kPi / 4.0f)},
        {Ease::InOutSine, 0.25f, 0.5f * (1.0f - std::cos(kPi / 4.0f))},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InExpo, 0.5f, 1.0f / 32.0f},
        {Ease::OutBounce, 0.5f, 0.765625f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Engine::Easing::Evaluate(c.ease, c.t), c.expected, 1e-6f)
            << Engine::EnumToString(c.ease) << " at " << c.t;
    }
}

TEST(Easing, EveryEaseStartsAtZeroEndsAtOneAndIsNamed) {
    std::set<std::string> names;
    // Walks the name table instead of a list kept here, so an ease added to the table is tested
    // without a change to this file.
    for (const auto& [ease, name] : Engine::EnumNames<Ease>::values) {
        // Exact on purpose: a curve that ends at 0.9999 would leave a finished move just short of
        // its target.
        EXPECT_EQ(Engine::Easing::Evaluate(ease, 0.0f), 0.0f) << name;
        EXPECT_EQ(Engine::Easing::Evaluate(ease, 1.0f), 1.0f) << name;
        EXPECT_EQ(Engine::Easing::Evaluate(ease, -2.0f), 0.0f) << name << ": time is clamped";
        EXPECT_EQ(Engine::Easing::Evaluate(ease, 3.0f), 1.0f) << name << ": time is clamped";
        // Near the ends the curve is continuous with them.
        EXPECT_NEAR(Engine::Easing::Evaluate(ease, 1e-6f), 0.0f, 0.01f) << name;
        EXPECT_NEAR(Engine::Easing::Evaluate(ease, 1.0f - 1e-6f), 1.0f, 0.01f) << name;
        Ease parsed = Ease::Linear;
        // Parses the name back, so the round trip fails if two entries share a name or a name
        // can't be read.
        EXPECT_TRUE(Engine::EnumFromString(name, parsed)) << name;
        EXPECT_EQ(parsed, ease) << name;
        names.insert(name);
        const std::string text(name);
        // These families leave the range 0 to 1 by design, so they skip the range check below but
        // not the end checks above.
        const bool overshoots = text.find("Back") != std::string::npos || text.find("Elastic") != std::string::npos;
        if (overshoots) continue;
        // Starts at 1 and stops at 99, since both ends were checked exactly above.
        for (int i = 1; i < 100; ++i) {
            const float value = Engine::Easing::Evaluate(ease, i / 100.0f);
            EXPECT_GE(value, 0.0f) << name << " at " << i / 100.0f;
            EXPECT_LE(value, 1.0f) << name << " at " << i / 100.0f;
        }
    }
    EXPECT_EQ(names.size(), Engine::EnumNames<Ease>::values.size()) << "names are unique";
}

// --- Values over time ----------------------------------------------------------------------------

namespace {

struct TimedCase {
    const char* name;
    Ease ease;
    int frames;          // frames of kTick after the start
    // Share of the way from start to end, after easing; the test multiplies it by the 8 units of
    // the move.
    float expectedFraction;
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure, in place of
// the raw bytes of the struct.
void PrintTo(const TimedCase& c, std::ostream* out) { *out << c.name; }

// A 1 s move from x = 0 to x = 8.
const std::vector<TimedCase> kTimedCases = {
    {"linear a quarter", Ease::Linear, 2, 0.25f},
    {"linear three quarters", Ease::Linear, 6, 0.75f},
    {"out-quad half", Ease::OutQuad, 4, 0.75f},
    {"in-quad half", Ease::InQuad, 4, 0.25f},
    {"in-out-quad a quarter", Ease::InOutQuad, 2, 0.125f},
    {"in-out-sine a quarter", Ease::InOutSine, 2, 0.5f * (1.0f - std::cos(kPi / 4.0f))},
    {"out-sine half", Ease::OutSine, 4, std::sin(kPi / 4.0f)},
    {"out-cubic half", Ease::OutCubic, 4, 0.875f},
    {"not started", Ease::Linear, 0, 0.0f},
    {"exactly at the end", Ease::InOutSine, 8, 1.0f},
    {"past the end", Ease::OutQuad, 20, 1.0f},
};

// Joins the world fixture with the parameter, so a case gets its own world and no tween carries
// over to the next row.
class TweenAtTime : public TweenTest, public ::testing::WithParamInterface<TimedCase> {};

}  // namespace

TEST_P(TweenAtTime, MovesByTheEasedFraction) {
    const TimedCase& c = GetParam();
    GameObject* object = Make();
    // A height of 2 at both ends of the move shows that an axis without a difference stays put.
    object->transform().SetPosition({0, 2, 0});
    Tween::Move(object->transform(), {8, 2, 0}, 1.0f).SetEase(c.ease);
    // Zero frames must leave the start value, and 20 frames (2.5 s) must hold the end value of the
    // 1 s move.
    Frames(c.frames);
    ExpectNear(object->transform().Position(), {8.0f * c.expectedFraction, 2, 0});
}

INSTANTIATE_TEST_SUITE_P(Cases, TweenAtTime, ::testing::ValuesIn(kTimedCases));

TEST_F(TweenTest, DefaultEaseIsOutQuadAndCanBeChanged) {
    GameObject* a = Make("A");
    Tween::MoveX(a->transform(), 8.0f, 1.0f);
    Frames(4);
    // Half the time under OutQuad gives 0.75 of the way: 0.75 * 8 = 6. A linear ease would give 4,
    // as it does for B below.
    EXPECT_NEAR(a->transform().Position().x, 6.0f, 1e-5f);

    // The default belongs to this world's tween system, so changing it does not reach tests with a
    // world of their own.
    Engine::TweenSystem::Of(world).SetDefaultEase(Ease::Linear);
    GameObject* b = Make("B");
    Tween::MoveX(b->transform(), 8.0f, 1.0f);
    Frames(4);
    EXPECT_NEAR(b->transform().Position().x, 4.0f, 1e-5f);
}

TEST_F(TweenTest, TimeScaleZeroFreezesAndOneResumes) {
    GameObject* object = Make();
    Tween tween = Tween::MoveX(object->transform(), 8.0f, 1.0f).SetEase(Ease::Linear);
    Frames(2);
    EXPECT_NEAR(object->transform().Position().x, 2.0f, 1e-5f);

    world.Time().timeScale = 0.0f;
    // Five seconds of real time, far longer than the tween, so a leak of unscaled time would be
    // seen.
    Frames(40);
    EXPECT_NEAR(object->transform().Position().x, 2.0f, 1e-5f);
    EXPECT_TRUE(tween.IsPlaying());
    // Still the two frames from before the freeze: 2 * 0.125 = 0.25.
    EXPECT_FLOAT_EQ(tween.Elapsed(), 0.25f);

    world.Time().timeScale = 1.0f;
    Frames(2);
    EXPECT_NEAR(object->transform().Position().x, 4.0f, 1e-5f);

    world.Time().timeScale = 0.5f;
    Frames(4);  // 0.25 s of game time
    // 0.25 s before the freeze, 0.25 s after it and 0.25 s at half speed make 0.75 of the second:
    // 0.75 * 8 = 6.
    EXPECT_NEAR(object->transform().Position().x, 6.0f, 1e-5f);
}

TEST_F(TweenTest, UnscaledTweenKeepsMovingAtTimeScaleZero) {
    GameObject* object = Make();
    Tween::MoveX(object->transform(), 8.0f, 1.0f).SetEase(Ease::Linear).SetIgnoreTimeScale();
    world.Time().timeScale = 0.0f;
    // Half a second of unscaled time brings it half way, although game time has not moved.
    Frames(4);
    EXPECT_NEAR(object->transform().Position().x, 4.0f, 1e-5f);
}

TEST_F(TweenTest, DelayHoldsTheStartValue) {
    GameObject* object = Make();
    Tween tween = Tween::MoveX(object->transform(), 8.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.25f);
    // Two frames use up the 0.25 s delay exactly, so movement begins with the frame after them.
    Frames(2);
    EXPECT_EQ(object->transform().Position().x, 0.0f);
    // A tween that is waiting out its delay already counts as playing.
    EXPECT_TRUE(tween.IsPlaying());
    Frames(2);
    // Four frames less the two of the delay leave 0.25 s of movement.
    EXPECT_NEAR(object->transform().Position().x, 2.0f, 1e-5f);
}

TEST_F(TweenTest, EachKindWritesItsOwnValue) {
    GameObject* parent = Make("Parent");
    // Away from the origin, so a tween that wrote the world position instead of the local one
    // would give a different result.
    parent->transform().SetPosition({100, 0, 0});
    GameObject* child = world.CreateGameObject("Child", &parent->transform());
    GameObject* scaled = Make("Scaled");
    GameObject* slider = Make("Slider");
    Gauge* gauge = Make("Gauge")->AddComponent<Gauge>();
    gauge->tint = Color(1, 0, 0, 1);
    float speed = 10.0f;

    Tween::LocalMove(child->transform(), {0, 0, 4}, 1.0f).SetEase(Ease::Linear);
    Tween::Scale(scaled->transform(), 3.0f, 1.0f).SetEase(Ease::Linear);
    Tween::MoveX(slider->transform(), 8.0f, 1.0f).SetEase(Ease::Linear);
    Tween::To([&] { return speed; }, [&](float v) { speed = v; }, 20.0f, 1.0f).SetEase(Ease::Linear);
    // Eases along a curve object instead of a named ease; the line from (0, 0) to (1, 1) must act
    // like Ease::Linear.
    Tween::To(*gauge, gauge->level, 1.0f, 1.0f).SetEase(Engine::AnimationCurve::Linear(0, 0, 1, 1));
    Tween::ColorTo(*gauge, gauge->tint, Color(0, 0, 1, 0), 1.0f).SetEase(Ease::Linear);

    Frames(4);
    // The slider's other axes stay free: something else moves it up meanwhile.
    slider->transform().SetPosition(slider->transform().Position() + Vector3(0, 5, 0));
    // Six frames in all, so each value is 0.75 of the way: the scale is 1 + 0.75 * 2 = 2.5 and the
    // speed is 10 + 0.75 * 10 = 17.5.
    Frames(2);

    ExpectNear(child->transform().LocalPosition(), {0, 0, 3});
    ExpectNear(child->transform().Position(), {100, 0, 3});
    ExpectNear(scaled->transform().LocalScale(), {2.5f, 2.5f, 2.5f});
    // X is from the tween and Y from the write in between; a tween that restored a whole saved
    // position would put Y back to 0.
    ExpectNear(slider->transform().Position(), {6, 5, 0});
    EXPECT_NEAR(speed, 17.5f, 1e-5f);
    EXPECT_NEAR(gauge->level, 0.75f, 1e-5f);
    EXPECT_NEAR(gauge->tint.r, 0.25f, 1e-5f);
    EXPECT_NEAR(gauge->tint.b, 0.75f, 1e-5f);
    EXPECT_NEAR(gauge->tint.a, 0.25f, 1e-5f);
}

TEST_F(TweenTest, FadeChangesOnlyTheAlpha) {
    Gauge* gauge = Make()->AddComponent<Gauge>();
    gauge->tint = Color(0.2f, 0.4f, 0.6f, 1.0f);
    Tween::Fade(*gauge, gauge->tint, 0.0f, 1.0f).SetEase(Ease::Linear);
    Frames(2);
    gauge->tint.r = 0.9f;  // set by someone else meanwhile
    // The tween writes again after red was changed, so a tween that stored the whole colour at its
    // start would undo the 0.9.
    Frames(2);
    EXPECT_FLOAT_EQ(gauge->tint.r, 0.9f);
    EXPECT_FLOAT_EQ(gauge->tint.g, 0.4f);
    EXPECT_FLOAT_EQ(gauge->tint.b, 0.6f);
    EXPECT_NEAR(gauge->tint.a, 0.5f, 1e-5f);
}

// --- Completion and kill -------------------------------------------------------------------------

TEST_F(TweenTest, CompletesOnceWithTheExactEndValue) {
    GameObject* object = Make();
    int completions = 0;
    // Starts as true, so reading false afterwards proves that the callback stored it.
    bool playingInCallback = true;
    Vector3 positionInCallback{0.0f};
    // Declared before it is assigned so the callback can capture the handle by reference and
    // question it while the tween ends.
    Tween tween;
    // 0.3 s is not a multiple of the tick, so the last frame overshoots; the target must still be
    // hit exactly and not passed.
    tween = Tween::Move(object->transform(), {1.0f / 3.0f, 7, -2}, 0.3f).OnComplete([&] {
        ++completions;
        playingInCallback = tween.IsPlaying();
        positionInCallback = object->transform().Position();
    });
    Frames(2);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(tween.IsPlaying());
    Frames(1);  // 0.375 s ≥ 0.3 s
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween.IsPlaying());
    EXPECT_FALSE(playingInCallback) << "the tween has ended when its callback runs";
    EXPECT_EQ(positionInCallback, Vector3(1.0f / 3.0f, 7, -2)) << "the end value is set before the callback";

    Frames(20);
    // The tween has already ended, so this must neither call back again nor move the object.
    tween.Kill(true);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Engine::TweenSystem::Of(world).PlayingCount(), 0);
}

TEST_F(TweenTest, KillWithoutCompletingStopsWhereItIs) {
    GameObject* object = Make();
    int completions = 0;
    Tween tween = Tween::MoveX(object->transform(), 8.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    Frames(2);
    tween.Kill();
    EXPECT_FALSE(tween.IsPlaying());
    Frames(20);
    // 0.25 s of a 1 s linear move over 8 units is 2, and the 20 frames since the kill have not
    // changed it.
    EXPECT_NEAR(object->transform().Position().x, 2.0f, 1e-5f);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, KillWithCompletingSetsTheEndAndCallsBackOnce) {
    GameObject* object = Make();
    int completions = 0;
    Tween tween = Tween::MoveX(object->transform(), 8.0f, 1.0f).OnComplete([&] { ++completions; });
    Frames(2);
    tween.Kill(true);
    // Jumps to the end inside the call, without a further frame.
    EXPECT_EQ(object->transform().Position().x, 8.0f);
    EXPECT_EQ(completions, 1);
    tween.Kill(true);
    Frames(20);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KillTweensOfEndsOnlyThatTargetsTweens) {
    GameObject* a = Make("A");
    GameObject* b = Make("B");
    int completions = 0;
    Tween::MoveX(a->transform(), 8.0f, 1.0f).OnComplete([&] { ++completions; });
    Tween::Scale(a->transform(), 2.0f, 1.0f).OnComplete([&] { ++completions; });
    Tween other = Tween::MoveX(b->transform(), 8.0f, 1.0f);
    // Both tweens were started on a's transform, yet they are found through the object. The result
    // is the number of tweens ended.
    EXPECT_EQ(Tween::KillTweensOf(*a, true), 2);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(a->transform().Position().x, 8.0f);
    EXPECT_EQ(a->transform().LocalScale(), Vector3(2.0f));
    EXPECT_TRUE(other.IsPlaying());
    EXPECT_EQ(Tween::KillTweensOf(*a), 0);
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweensSilently) {
    GameObject* object = Make();
    Gauge* gauge = Make("Gauge")->AddComponent<Gauge>();
    int completions = 0;
    int writesAfterDestroy = 0;
    bool destroyed = false;
    Tween move = Tween::MoveX(object->transform(), 8.0f, 0.5f).OnComplete([&] { ++completions; });
    // The lambdas hold a raw pointer to the gauge, so they must not be called once it is
    // destroyed; the first argument ties the tween to that component's life.
    Tween level = Tween::To(
                      *gauge, [gauge] { return gauge->level; },
                      [gauge, &destroyed, &writesAfterDestroy](float v) {
                          if (destroyed) ++writesAfterDestroy;
                          gauge->level = v;
                      },
                      1.0f, 0.5f)
                      .OnComplete([&] { ++completions; });
    Frames(1);
    world.Destroy(object);
    world.Destroy(gauge->gameObject());
    Frames(1);  // destruction happens at the end of this frame
    // Raised only now because the gauge still exists during the frame above and the setter may
    // rightly run in it.
    destroyed = true;
    // 1.25 s is well past the tweens' 0.5 s, so a completion that was merely late would have
    // arrived.
    Frames(10);
    EXPECT_FALSE(move.IsPlaying());
    EXPECT_FALSE(level.IsPlaying());
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(writesAfterDestroy, 0);
    // Asking a tween to complete after its target has gone must not write the end value or call
    // back.
    move.Kill(true);
    level.Kill(true);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(Engine::TweenSystem::Of(world).PlayingCount(), 0);
}

TEST_F(TweenTest, SetTargetTiesAGetterSetterTweenToAnObject) {
    GameObject* owner = Make("Owner");
    float value = 0.0f;
    int completions = 0;
    // Both lambdas touch just a local float, so SetTarget is the only thing that links this tween
    // to the owner.
    Tween tween = Tween::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f)
                      .SetTarget(*owner)
                      .OnComplete([&] { ++completions; });
    Frames(2);
    world.Destroy(owner);
    Frames(1);  // the owner still works in this frame and goes at its end
    const float atDestruction = value;
    // Shows that the tween had been writing before; otherwise the unchanged value below would
    // prove nothing.
    EXPECT_GT(atDestruction, 0.0f);
    Frames(20);
    EXPECT_FALSE(tween.IsPlaying());
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(value, atDestruction) << "no write after the owner was destroyed";
}

// --- Frame order and handles ---------------------------------------------------------------------

TEST_F(TweenTest, TweenStartedInUpdateAdvancesFromTheNextFrame) {
    GameObject* object = Make();
    auto* starter = object->AddComponent<StartsInUpdate>();
    Frames(1);
    ASSERT_TRUE(starter->tween.IsPlaying());
    // The tween exists after this frame but has not moved the object yet.
    EXPECT_EQ(object->transform().Position().x, 0.0f);
    Frames(1);
    EXPECT_NEAR(object->transform().Position().x, 1.0f, 1e-5f);
    Frames(7);
    // One frame without movement, then eight that advance it: 8 * 0.125 s is the full second.
    EXPECT_EQ(object->transform().Position().x, 8.0f);
    EXPECT_FALSE(starter->tween.IsPlaying());
}

TEST_F(TweenTest, CallbackMayStartTheNextTweenAndOldHandlesStayEnded) {
    GameObject* object = Make();
    Tween first;
    Tween second;
    first = Tween::MoveX(object->transform(), 1.0f, 0.25f).SetEase(Ease::Linear).OnComplete([&] {
        // Starts from x = 1, because the first tween's end value is written before its callback
        // runs.
        second = Tween::MoveX(object->transform(), 3.0f, 0.25f).SetEase(Ease::Linear);
    });
    Frames(2);
    EXPECT_EQ(object->transform().Position().x, 1.0f);
    EXPECT_FALSE(first.IsPlaying());
    EXPECT_TRUE(second.IsPlaying()) << "the new tween may reuse the old record; the old handle must not see it";
    // Uses the old handle while a newer tween is playing on the same object; the newer one must go
    // on.
    first.Kill();
    EXPECT_TRUE(second.IsPlaying());
    Frames(1);
    // The callback's tween did not advance in the frame that created it, so this frame takes it
    // half way: 1 + 0.5 * 2 = 2.
    EXPECT_NEAR(object->transform().Position().x, 2.0f, 1e-5f);
    Frames(1);
    EXPECT_EQ(object->transform().Position().x, 3.0f);
}

TEST_F(TweenTest, FrontDoorAddsOneSystemOnFirstUse) {
    EXPECT_EQ(world.GetSystem<Engine::TweenSystem>(), nullptr);
    // Counted just before the first tween, so the difference below is due to the two tweens alone.
    const size_t before = world.Systems().size();
    GameObject* object = Make();
    Tween::MoveX(object->transform(), 1.0f, 1.0f);
    Tween::MoveY(object->transform(), 1.0f, 1.0f);
    EXPECT_NE(world.GetSystem<Engine::TweenSystem>(), nullptr);
    // Two tweens but one added system, so the second call finds the system made by the first.
    EXPECT_EQ(world.Systems().size(), before + 1);
    EXPECT_EQ(world.GetSystem<Engine::TweenSystem>()->PlayingCount(), 2);
}

TEST(TweenHandle, EmptyOrOrphanedHandlesAreHarmless) {
    Tween empty;
    EXPECT_FALSE(empty.IsPlaying());
    // The setters on an empty handle return something that can be chained further, and Kill(true)
    // has no callback to run.
    empty.SetEase(Ease::Linear).OnComplete([] {}).Kill(true);
    EXPECT_EQ(empty.Elapsed(), 0.0f);

    Tween orphan;
    {
        // The world is local to this block so that it is destroyed, with its tweens, while the
        // handle lives on. That is why the test does without the fixture.
        Engine::World world;
        GameObject* object = world.CreateGameObject("Mover");
        orphan = Tween::MoveX(object->transform(), 1.0f, 1.0f);
        world.Tick(kTick);
        EXPECT_TRUE(orphan.IsPlaying());
    }
    EXPECT_FALSE(orphan.IsPlaying()) << "a handle that outlives its world reads as ended";
    // The handle must notice that its world has gone and do nothing, since the transform it moved
    // no longer exists.
    orphan.Kill(true);
}
