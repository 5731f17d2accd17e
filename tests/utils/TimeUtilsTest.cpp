/*
 * Checks TimeUtils against a clock that stands still and a zone that is the same on every machine.
 * The fixture installs both before each test and removes them afterwards, along with the frame
 * source and the static DeltaTime, since all of these outlive a single test. The tests cover
 * stamps with and without the offset, rounding, conversion between UTC and local time, day
 * comparison and the frame-rate checks. Most cases use 1719873000, which is 22:30 on 1 July in UTC
 * but already 2 July locally, so mixing up the two days fails.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>

#include "utils/TimeUtils.h"
#include "utils/Utils.h"

using Utils::DateTime;
using Utils::DateTimeKind;
using Utils::TimeSpan;
using Utils::TimeType;
using Utils::TimeUtils;

namespace {

// A fixed clock and a fixed local zone (UTC+1 with European summer time) for every test here.
class TimeUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* previous = std::getenv("TZ");
        hadZone = previous != nullptr;
        if (hadZone) oldZone = previous;
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
        // The lambda reads the member at each call, so a test can move time by assigning now. It
        // holds the fixture's address, so TearDown must remove it before the fixture is destroyed.
        TimeUtils::SetClock([this] { return now; });
    }
    void TearDown() override {
        TimeUtils::SetClock(nullptr);
        // A frame source may capture locals of the test body, which no longer exist at this point,
        // so it must not stay installed.
        TimeUtils::SetFrameSource(nullptr, nullptr);
        TimeUtils::DeltaTime = 0;
        if (hadZone) {
            setenv("TZ", oldZone.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

    static DateTime Utc(int y, int mo, int d, int h, int mi, int s) { return DateTime(y, mo, d, h, mi, s, DateTimeKind::Utc); }

    DateTime now = Utc(2024, 7, 1, 22, 30, 0);  // 1719873000
    bool hadZone = false;
    std::string oldZone;
};

TEST_F(TimeUtilsTest, OrdinalNumbers) {
    // 11 to 13 take th in spite of their last digit, and so do 111 and 113, while 21, 22 and 101
    // go by the last digit.
    const std::pair<int, const char*> cases[] = {{1, "1st"},    {2, "2nd"},    {3, "3rd"},    {4, "4th"},
                                                 {11, "11th"},  {12, "12th"},  {13, "13th"},  {21, "21st"},
                                                 {22, "22nd"},  {101, "101st"}, {111, "111th"}, {113, "113th"},
                                                 {0, "0th"},    {1000, "1000th"}};
    for (const auto& [num, text] : cases) EXPECT_EQ(TimeUtils::OrdinalNumber(num), text);
}

TEST_F(TimeUtilsTest, StampsOfNowAddTheOffset) {
    EXPECT_EQ(TimeUtils::GetTimestamp(TimeType::s), 1719873000);
    EXPECT_DOUBLE_EQ(TimeUtils::GetTimestampDouble(TimeType::ms), 1719873000000.0);
    // The offset is in seconds whatever the unit of the stamp: 60 adds 60000 to the millisecond
    // value.
    TimeUtils::DeltaTime = 60;
    EXPECT_EQ(TimeUtils::GetTimestamp(TimeType::s), 1719873060);
    EXPECT_DOUBLE_EQ(TimeUtils::GetTimestampDouble(TimeType::ms), 1719873060000.0);
    // The delta is the shifted now minus the given stamp, in the unit asked for: 1719873060 -
    // 1719873000 = 60 here, and 1719873060000 - 1719873059500 = 500 below.
    EXPECT_FLOAT_EQ(TimeUtils::GetDelta(1719873000.0, TimeType::s), 60.0f);
    EXPECT_FLOAT_EQ(TimeUtils::GetDelta(1719873059500.0, TimeType::ms), 500.0f);
    // A present-day millisecond stamp does not fit 32 bits; it saturates instead of wrapping.
    EXPECT_EQ(TimeUtils::GetTimestamp(TimeType::ms), std::numeric_limits<int>::max());
    // UtcNow and GetUnixTime carry no offset.
    EXPECT_EQ(TimeUtils::UtcNow(), now);
    EXPECT_EQ(VarnelUtilities::Utils::GetUnixTime(), 1719873000);
    // Comparing only the hour keeps this check independent of the 60 second offset, as 00:30 and
    // 00:31 share it.
    EXPECT_EQ(TimeUtils::GetNow().Hour(), 0);  // 00:30 in summer time
}

TEST_F(TimeUtilsTest, StampOfADateRoundsHalvesToEven) {
    const DateTime base = Utc(2024, 7, 1, 22, 30, 0);
    // Half a second lies between ...000 and ...001 and goes down to the even one; one and a half
    // lies between ...001 and ...002 and goes up. 0.6 is no tie and rounds normally.
    EXPECT_EQ(TimeUtils::GetTimestamp(base + TimeSpan::FromTicks(TimeSpan::TicksPerSecond / 2)), 1719873000);
    EXPECT_EQ(TimeUtils::GetTimestamp(base + TimeSpan::FromTicks(3 * TimeSpan::TicksPerSecond / 2)), 1719873002);
    EXPECT_EQ(TimeUtils::GetTimestamp(base + TimeSpan::FromTicks(TimeSpan::TicksPerSecond * 6 / 10)), 1719873001);
    // A local date is converted to UTC first.
    EXPECT_EQ(TimeUtils::GetTimestamp(DateTime(2024, 7, 2, 0, 30, 0, DateTimeKind::Local)), 1719873000);
    // In winter the zone is only one hour ahead, so 01:00 local is midnight UTC. With the July
    // case above, this covers both offsets.
    EXPECT_EQ(TimeUtils::GetTimestamp(DateTime(2024, 1, 1, 1, 0, 0, DateTimeKind::Local)), 1704067200);
    TimeUtils::DeltaTime = -5;
    // The offset is added to the stamp of a given date too, not just to that of now.
    EXPECT_EQ(TimeUtils::GetTimestamp(base), 1719872995);
}

TEST_F(TimeUtilsTest, DatesOfStamps) {
    // A quarter second is exact in binary, so the 250 ms below need no tolerance.
    const DateTime utc = TimeUtils::GetDateTimeUTC(1719873000.25);
    EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(utc.Year(), 2024);
    EXPECT_EQ(utc.Month(), 7);
    EXPECT_EQ(utc.Day(), 1);
    EXPECT_EQ(utc.Hour(), 22);
    EXPECT_EQ(utc.Millisecond(), 250);
    const DateTime local = TimeUtils::GetDateTimeLocal(1719873000);
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    EXPECT_EQ(local.Day(), 2);
    EXPECT_EQ(local.Hour(), 0);
    EXPECT_EQ(TimeUtils::GetDateTimeLocal(1704067200).Hour(), 1);  // winter: UTC+1
    EXPECT_EQ(local.ToUniversalTime(), TimeUtils::GetDateTimeUTC(1719873000));
}

TEST_F(TimeUtilsTest, ClearTimeKeepsTheDateAndTheSubSecondPart) {
    const DateTime time = Utc(2024, 3, 9, 17, 45, 12) + TimeSpan::FromTicks(1234567);
    const DateTime cleared = TimeUtils::ClearTime(time);
    // Since the extra ticks survive, two cleared times of one day can still differ; equality of
    // cleared times is no test for the same day.
    EXPECT_EQ(cleared, Utc(2024, 3, 9, 0, 0, 0) + TimeSpan::FromTicks(1234567));
    EXPECT_EQ(cleared.Kind(), DateTimeKind::Utc);
}

TEST_F(TimeUtilsTest, SameDayInUtcAndInLocalTime) {
    const DateTime lateUtc = Utc(2024, 7, 1, 22, 30, 0);   // 2 July locally
    const DateTime earlyUtc = Utc(2024, 7, 1, 1, 0, 0);    // 1 July locally
    EXPECT_TRUE(TimeUtils::IsSameDayUTC(lateUtc, earlyUtc));
    // Locally these are 00:30 on 2 July and 03:00 on 1 July.
    EXPECT_FALSE(TimeUtils::IsSameDayLocal(lateUtc, earlyUtc));
    EXPECT_TRUE(TimeUtils::IsSameDayLocal(lateUtc, Utc(2024, 7, 2, 12, 0, 0)));
    // Comparing the day of the year alone would call these equal, so the year has to count as
    // well.
    EXPECT_FALSE(TimeUtils::IsSameDayUTC(Utc(2023, 7, 1, 12, 0, 0), Utc(2024, 6, 30, 12, 0, 0)));  // day 182 both
    EXPECT_TRUE(TimeUtils::IsSameDayUTC(1719873000, earlyUtc));
    EXPECT_FALSE(TimeUtils::IsSameDayLocal(1719873000, earlyUtc));
    // A local date is compared by its UTC day.
    EXPECT_FALSE(TimeUtils::IsSameDayUTC(DateTime(2024, 7, 2, 0, 30, 0, DateTimeKind::Local), Utc(2024, 7, 2, 5, 0, 0)));
}

TEST_F(TimeUtilsTest, FrameTestsFollowTheTargetRate) {
    int64_t frame = 0;
    int rate = 60;
    // Both lambdas refer to the locals, so the loop and the later assignments steer what TimeUtils
    // sees.
    TimeUtils::SetFrameSource([&frame] { return frame; }, [&rate] { return rate; });
    std::vector<int64_t> every60, every30;
    for (frame = 1; frame <= 120; ++frame) {
        if (TimeUtils::FrameCount60()) every60.push_back(frame);
        if (TimeUtils::FrameCount30()) every30.push_back(frame);
    }
    EXPECT_EQ(every60, (std::vector<int64_t>{60, 120}));
    // At a rate of 60 this test fires on multiples of 30, half the rate, and FrameCount60 on
    // multiples of the full rate.
    EXPECT_EQ(every30, (std::vector<int64_t>{30, 60, 90, 120}));
    // Below the rates they are defined for, the tests are false instead of dividing by zero.
    rate = 1;
    frame = 7;
    EXPECT_TRUE(TimeUtils::FrameCount60());
    // Half of 1 is 0 in whole numbers, which leaves no divisor, whereas FrameCount60 still has 1
    // and so accepts any frame.
    EXPECT_FALSE(TimeUtils::FrameCount30());
    rate = 0;
    EXPECT_FALSE(TimeUtils::FrameCount60());
}

}  // namespace
