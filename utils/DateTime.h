#pragma once
// A calendar instant in ticks of 100 ns since 0001-01-01 00:00, read in UTC or in the device's
// local time zone (the TZ environment variable, or the system's zone).

#include <cstdint>

#include "utils/TimeSpan.h"

namespace Utils {

/// Which clock a DateTime's ticks are read on. Unspecified converts like Local to UTC and like
/// UTC to local.
enum class DateTimeKind { Unspecified, Utc, Local };

/// Date and time of day; years 1 to 9999.
class DateTime {
public:
    /// Ticks of 1970-01-01 00:00:00.
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

    constexpr DateTime() = default;
    constexpr DateTime(int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {}
    /// The given calendar date and time of day.
    DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind);

    constexpr int64_t Ticks() const { return ticks_; }
    constexpr DateTimeKind Kind() const { return kind_; }

    int Year() const;
    int Month() const;
    int Day() const;
    /// 1 for 1 January.
    int DayOfYear() const;
    constexpr int Hour() const { return static_cast<int>(TimeOfDay() / TimeSpan::TicksPerHour); }
    constexpr int Minute() const { return static_cast<int>(TimeOfDay() / TimeSpan::TicksPerMinute % 60); }
    constexpr int Second() const { return static_cast<int>(TimeOfDay() / TimeSpan::TicksPerSecond % 60); }
    constexpr int Millisecond() const { return static_cast<int>(TimeOfDay() / TimeSpan::TicksPerMillisecond % 1000); }

    /// The same instant on the UTC clock; a Utc value is returned unchanged.
    DateTime ToUniversalTime() const;
    /// The same instant on the local clock; a Local value is returned unchanged.
    DateTime ToLocalTime() const;

    /// The current time on the UTC and on the local clock (the system clock).
    static DateTime UtcNow();
    static DateTime Now();

    friend constexpr DateTime operator+(DateTime a, TimeSpan b) { return DateTime(a.ticks_ + b.ticks, a.kind_); }
    friend constexpr DateTime operator-(DateTime a, TimeSpan b) { return DateTime(a.ticks_ - b.ticks, a.kind_); }
    /// Difference of the ticks (the kinds are not converted).
    friend constexpr TimeSpan operator-(DateTime a, DateTime b) { return TimeSpan{a.ticks_ - b.ticks_}; }
    /// Ticks and kind equal.
    friend constexpr bool operator==(const DateTime&, const DateTime&) = default;

private:
    constexpr int64_t TimeOfDay() const {
        const int64_t rest = ticks_ % TimeSpan::TicksPerDay;
        return rest < 0 ? rest + TimeSpan::TicksPerDay : rest;
    }

    int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace Utils
