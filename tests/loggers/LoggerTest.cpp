/*
 * Follows Debug's static calls through to the platform log: the switch and the mute list decide
 * whether a call goes on, then its message is turned into text, prefixed with the channel and
 * written at the call's severity. A table lists the plain, channel and format variants, and each
 * runs once with the logger on and once with it off. The other tests cover what such a table can't
 * show: assertions, muting, lazy formatting, malformed formats, nulls, culture, nested logging and
 * the drawing hooks. They share the LogCapture fixture, whose lines member holds what was written.
 */
#include <functional>
#include <ostream>

#include "LogCapture.h"
#include "loggers/CoreLoggerChannels.h"
#include "loggers/Debug.h"

using Core::Loggers::CoreLoggerChannels;
using Core::Loggers::Debug;
using Core::Loggers::InternalLogger;
using Engine::LogSeverity;

namespace {

// Counts how often it is turned into text, to show that dropped calls format nothing.
struct CountingMessage {
    // Mutable because ToString is const and is called on a const message, yet still has to count.
    mutable int conversions = 0;
    std::string ToString() const {
        ++conversions;
        return "counted";
    }
};

// Stands for any type that offers ToString(); the logger uses that text both for an object and for
// a format argument.
struct Point {
    int x = 0;
    int y = 0;
    std::string ToString() const { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }
};

// The call is stored as a function so that it runs inside the test, once SetUp has installed the
// sink, and not while the static table is being built.
struct LoggerCase {
    const char* name;
    std::function<void()> call;
    CapturedLine expected;
};

// Shown as the case's name in test listings, not as raw bytes.
void PrintTo(const LoggerCase& c, std::ostream* out) { *out << c.name; }

// The format strings follow .NET composite formatting. "{0:00}:{1:000}" pads 7 to 07 and 007,
// "{0,4}|" right-aligns 12 in four columns, and in "{{{0}}}" the doubled braces become literal
// ones around the argument, giving {x}. A bool prints as True.
const LoggerCase LOGGER_CASES[] = {
    {"Log", [] { Debug::Log("plain"); }, {LogSeverity::Info, "plain"}},
    {"LogWarning", [] { Debug::LogWarning("careful"); }, {LogSeverity::Warning, "careful"}},
    {"LogError", [] { Debug::LogError(std::string("broken")); }, {LogSeverity::Error, "broken"}},
    {"LogCh", [] { Debug::LogCh("CORE", "started"); }, {LogSeverity::Info, "[CORE] started"}},
    {"LogWarningCh", [] { Debug::LogWarningCh("SOUND", 42); }, {LogSeverity::Warning, "[SOUND] 42"}},
    {"LogErrorCh", [] { Debug::LogErrorCh("POOL", Point{1, 2}); }, {LogSeverity::Error, "[POOL] (1, 2)"}},
    {"LogFormat", [] { Debug::LogFormat("{0} of {1}", 3, "five"); }, {LogSeverity::Info, "3 of five"}},
    {"LogWarningFormat", [] { Debug::LogWarningFormat("{0:00}:{1:000}", 7, 7); }, {LogSeverity::Warning, "07:007"}},
    {"LogErrorFormat", [] { Debug::LogErrorFormat("{0:F2}", 2.5); }, {LogSeverity::Error, "2.50"}},
    {"LogFormatCh", [] { Debug::LogFormatCh("UI", "{0}", true); }, {LogSeverity::Info, "[UI] True"}},
    {"LogWarningFormatCh", [] { Debug::LogWarningFormatCh("UI", "{0,4}|", 12); }, {LogSeverity::Warning, "[UI]   12|"}},
    {"LogErrorFormatCh", [] { Debug::LogErrorFormatCh("UI", "{{{0}}}", 'x'); }, {LogSeverity::Error, "[UI] {x}"}},
};

// LogCapture already derives from Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class LoggerCallTest : public LogCapture, public ::testing::WithParamInterface<LoggerCase> {};

TEST_P(LoggerCallTest, WritesOneLineWithTheSeverityOfTheCall) {
    GetParam().call();
    // Comparing the whole list also catches a call that writes twice.
    EXPECT_EQ(lines, std::vector<CapturedLine>{GetParam().expected});
}

TEST_P(LoggerCallTest, DisabledLoggerDropsTheCall) {
    InternalLogger::SetLoggerEnabled(false);
    EXPECT_FALSE(Debug::IsLoggerEnabled());
    GetParam().call();
    EXPECT_TRUE(lines.empty());
}

// GoogleTest needs unique case names made of letters, digits and underscores, so the name field of
// a new entry must follow that rule.
INSTANTIATE_TEST_SUITE_P(AllVariants, LoggerCallTest, ::testing::ValuesIn(LOGGER_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

using LoggerTest = LogCapture;

TEST_F(LoggerTest, AssertionsWriteAtErrorSeverityEvenWhenDisabledOrMuted) {
    InternalLogger::SetLoggerEnabled(false);
    InternalLogger::MuteChannels().push_back("CORE");
    Debug::Assert(true);
    Debug::Assert(true, "not shown");
    Debug::Assert(false);
    Debug::Assert(false, "speed must be positive");
    // A null pointer given as the message is written as "Null", whereas Assert(false) without a
    // message writes the default text.
    const char* missing = nullptr;
    Debug::Assert(false, missing);
    EXPECT_EQ(lines, (std::vector<CapturedLine>{{LogSeverity::Error, "Assertion failed"},
                                                 {LogSeverity::Error, "speed must be positive"},
                                                 {LogSeverity::Error, "Null"}}));
}

TEST_F(LoggerTest, MutedChannelIsDroppedExactlyWhileItIsMuted) {
    // The mute list holds plain text, so muting through the constant also silences calls that
    // spell the channel as "SOUND".
    InternalLogger::MuteChannels().push_back(CoreLoggerChannels::SoundApi);
    Debug::LogCh("SOUND", "hidden");
    Debug::LogErrorCh("SOUND", "hidden");
    Debug::LogWarningFormatCh("SOUND", "{0}", "hidden");
    Debug::Log("no channel is never muted");
    Debug::LogCh("sound", "the match is case-sensitive");
    Debug::LogCh("SOUNDS", "and exact");
    InternalLogger::MuteChannels().clear();
    Debug::LogCh("SOUND", "back");
    EXPECT_EQ(lines, (std::vector<CapturedLine>{{LogSeverity::Info, "no channel is never muted"},
                                                 {LogSeverity::Info, "[sound] the match is case-sensitive"},
                                                 {LogSeverity::Info, "[SOUNDS] and exact"},
                                                 {LogSeverity::Info, "[SOUND] back"}}));
}

// The filters must run before formatting: a muted or disabled call then costs no string building.
// The last call, with the logger back on, shows that the counter does work.
TEST_F(LoggerTest, DroppedCallsNeverTurnTheirMessageIntoText) {
    const CountingMessage message;
    InternalLogger::MuteChannels().push_back("AUDIO");
    Debug::LogCh("AUDIO", message);
    Debug::LogFormatCh("AUDIO", "{0}", message);
    InternalLogger::SetLoggerEnabled(false);
    Debug::Log(message);
    Debug::LogErrorFormat("{0}", message);
    EXPECT_EQ(message.conversions, 0);
    InternalLogger::SetLoggerEnabled(true);
    Debug::LogFormat("{0}", message);
    EXPECT_EQ(message.conversions, 1);
    EXPECT_EQ(lines, (std::vector<CapturedLine>{{LogSeverity::Info, "counted"}}));
}

TEST_F(LoggerTest, MalformedFormatWritesTheFailureInsteadOfRaising) {
    const std::string badFormat = "Input string was not in a correct format.";
    const std::string badIndex =
        "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.";
    struct Case {
        std::function<void()> call;
        std::string expected;
    };
    // The failure text replaces the message, but the channel prefix stays. A format is parsed even
    // with no arguments, so a stray brace fails too. With one argument the only valid index is 0,
    // so {1} is out of range, and D formats integers only, so 1.5 is refused.
    const Case cases[] = {
        {[] { Debug::LogFormat("value {0", 1); }, badFormat},
        {[] { Debug::LogFormat("value {x}", 1); }, badFormat},
        {[] { Debug::LogFormat("stray } brace"); }, badFormat},
        {[] { Debug::LogErrorFormat("{1}", 1); }, badIndex},
        {[] { Debug::LogWarningFormatCh("UI", "{0:D2}", 1.5); }, "[UI] Format specifier was invalid."},
    };
    for (const Case& c : cases) {
        // The captured lines are shared by the cases, so they are cleared to count one line for
        // each.
        lines.clear();
        EXPECT_NO_THROW(c.call());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, c.expected);
    }
}

TEST_F(LoggerTest, EmptyChannelAndMissingMessages) {
    // A null message is written as "Null" whether it is a null string, a bare nullptr or a null
    // object pointer. Only a null format argument gives empty text.
    const Point* noPoint = nullptr;
    const char* noText = nullptr;
    Debug::LogCh("", "no brackets");
    Debug::LogFormatCh("", "{0}", "no brackets either");
    Debug::Log(noText);
    Debug::LogWarning(nullptr);
    Debug::LogErrorCh("CORE", noPoint);
    Debug::LogFormat("[{0}]", noText);  // a null argument writes nothing, as in any composite format
    EXPECT_EQ(lines, (std::vector<CapturedLine>{{LogSeverity::Info, "no brackets"},
                                                 {LogSeverity::Info, "no brackets either"},
                                                 {LogSeverity::Info, "Null"},
                                                 {LogSeverity::Warning, "Null"},
                                                 {LogSeverity::Error, "[CORE] Null"},
                                                 {LogSeverity::Info, "[]"}}));
}

TEST_F(LoggerTest, FormatArgumentsUseTheCurrentCulture) {
    // 12345.678 is rounded to two decimals by N2 and then written with the swapped separators as
    // 12.345,68. Messages logged without a format follow the culture too. The fixture's TearDown
    // restores the default.
    Utils::NumberCulture german;
    german.decimalSeparator = ",";
    german.groupSeparator = ".";
    Utils::NumberCulture::SetCurrent(german);
    Debug::LogFormat("{0:N2} / {1}", 12345.678, 0.5f);
    Debug::Log(1.25);
    EXPECT_EQ(lines, (std::vector<CapturedLine>{{LogSeverity::Info, "12.345,68 / 0,5"}, {LogSeverity::Info, "1,25"}}));
}

TEST_F(LoggerTest, LineLoggedFromASinkDoesNotOverwriteTheLineBeingWritten) {
    bool nested = false;
    std::string seenAfterNestedCall;
    const int id = Engine::Log::AddSink([&](Engine::LogSeverity, std::string_view line) {
        // The nested line comes back to this same sink, so without the flag it would log again
        // without end.
        if (nested) return;
        nested = true;
        Debug::LogCh("INNER", "from a sink");
        // The outer line this sink was handed must still read the same.
        seenAfterNestedCall = std::string(line);
    });
    Debug::LogCh("OUTER", "first");
    Engine::Log::RemoveSink(id);
    EXPECT_EQ(seenAfterNestedCall, "[OUTER] first");
    // The fixture's sink was added first and records the outer line before this sink logs the
    // inner one, hence the order.
    EXPECT_EQ(lines, (std::vector<CapturedLine>{{LogSeverity::Info, "[OUTER] first"},
                                                 {LogSeverity::Info, "[INNER] from a sink"}}));
}

TEST_F(LoggerTest, DebugDrawingAndBreaksReachTheirSeams) {
    struct Drawn {
        Engine::Vector3 start, end;
        float duration;
        bool depthTest;
    };
    std::vector<Drawn> drawn;
    int pauses = 0;
    // The handlers are static and capture locals of this test by reference, so they must be
    // cleared before it returns.
    Core::Loggers::DebugLogHandler::SetLineDrawer(
        [&drawn](const Engine::Vector3& s, const Engine::Vector3& e, const Engine::Color&, float d, bool depth) {
            drawn.push_back({s, e, d, depth});
        });
    Core::Loggers::DebugLogHandler::SetPauseRequest([&pauses] { ++pauses; });
    // DrawRay takes a direction and passes on start + direction as the end: (1, 0, 0) + (0, 2, 0)
    // = (1, 2, 0). DrawLine takes the end point as it is.
    Debug::DrawRay({1, 0, 0}, {0, 2, 0}, Engine::Color::Red());
    Debug::DrawLine({0, 0, 0}, {0, 0, 5}, Engine::Color::Green(), 1.5f, false);
    Debug::Break();
    Debug::DebugBreak();  // no debugger attached: nothing happens
    // Clearing comes before the first ASSERT, which would leave the test early on failure and keep
    // the dangling captures installed.
    Core::Loggers::DebugLogHandler::SetLineDrawer(nullptr);
    Core::Loggers::DebugLogHandler::SetPauseRequest(nullptr);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].end, Engine::Vector3(1, 2, 0));
    EXPECT_EQ(drawn[1].end, Engine::Vector3(0, 0, 5));
    EXPECT_FLOAT_EQ(drawn[1].duration, 1.5f);
    EXPECT_FALSE(drawn[1].depthTest);
    // Only Break asks for a pause; DebugBreak doesn't go through this handler.
    EXPECT_EQ(pauses, 1);
    EXPECT_TRUE(lines.empty());
}

}  // namespace
