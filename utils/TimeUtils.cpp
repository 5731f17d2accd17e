/*
 * Answers stamp, calendar-day and frame questions from three replaceable callbacks kept in one
 * static state. Present-time stamps start at UtcNow, pass through NowIn for the unit, gain
 * DeltaTime scaled to that unit, and are then rounded to int or kept as floating point. Day tests
 * bring both dates to one clock before comparing. An unset callback falls back to the system
 * clock, frame 0 or rate 60, so no set-up call is required.
 */
#include "utils/TimeUtils.h"

#include <cmath>
#include <limits>

namespace Utils {
namespace {

struct Sources {
    std::function<DateTime()> clock;
    std::function<int64_t()> frameCount;
    std::function<int()> targetFrameRate;
};

// Built on the first call, so a setter may run during static initialisation elsewhere.
Sources& State() {
    static Sources sources;
    return sources;
}

// Rounds half to even and saturates at the int range.
int RoundToInt(double value) {
    const double rounded = std::nearbyint(value);
    // NaN must leave first: it fails both range tests and would reach a cast with undefined
    // behaviour.
    if (std::isnan(rounded)) return 0;
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

int SaturatingAdd(int a, int b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

double SecondsSinceEpoch(const DateTime& utc) { return (utc - TimeUtils::Epoch).TotalSeconds(); }

// DeltaTime is in seconds; 1000.0 scales it as a double, so a large offset can't overflow int.
double Offset(TimeType type) { return type == TimeType::ms ? TimeUtils::DeltaTime * 1000.0 : TimeUtils::DeltaTime; }

double NowIn(TimeType type) {
    const double seconds = SecondsSinceEpoch(TimeUtils::UtcNow());
    return type == TimeType::ms ? seconds * 1000.0 : seconds;
}

int64_t FrameNumber() { return State().frameCount ? State().frameCount() : 0; }
int TargetFrameRate() { return State().targetFrameRate ? State().targetFrameRate() : 60; }

}  // namespace

DateTime TimeUtils::UtcNow() { return State().clock ? State().clock().ToUniversalTime() : DateTime::UtcNow(); }

DateTime TimeUtils::GetNow() { return UtcNow().ToLocalTime(); }

int TimeUtils::GetTimestamp(const DateTime& date) {
    // 2.5 s past Epoch with DeltaTime 10 rounds to 2 and gives 12.
    return SaturatingAdd(RoundToInt(SecondsSinceEpoch(date.ToUniversalTime())), DeltaTime);
}

int TimeUtils::GetTimestamp(TimeType type) { return RoundToInt(NowIn(type) + Offset(type)); }

double TimeUtils::GetTimestampDouble(TimeType type) { return NowIn(type) + Offset(type); }

float TimeUtils::GetDelta(double timestamp, TimeType type) {
    // Subtracts as double and narrows last: near 1.7 billion a float steps by 128, which would
    // swallow short gaps.
    return static_cast<float>(NowIn(type) + Offset(type) - timestamp);
}

DateTime TimeUtils::GetDateTimeUTC(double timestamp) { return Epoch + TimeSpan::FromSeconds(timestamp); }

DateTime TimeUtils::GetDateTimeLocal(double timestamp) { return GetDateTimeUTC(timestamp).ToLocalTime(); }

DateTime TimeUtils::ClearTime(const DateTime& time) {
    const int64_t clock = time.Hour() * TimeSpan::TicksPerHour + time.Minute() * TimeSpan::TicksPerMinute +
                          time.Second() * TimeSpan::TicksPerSecond;
    return DateTime(time.Ticks() - clock, time.Kind());
}

bool TimeUtils::IsSameDayUTC(const DateTime& a, const DateTime& b) {
    const DateTime ua = a.ToUniversalTime();
    const DateTime ub = b.ToUniversalTime();
    // Day numbers repeat every year, so the year must match too.
    return ua.DayOfYear() == ub.DayOfYear() && ua.Year() == ub.Year();
}

bool TimeUtils::IsSameDayUTC(int timestamp, const DateTime& b) { return IsSameDayUTC(GetDateTimeUTC(timestamp), b); }

bool TimeUtils::IsSameDayLocal(const DateTime& a, const DateTime& b) {
    const DateTime la = a.ToLocalTime();
    const DateTime lb = b.ToLocalTime();
    return la.DayOfYear() == lb.DayOfYear() && la.Year() == lb.Year();
}

bool TimeUtils::IsSameDayLocal(int timestamp, const DateTime& b) {
    return IsSameDayLocal(GetDateTimeLocal(timestamp), b);
}

std::string TimeUtils::OrdinalNumber(int num) {
    std::string text = std::to_string(num);
    // The tens digit decides before the units digit: 112 gives "112th", 122 gives "122nd".
    if (num / 10 % 10 == 1) return text + "th";
    switch (num % 10) {
        case 1: return text + "st";
        case 2: return text + "nd";
        case 3: return text + "rd";
        default: return text + "th";
    }
}

bool TimeUtils::FrameCount60() {
    const int rate = TargetFrameRate();
    // The rate test short-circuits the modulo, preventing division by zero. With no frame source,
    // 0 % 60 makes this true on every call.
    return rate >= 1 && FrameNumber() % rate == 0;
}

bool TimeUtils::FrameCount30() {
    // Integer halving: rate 60 gives frames 0, 30, 60; rate 1 gives half 0, hence false.
    const int half = TargetFrameRate() / 2;
    return half >= 1 && FrameNumber() % half == 0;
}

void TimeUtils::SetClock(std::function<DateTime()> clock) { State().clock = std::move(clock); }

void TimeUtils::SetFrameSource(std::function<int64_t()> frameCount, std::function<int()> targetFrameRate) {
    State().frameCount = std::move(frameCount);
    State().targetFrameRate = std::move(targetFrameRate);
}

}  // namespace Utils
