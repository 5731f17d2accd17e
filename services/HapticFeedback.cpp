/*
 * Turns a feedback kind into a rumble request: the kind selects a strength and a length, and both
 * go to the engine's haptics back end together with the kind's text name.
 */
#include "services/HapticFeedback.h"

#include <string>

#include "engine/platform/Haptics.h"

namespace {

// Strength (0..1) and length (seconds) of each kind on a rumble motor.
struct Pattern {
    float intensity;
    float seconds;
};

Pattern PatternOf(HapticTypes kind) {
    switch (kind) {
        case HapticTypes::Selection: return {0.2f, 0.02f};
        case HapticTypes::LightImpact: return {0.3f, 0.04f};
        case HapticTypes::MediumImpact: return {0.6f, 0.06f};
        case HapticTypes::HeavyImpact: return {1.0f, 0.1f};
        case HapticTypes::Success: return {0.5f, 0.12f};
        case HapticTypes::Warning: return {0.7f, 0.15f};
        case HapticTypes::Failure: return {0.9f, 0.2f};
        case HapticTypes::None: break;
    }
    // Reached for None and for a value outside the enum; zero strength and zero length make the
    // result silent.
    return {0.0f, 0.0f};
}

}  // namespace

HapticFeedback& HapticFeedback::Instance() {
    static HapticFeedback instance;
    return instance;
}

void HapticFeedback::Trigger(HapticTypes kind) {
    // Returns before the lookup, so None sends no request at all, not even a silent one.
    if (kind == HapticTypes::None) return;
    const Pattern pattern = PatternOf(kind);
    Engine::Haptics::Play({std::string(Engine::EnumToString(kind)), pattern.intensity, pattern.seconds});
}
