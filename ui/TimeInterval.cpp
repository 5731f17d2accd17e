#include "ui/TimeInterval.h"

#include <cmath>
#include <cstdio>

namespace {
std::string TwoDigits(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}
}  // namespace

void TimeInterval::UpdateValues(float seconds) {
    const int whole = static_cast<int>(std::trunc(seconds));
    hour = whole / 3600;
    sec = whole % 60;
    min = whole / 60 - hour * 60;
    // In double: 5.25 f − 5 is exactly 0.25, and 0.1-type fractions don't lose a millisecond.
    millisec = static_cast<int>(std::trunc((static_cast<double>(seconds) - whole) * 1000.0 + 1e-4));
}

std::string TimeInterval::ToString(VisualType visualType, bool viewHourceIfZero, bool seconds, bool showMin,
                                   bool milliSeconds) {
    if (visualType == VisualType::Letters) {
        afterHourString = "h ";
        afterMinString = "m ";
        afterSecString = "s";
    }
    // Without seconds the minutes end the text: no separator after them (the stored one stays).
    const std::string minuteSeparator = visualType == VisualType::DoubleDots && !seconds ? std::string() : afterMinString;
    std::string text;
    if (viewHourceIfZero || hour > 0) text += TwoDigits(hour) + afterHourString;
    if (showMin) text += TwoDigits(min) + minuteSeparator;
    if (seconds) text += TwoDigits(sec) + afterSecString;
    if (milliSeconds) text += ":" + TwoDigits(millisec);
    return text;
}
