#include "engine/render/ControllerHaptics.h"

#include <algorithm>

#include "engine/render/SdlInputBackend.h"

namespace Engine {

void ControllerHaptics::Play(const HapticRequest& request) {
    const float strength = std::clamp(request.intensity, 0.0f, 1.0f);
    // Both motors: the heavy one carries the feel on pads, the light one the buzz.
    SdlInputBackend::Rumble(strength, strength, std::max(0.0f, request.seconds));
}

}  // namespace Engine
