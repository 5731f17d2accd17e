// Reports reach the analytics log as one JSON object per line; haptic requests reach the back
// end (recorded here) by kind; neither fails without a place to go.

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/platform/AnalyticsLog.h"
#include "engine/platform/Haptics.h"
#include "services/HapticFeedback.h"
#include "services/PublisherAnalytics.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// Drives the report and haptic facades, then checks what comes out at the far end: the log file is
// read back line by line, and haptic requests are read from the recorder or counted by a
// substitute back end. The log directory, the recorded list and the back end are static state
// shared by the whole process. The tests therefore set what they need first and put the directory
// and back end back to none afterwards. A line that is not a complete JSON document makes the
// parse throw, which fails the test.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST(Analytics, EachReportIsOneLineWithTimeKindAndItsArguments) {
    TestSupport::TempDir dir;
    // The test never creates "nested", so the log has to make the directory itself for the file to
    // be found below.
    Engine::AnalyticsLog::Configure(dir / "nested");
    PublisherAnalytics::GameStart();
    PublisherAnalytics::LevelStart(3, 2);
    PublisherAnalytics::LevelComplete(3, 2, 418);
    PublisherAnalytics::LevelFail(4, 1);
    PublisherAnalytics::LevelRestart(4, 1);
    PublisherAnalytics::PlayerLevel(5);
    // Reset before the assertions, because a failed ASSERT leaves the test at once and the static
    // directory would stay set for later tests.
    Engine::AnalyticsLog::Configure({});

    const auto lines = ReadLines(dir / "nested" / Engine::AnalyticsLog::FILE_NAME);
    struct Expected {
        const char* kind;
        nlohmann::json arguments;
    };
    // GameStart needs an explicit empty object: a bare {} would be a JSON null and never equal the
    // {} left after the erasures.
    const Expected expected[] = {
        {"GameStart", nlohmann::json::object()},
        {"LevelStart", {{"level", 3}, {"attempt", 2}}},
        {"LevelComplete", {{"level", 3}, {"attempt", 2}, {"score", 418}}},
        {"LevelFail", {{"level", 4}, {"attempt", 1}}},
        {"LevelRestart", {{"level", 4}, {"attempt", 1}}},
        {"PlayerLevel", {{"level", 5}}},
    };
    ASSERT_EQ(lines.size(), std::size(expected));
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(expected[i].kind);
        nlohmann::json rest = lines[i];
        // Must stop here when the field is absent: operator[] on a non-const object would insert a
        // null, and get<std::string> on that throws.
        ASSERT_TRUE(rest.contains("time"));
        EXPECT_EQ(rest["time"].get<std::string>().back(), 'Z') << "UTC";
        EXPECT_EQ(rest["kind"], expected[i].kind);
        rest.erase("time");
        rest.erase("kind");
        EXPECT_EQ(rest, expected[i].arguments) << "no absent argument is written";
    }
}

TEST(Analytics, WithoutADataDirectoryOrWithAnUnwritableOneTheGameGoesOn) {
    Engine::AnalyticsLog::Configure({});
    PublisherAnalytics::GameStart();  // dropped quietly
    TestSupport::TempDir dir;
    std::ofstream(dir / "file") << "x";
    // "file" is a regular file, so no directory can be made below it.
    Engine::AnalyticsLog::Configure(dir / "file" / "below");
    TestSupport::LogCapture capture;
    PublisherAnalytics::GameStart();
    PublisherAnalytics::LevelStart(1, 1);
    EXPECT_EQ(capture.Errors().size(), 1u) << "reported once";
    Engine::AnalyticsLog::Configure({});
}

TEST(Haptics, RequestsGoToTheBackEndByKindAndNoneRequestsNothing) {
    Engine::Haptics::ClearRecorded();
    HapticFeedback::Instance().Trigger(HapticTypes::MediumImpact);
    HapticFeedback::Instance().Trigger(HapticTypes::None);
    HapticFeedback::Instance().Trigger(HapticTypes::HeavyImpact);
    const auto& recorded = Engine::Haptics::Recorded();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].kind, "ImpactMedium");
    EXPECT_EQ(recorded[1].kind, "ImpactHeavy");
    EXPECT_GT(recorded[1].intensity, recorded[0].intensity);

    struct Counting : Engine::HapticsBackend {
        int* played;
        explicit Counting(int* p) : played(p) {}
        void Play(const Engine::HapticRequest&) override { ++*played; }
    };
    int played = 0;
    // Haptics takes ownership of the back end, so the count lives in the test and stays readable
    // after the back end is replaced.
    Engine::Haptics::SetBackend(std::make_unique<Counting>(&played));
    HapticFeedback::Instance().Trigger(HapticTypes::Success);
    // Removed before the test ends, since the back end holds a pointer to a local variable.
    Engine::Haptics::SetBackend(nullptr);
    EXPECT_EQ(played, 1);
    EXPECT_EQ(Engine::Haptics::Recorded().size(), 2u) << "a device back end gets it instead of the recorder";
}

}  // namespace
