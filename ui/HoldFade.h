#pragma once
// Opacity of a message that is held for a while after it was shown and then fades out.

#include <algorithm>

/// 0 before anything was shown (`shownAt` < 0), 1 for `hold` seconds after `shownAt`, then
/// falling linearly to 0 over `fade` seconds (at once without a fade).
inline float HoldFadeOpacity(float shownAt, float now, float hold, float fade) {
    if (shownAt < 0.0f) return 0.0f;
    const float elapsed = now - shownAt;
    if (elapsed <= hold) return 1.0f;
    if (fade <= 0.0f) return 0.0f;
    return std::clamp(1.0f - (elapsed - hold) / fade, 0.0f, 1.0f);
}
