#pragma once
// Unix-time stamps, calendar-day tests, ordinal numbers and "about once a second" frame tests.
// Every stamp of the present time adds DeltaTime, an offset callers may set (server time
// correction); UtcNow and the date conversions do not.

#include <cstdint>
#include <functional>
#include <string>

#include "utils/DateTime.h"

namespace Utils {

/// Unit of a stamp: whole seconds or milliseconds.
enum class TimeType : int32_t { s = 0, ms = 1 };

/// Static time helpers. Main thread only.
class TimeUtils {
public:
    /// 1970-01-01 00:00:00 UTC.
    static constexpr DateTime Epoch{DateTime::UnixEpochTicks, DateTimeKind::Utc};
    /// Seconds added to every stamp of the present time (0 until a caller sets it).
    static inline int DeltaTime = 0;

    /// The current UTC time, without DeltaTime.
    static DateTime UtcNow();
    /// The current local time.
    static DateTime GetNow();

    /// Seconds from Epoch to date (converted to UTC), rounded to the nearest second (halves to
    /// even), + DeltaTime. Values beyond 32 bits saturate at the int range.
    static int GetTimestamp(const DateTime& date);
    /// Seconds or milliseconds from Epoch to now, rounded, + the offset. Present-day millisecond
    /// stamps don't fit 32 bits and saturate; GetTimestampDouble serves them.
    static int GetTimestamp(TimeType type);
    /// The same without rounding.
    static double GetTimestampDouble(TimeType type);
    /// (now in the unit + the offset) − timestamp.
    static float GetDelta(double timestamp, TimeType type);

    /// Epoch + timestamp seconds on the UTC clock and on the local clock.
    static DateTime GetDateTimeUTC(double timestamp);
    static DateTime GetDateTimeLocal(double timestamp);

    /// time without its hours, minutes and seconds; the sub-second part stays.
    static DateTime ClearTime(const DateTime& time);

    /// Same year and day of the year, both read in UTC (or both in local time).
    static bool IsSameDayUTC(const DateTime& a, const DateTime& b);
    static bool IsSameDayUTC(int timestamp, const DateTime& b);
    static bool IsSameDayLocal(const DateTime& a, const DateTime& b);
    static bool IsSameDayLocal(int timestamp, const DateTime& b);

    /// "1st", "2nd", "3rd", "4th", "11th", "12th", "13th", "21st", "101st", "113th".
    static std::string OrdinalNumber(int num);

    /// True on frames whose number is a multiple of the target frame rate (about once a second);
    /// false while the target rate is below 1.
    static bool FrameCount60();
    /// True on frames whose number is a multiple of half the target frame rate; false while that is below 1.
    static bool FrameCount30();

    /// Seam for the clock: returns the current UTC time. nullptr restores the system clock.
    static void SetClock(std::function<DateTime()> clock);
    /// Seam for the frame loop: current frame number and the application's target frame rate.
    /// Until one is set, the frame number is 0 and the target rate 60.
    static void SetFrameSource(std::function<int64_t()> frameCount, std::function<int()> targetFrameRate);
};

}  // namespace Utils
