#pragma once
// A clock value split into hours, minutes, seconds and milliseconds, written as "00:01:15" or
// "01m 15s" with the chosen separators.

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/reflection/Reflection.h"

struct TimeInterval {
    enum class VisualType : int32_t { DoubleDots = 0, Letters = 1 };

    int32_t hour = 0;
    int32_t min = 0;
    int32_t sec = 0;
    int32_t millisec = 0;
    std::string afterHourString = ":";
    std::string afterMinString = ":";
    std::string afterSecString;

    TimeInterval() = default;
    explicit TimeInterval(float seconds) { UpdateValues(seconds); }

    /// Splits `seconds` (truncated parts; milliseconds from the fraction).
    void UpdateValues(float seconds);
    /// Hours (when viewHourceIfZero or non-zero), minutes (showMin), seconds (seconds) and
    /// ":" + milliseconds (milliSeconds), each two digits at least. Letters stores "h ", "m ", "s"
    /// as the separators.
    std::string ToString(VisualType visualType, bool viewHourceIfZero, bool seconds, bool showMin, bool milliSeconds);
    std::string ToString() { return ToString(VisualType::DoubleDots, true, true, true, false); }
};

template <>
struct Engine::EnumNames<TimeInterval::VisualType> {
    static constexpr std::array<std::pair<TimeInterval::VisualType, const char*>, 2> values{
        {{TimeInterval::VisualType::DoubleDots, "DoubleDots"}, {TimeInterval::VisualType::Letters, "Letters"}}};
};
