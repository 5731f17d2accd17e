/*
 * Converts seconds to ticks; llround sends half ticks away from zero.
 */
#include "utils/TimeSpan.h"

#include <cmath>

namespace Utils {

TimeSpan TimeSpan::FromSeconds(double seconds) {
    return TimeSpan{static_cast<int64_t>(std::llround(seconds * static_cast<double>(TicksPerSecond)))};
}

}  // namespace Utils
