/*
 * Converts between tick counts and calendar dates with std::chrono, and between the UTC and local
 * clocks with the C time functions. The date getters go through CivilDate, which shifts the day
 * count to the 1970 epoch that sys_days uses. The zone conversions look up the zone in whole Unix
 * seconds and keep the sub-second ticks.
 */
#include "utils/DateTime.h"

#include <chrono>
#include <ctime>

namespace Utils {
namespace {

using namespace std::chrono;

// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t UNIX_EPOCH_DAYS = DateTime::UnixEpochTicks / TimeSpan::TicksPerDay;

// Division in C++ truncates towards zero, which would round negative counts up, so a remainder
// with differing signs steps one lower. One tick before 1970 thus falls in second -1, not second
// 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

year_month_day CivilDate(int64_t ticks) {
    const int64_t days = FloorDiv(ticks, TimeSpan::TicksPerDay) - UNIX_EPOCH_DAYS;
    return year_month_day(sys_days(std::chrono::days(days)));
}

// Seconds east of UTC of the local zone at a UTC instant.
int64_t LocalOffsetAtUtc(int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    // A time the C library cannot break down gets offset 0, so local time then equals UTC.
    if (localtime_r(&t, &local) == nullptr) return 0;
    return local.tm_gmtoff;
}

}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind) : kind_(kind) {
    // A day past the month's end rolls over: 30 February 2023 becomes 2 March.
    const sys_days date = sys_days(std::chrono::year(year) / std::chrono::month(static_cast<unsigned>(month)) /
                                   std::chrono::day(static_cast<unsigned>(day)));
    const int64_t days = date.time_since_epoch().count() + UNIX_EPOCH_DAYS;
    ticks_ = days * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
             second * TimeSpan::TicksPerSecond;
}

int DateTime::Year() const { return static_cast<int>(CivilDate(ticks_).year()); }
int DateTime::Month() const { return static_cast<int>(static_cast<unsigned>(CivilDate(ticks_).month())); }
int DateTime::Day() const { return static_cast<int>(static_cast<unsigned>(CivilDate(ticks_).day())); }

int DateTime::DayOfYear() const {
    const year_month_day date = CivilDate(ticks_);
    const sys_days first = sys_days(date.year() / January / 1);
    // The added 1 makes the count start at one: 1 February is 31 days after 1 January and gives
    // 32.
    return static_cast<int>((sys_days(date) - first).count()) + 1;
}

DateTime DateTime::ToUniversalTime() const {
    if (kind_ == DateTimeKind::Utc) return *this;
    // Local wall-clock time → UTC through mktime, which knows the zone's daylight-saving rules.
    const int64_t wholeSeconds = FloorDiv(ticks_ - UnixEpochTicks, TimeSpan::TicksPerSecond);
    const int64_t fraction = (ticks_ - UnixEpochTicks) - wholeSeconds * TimeSpan::TicksPerSecond;
    const std::time_t wall = static_cast<std::time_t>(wholeSeconds);
    std::tm parts{};
    // gmtime_r only splits the wall-clock count into fields, without a zone shift; mktime then
    // reads those fields as local time.
    gmtime_r(&wall, &parts);
    // gmtime_r has set this flag to 0, which mktime would take as standard time; -1 makes it work
    // out daylight saving itself.
    parts.tm_isdst = -1;
    const std::time_t utc = std::mktime(&parts);
    return DateTime(UnixEpochTicks + static_cast<int64_t>(utc) * TimeSpan::TicksPerSecond + fraction, DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
    if (kind_ == DateTimeKind::Local) return *this;
    const int64_t unixSeconds = FloorDiv(ticks_ - UnixEpochTicks, TimeSpan::TicksPerSecond);
    // With an offset of 7200 seconds, 22:30 UTC becomes 00:30 on the next day.
    return DateTime(ticks_ + LocalOffsetAtUtc(unixSeconds) * TimeSpan::TicksPerSecond, DateTimeKind::Local);
}

DateTime DateTime::UtcNow() {
    const auto since = duration_cast<duration<int64_t, std::ratio<1, 10'000'000>>>(system_clock::now().time_since_epoch());
    return DateTime(UnixEpochTicks + since.count(), DateTimeKind::Utc);
}

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

}  // namespace Utils
