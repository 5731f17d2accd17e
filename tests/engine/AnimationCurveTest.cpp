// Animation curves: Hermite evaluation at and between keys, clamping and wrapping outside them,
// key editing, and the authored JSON form.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/animation/AnimationCurve.h"
#include "support/LogCapture.h"

namespace {

using Engine::AnimationCurve;
using Engine::CurveWrapMode;
using Engine::Keyframe;

// As an out tangent, this value makes its segment hold the first key's value until the next key's
// time, so the expected value there is the earlier key's and not a blend.
constexpr float kStep = AnimationCurve::STEP_TANGENT;

// Takes the curve by value, so a table row can pass the temporary from a factory such as Linear
// and get back a changed copy. Pre applies before the first key, post after the last.
AnimationCurve Wrapped(AnimationCurve curve, CurveWrapMode pre, CurveWrapMode post) {
    curve.preWrapMode = pre;
    curve.postWrapMode = post;
    return curve;
}

// One row of the table below. The curve is held by value, so a row needs nothing else to stay
// alive, and name serves both the test name and the failure text.
struct EvaluateCase {
    const char* name;
    AnimationCurve curve;
    float time;
    float expected;
};

// Expected values come from the Hermite basis by hand: with s the fraction of the segment,
// h00 = 2s³ − 3s² + 1, h10 = s³ − 2s² + s, h01 = −2s³ + 3s², h11 = s³ − s².
const std::vector<EvaluateCase> kEvaluateCases = {
    {"no keys is zero", AnimationCurve(), 0.3f, 0.0f},
    {"no keys is zero far out", AnimationCurve(), -50.0f, 0.0f},
    {"one key everywhere", AnimationCurve({Keyframe(2, 7)}), -3.0f, 7.0f},
    {"one key at its time", AnimationCurve({Keyframe(2, 7)}), 2.0f, 7.0f},
    {"linear before the first key", AnimationCurve::Linear(0, 0, 2, 10), -1.0f, 0.0f},
    {"linear at the first key", AnimationCurve::Linear(0, 0, 2, 10), 0.0f, 0.0f},
    {"linear a quarter in", AnimationCurve::Linear(0, 0, 2, 10), 0.5f, 2.5f},
    {"linear half way", AnimationCurve::Linear(0, 0, 2, 10), 1.0f, 5.0f},
    {"linear at the last key", AnimationCurve::Linear(0, 0, 2, 10), 2.0f, 10.0f},
    {"linear after the last key", AnimationCurve::Linear(0, 0, 2, 10), 9.0f, 10.0f},
    {"linear falling", AnimationCurve::Linear(1, 4, 3, -2), 2.5f, -0.5f},
    {"ease-in-out a quarter in: h01(0.25)", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
    {"ease-in-out half way", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
    {"ease-in-out three quarters in", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.75f, 0.84375f},
    {"ease-in-out scaled span", AnimationCurve::EaseInOut(2, 10, 6, 30), 3.0f, 10.0f + 20.0f * 0.15625f},
    {"out tangent alone: 2 h10(0.5)", AnimationCurve({Keyframe(0, 0, 0, 2), Keyframe(1, 0)}), 0.5f, 0.25f},
    {"in tangent alone: 2 h11(0.5)", AnimationCurve({Keyframe(0, 0), Keyframe(1, 0, 2, 0)}), 0.5f, -0.25f},
    {"tangents are per time unit: span 2 doubles their pull",
     AnimationCurve({Keyframe(0, 0, 0, 1), Keyframe(2, 0)}), 1.0f, 0.25f},
    {"all four terms at s = 0.25",
     AnimationCurve({Keyframe(0, 1, 0, 2), Keyframe(1, 3, -1, 0)}), 0.25f,
     0.84375f * 1 + 0.140625f * 2 + 0.15625f * 3 + (-0.046875f) * -1},
    {"middle key of three is hit exactly",
     AnimationCurve({Keyframe(0, 1, 5, 5), Keyframe(1, 3, -4, 7), Keyframe(3, -2, 1, 1)}), 1.0f, 3.0f},
    {"last key of three is hit exactly",
     AnimationCurve({Keyframe(0, 1, 5, 5), Keyframe(1, 3, -4, 7), Keyframe(3, -2, 1, 1)}), 3.0f, -2.0f},
    {"second segment of three uses its own keys",
     AnimationCurve({Keyframe(0, 1), Keyframe(1, 3), Keyframe(3, -2)}), 2.0f, 0.5f},
    {"keys given out of order are sorted",
     AnimationCurve({Keyframe(2, 10, 5, 0), Keyframe(0, 0, 0, 5)}), 1.0f, 5.0f},
    {"step holds the earlier value", AnimationCurve({Keyframe(0, 1, 0, kStep), Keyframe(1, 5)}), 0.99f, 1.0f},
    {"step reaches the next key at its time", AnimationCurve({Keyframe(0, 1, 0, kStep), Keyframe(1, 5)}), 1.0f,
     5.0f},
    {"loop after the end",
     Wrapped(AnimationCurve::Linear(0, 0, 1, 1), CurveWrapMode::Clamp, CurveWrapMode::Loop), 2.25f, 0.25f},
    {"loop before the start",
     Wrapped(AnimationCurve::Linear(0, 0, 1, 1), CurveWrapMode::Loop, CurveWrapMode::Clamp), -0.25f, 0.75f},
    {"ping-pong comes back",
     Wrapped(AnimationCurve::Linear(0, 0, 1, 1), CurveWrapMode::Clamp, CurveWrapMode::PingPong), 1.25f, 0.75f},
    {"ping-pong goes forward again",
     Wrapped(AnimationCurve::Linear(0, 0, 1, 1), CurveWrapMode::Clamp, CurveWrapMode::PingPong), 2.25f, 0.25f},
    {"wrap modes apply only on their own side",
     Wrapped(AnimationCurve::Linear(0, 0, 1, 1), CurveWrapMode::Clamp, CurveWrapMode::Loop), -0.25f, 0.0f},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EvaluateCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const EvaluateCase& c, std::ostream* out) { *out << c.name; }

// Has no state of its own: it binds the parameter type, and the TEST_P body and the instantiation
// below meet through its name.
class CurveEvaluation : public ::testing::TestWithParam<EvaluateCase> {};

// Test names from the case names: letters and digits, the rest as '_'.
std::string CaseName(size_t index, const char* name) {
    // The index in front keeps names unique even when two texts become equal after the
    // replacement, as GoogleTest requires. Row 11, "ease-in-out a quarter in: h01(0.25)", becomes
    // "11_ease_in_out_a_quarter_in__h01_0_25_".
    std::string text = std::to_string(index) + "_" + name;
    for (char& ch : text) {
        // The cast is needed because isalnum is undefined for negative values other than EOF,
        // which a non-ASCII byte would give where char is signed.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return text;
}

}  // namespace

TEST_P(CurveEvaluation, GivesTheHermiteValue) {
    const EvaluateCase& c = GetParam();
    // The tolerance is absolute. The largest expected value in the table is 13.125, where
    // neighbouring floats lie about 1e-6 apart, so 1e-5 allows some rounding and still catches a
    // wrong basis term.
    EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, CurveEvaluation, ::testing::ValuesIn(kEvaluateCases),
                         [](const ::testing::TestParamInfo<EvaluateCase>& info) {
                             // The index is the row's position in the table, so inserting a row
                             // renames the tests of all rows after it. Add rows at the end if a
                             // test filter relies on the names.
                             return CaseName(info.index, info.param.name);
                         });

TEST(AnimationCurve, EaseInOutIsFlatAtBothEndsAndRisesInBetween) {
    const AnimationCurve curve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    // Near the ends the slope goes to zero: the first and last 1 % move far less than 1 %.
    EXPECT_LT(curve.Evaluate(0.01f), 0.001f);
    // By hand, h01(0.01) = 3 · 0.0001 − 2 · 0.000001 = 0.000298, and by symmetry h01(0.99) =
    // 0.999702, so both bounds are met with room to spare.
    EXPECT_GT(curve.Evaluate(0.99f), 0.999f);
    float previous = curve.Evaluate(0.0f);
    // Each time is computed from the integer, so no error builds up and the last step lands on
    // exactly 1. The smallest rise, at either end, is about 0.0003, far above float rounding, so a
    // strict comparison holds.
    for (int i = 1; i <= 100; ++i) {
        const float value = curve.Evaluate(i / 100.0f);
        EXPECT_GT(value, previous) << "at " << i / 100.0f;
        previous = value;
    }
}

TEST(AnimationCurve, KeysStayInTimeOrderWhileEdited) {
    AnimationCurve curve;
    EXPECT_EQ(curve.AddKey(1.0f, 10.0f), 0);
    // The result is the index where the key landed. Time 0 sorts before time 1, so the new key
    // takes index 0 and the one added first moves to index 1.
    EXPECT_EQ(curve.AddKey(0.0f, 0.0f), 0);
    EXPECT_EQ(curve.AddKey(2.0f, 20.0f), 2);
    EXPECT_EQ(curve.AddKey(1.0f, 99.0f), -1) << "a second key at the same time is refused";
    ASSERT_EQ(curve.Length(), 3);
    // Still 10 and not 99: the refused key must not overwrite the value already at that time.
    EXPECT_EQ(curve[1].value, 10.0f);

    // Moving can change the index. Times 0, 1, 2 become 1, 2, 3, so the key that was at index 0 is
    // now at index 2, and that new index is returned.
    EXPECT_EQ(curve.MoveKey(0, Keyframe(3.0f, 30.0f)), 2);
    EXPECT_EQ(curve[0].time, 1.0f);
    EXPECT_EQ(curve[2].time, 3.0f);
    // Key 0 is at time 1 by now, and time 2 belongs to key 1. After the refusal key 0 must still
    // be at time 1, which the checks after the removals confirm.
    EXPECT_EQ(curve.MoveKey(0, Keyframe(2.0f, 0.0f)), -1) << "moving onto another key's time is refused";
    // With three keys, index 5 is out of range. It gives the same -1 as a time collision, so a
    // caller can't tell the two apart by the result.
    EXPECT_EQ(curve.MoveKey(5, Keyframe(9.0f, 0.0f)), -1);

    // Takes out the key at time 2 and leaves times 1 and 3.
    curve.RemoveKey(1);
    // An index past the end must be ignored, so the length stays at two.
    curve.RemoveKey(7);
    ASSERT_EQ(curve.Length(), 2);
    EXPECT_EQ(curve[0].time, 1.0f);
    EXPECT_EQ(curve[1].time, 3.0f);
    // Time 0 now lies before the first key, at time 1, so the curve gives that key's value, 10.
    // Edits must show in the next evaluation.
    EXPECT_EQ(curve.Evaluate(0.0f), 10.0f);
}

// --- Authored form -------------------------------------------------------------------------------

namespace {

struct CurveHolder {
    // Flat at 5, so a default left in place is easy to see: every row of kJsonCases has at least
    // one sample whose expected value isn't 5.
    AnimationCurve turnCurve = AnimationCurve::Linear(0, 5, 1, 5);
    // The name given here is both the JSON key and the start of the path in messages, such as
    // "turnCurve.keys[0]".
    void Reflect(Engine::FieldVisitor& v) { v("turnCurve", turnCurve); }
};

// Reads {"turnCurve": <text>} into a holder; returns the number of errors.
int ReadHolder(const std::string& curveJson, CurveHolder& holder) {
    Engine::ReadContext context;
    // Only a label for messages; no such file is opened, since the JSON comes from the string
    // below.
    context.file = "Settings/Test.json";
    // The text is pasted in as it stands, so it must be a complete JSON value by itself. A string
    // needs its own quotes, as in R"("fast")".
    const Engine::Json j = Engine::Json::parse("{\"turnCurve\": " + curveJson + "}");
    Engine::FieldCodec<CurveHolder>::Read(j, holder, context);
    return context.errorCount;
}

struct JsonCase {
    const char* name;
    const char* json;
    std::vector<std::pair<float, float>> samples;  // time → value
};

// Four-number keys hold time, value, in tangent and out tangent, the order of Keyframe's
// arguments. In the object row the missing tangents count as 0, so at 0.5 only the out tangent
// acts: 2 · 0.125 = 0.25.
const std::vector<JsonCase> kJsonCases = {
    {"four-number keys", R"({"keys": [[0, 0, 0, 0], [1, 1, 0, 0]]})", {{0.25f, 0.15625f}, {1.0f, 1.0f}}},
    {"object keys", R"({"keys": [{"time": 0, "value": 0, "outTangent": 2}, {"time": 1, "value": 0}]})",
     {{0.5f, 0.25f}}},
    {"bare list", R"([[0, 2, 0, 0], [4, 6, 0, 0]])", {{2.0f, 4.0f}, {-1.0f, 2.0f}}},
    {"two keys without tangents make a line", R"([[0, 0], [2, 10]])", {{0.5f, 2.5f}, {1.5f, 7.5f}}},
    {"keys without tangents run smoothly through the middle one", R"([[0, 0], [1, 1], [2, 0]])",
     // The middle key gets the slope (0 − 0) / 2 = 0; the first gets its segment's slope 1.
     {{1.0f, 1.0f}, {0.5f, 0.125f * 1 + 0.5f}}},
    {"step tangent as text", R"({"keys": [[0, 1, 0, "Infinity"], [1, 5, 0, 0]]})", {{0.5f, 1.0f}, {1.0f, 5.0f}}},
    {"wrap modes by name", R"({"keys": [[0, 0, 1, 1], [1, 1, 1, 1]], "postWrapMode": "PingPong"})",
     {{1.25f, 0.75f}}},
    {"unsorted keys", R"([[1, 1, 1, 1], [0, 0, 1, 1]])", {{0.5f, 0.5f}}},
    {"empty list clears the curve", R"({"keys": []})", {{0.5f, 0.0f}}},
};

void PrintTo(const JsonCase& c, std::ostream* out) { *out << c.name; }

class CurveJson : public ::testing::TestWithParam<JsonCase> {};

}  // namespace

TEST_P(CurveJson, ReadsTheAuthoredForm) {
    const JsonCase& c = GetParam();
    TestSupport::LogCapture log;
    CurveHolder holder;
    // A plain EXPECT, so the samples are still compared after a failed read and show what the
    // curve ended up as.
    EXPECT_EQ(ReadHolder(c.json, holder), 0) << c.name;
    for (const auto& [time, value] : c.samples) {
        EXPECT_NEAR(holder.turnCurve.Evaluate(time), value, 1e-5f) << c.name << " at " << time;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CurveJson, ::testing::ValuesIn(kJsonCases),
                         [](const ::testing::TestParamInfo<JsonCase>& info) {
                             return CaseName(info.index, info.param.name);
                         });

TEST(AnimationCurveJson, BadDataIsReportedWithItsPlaceAndLeavesTheDefault) {
    struct BadCase {
        const char* json;
        const char* inMessage;
    };
    const std::vector<BadCase> cases = {
        {R"("fast")", "expected a curve"},
        {R"({"keys": 3})", "turnCurve.keys: expected a list of keys"},
        {R"({"keys": [[0, 1, 2]]})", "turnCurve.keys[0]: a key is [time, value]"},
        {R"({"keys": [[0, 0], [1, "x"]]})", "turnCurve.keys[1]: key value: expected a number, got string"},
        {R"({"keys": [{"value": 1}]})", "key without \"time\""},
        {R"({"keys": [{"time": 0, "speed": 1}]})", "unknown key field \"speed\""},
        {R"({"keys": [[0, 0], [0, 1]]})", "two keys at time 0"},
        {R"({"keys": [[0, 0], [1, 1]], "postWrapMode": "Sometimes"})", "unknown member \"Sometimes\""},
        {R"({"keys": [[0, 0], [1, 1]], "wrap": "Loop"})", "turnCurve.wrap: unknown field"},
    };
    for (const BadCase& c : cases) {
        // Capture and holder are new for each case, so the first error belongs to this case and
        // the default is untouched before the read.
        TestSupport::LogCapture log;
        CurveHolder holder;
        // At least one, since a bad curve may be reported more than once; only the first message
        // is compared below.
        EXPECT_GE(ReadHolder(c.json, holder), 1) << c.json;
        const std::vector<std::string> errors = log.Errors();
        // Must be an ASSERT: front() on an empty vector is undefined.
        ASSERT_FALSE(errors.empty()) << c.json;
        EXPECT_NE(errors.front().find("Settings/Test.json"), std::string::npos) << errors.front();
        EXPECT_NE(errors.front().find(c.inMessage), std::string::npos) << errors.front();
        // Nothing of a half-good curve may stay. In the "x" case the first key is sound, and in
        // the "wrap" case all the keys are, yet the whole default must remain.
        EXPECT_EQ(holder.turnCurve, AnimationCurve::Linear(0, 5, 1, 5)) << "a bad curve keeps the default: " << c.json;
    }
}

TEST(AnimationCurveJson, WrittenCurveReadsBackEqual) {
    // The numbers written out here are exact in binary, so the comparison at the end can be exact.
    // The step tangent has to survive too; the reader accepts it as the text "Infinity".
    AnimationCurve curve({Keyframe(0, 1, 0, kStep), Keyframe(0.5f, 2, -3, 4), Keyframe(2, -1, 0.25f, 0)});
    // Two different modes, neither of them Clamp, so a mode that is lost or swapped with the other
    // would show.
    curve.preWrapMode = CurveWrapMode::Loop;
    curve.postWrapMode = CurveWrapMode::PingPong;
    Engine::WriteContext writeContext;
    const Engine::Json written = Engine::FieldCodec<AnimationCurve>::Write(curve, writeContext);

    AnimationCurve read;
    Engine::ReadContext readContext;
    // Goes through text and not just the Json tree, so anything dump() can't express would be
    // caught here.
    Engine::FieldCodec<AnimationCurve>::Read(Engine::Json::parse(written.dump()), read, readContext);
    EXPECT_EQ(readContext.errorCount, 0) << written.dump();
    EXPECT_EQ(read, curve) << written.dump();
}
