#pragma once
// Haptic requests played as rumble on a connected game controller; dropped when none is there.

#include "engine/platform/HapticsBackend.h"

namespace Engine {

class ControllerHaptics : public HapticsBackend {
public:
    void Play(const HapticRequest& request) override;
};

}  // namespace Engine
