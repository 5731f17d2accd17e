#pragma once
// The kit's small helpers: colour tags for rich text, clock texts, the Unix time and a
// process-wide memory of named integers shared by components that use the same name.

#include <string>
#include <string_view>

#include "engine/math/Math.h"

namespace VarnelUtilities {

/// Static kit helpers. Main thread only.
class Utils {
public:
    /// "#RRGGBBAA": each channel clamped to 0..1, times 255, rounded half to even, two upper-case
    /// hex digits. A NaN channel counts as 0. Opaque red → "#FF0000FF".
    static std::string ColorToHex(const Engine::Color& color);
    /// "<color=#RRGGBBAA>" + str. No closing tag: the colour holds to the end of the rich text or
    /// the next colour tag.
    static std::string PaintString(const Engine::Color& color, std::string_view str);
    /// "hh:mm:ss" of val seconds: whole hours, whole minutes of the hour, whole seconds of the
    /// minute (3725.9 → "01:02:05").
    static std::string GenerateTimeString(float val);
    /// Whole seconds since 1970-01-01 00:00:00 UTC, fraction dropped, without any time offset.
    static int GetUnixTime();
    /// The integer stored under a name; 0 when none is.
    static int GetIntMem(std::string_view nameGlobalVariable);
    /// Whether an integer was ever stored under a name (GetIntMem reads 0 for names never stored).
    static bool HasIntMem(std::string_view nameGlobalVariable);
    /// Stores an integer under a name for the life of the process.
    static void SetIntMem(std::string_view nameGlobalVariable, int val);
};

}  // namespace VarnelUtilities
