#pragma once
// The seam between haptic requests and a device: a controller's rumble, or a recorder when there
// is none. A back end only plays requests; it must not block.

#include <string>

namespace Engine {

/// One haptic request: the feedback kind's name, its strength 0..1 and its length in seconds.
struct HapticRequest {
    std::string kind;
    float intensity = 0.0f;
    float seconds = 0.0f;
};

class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    virtual void Play(const HapticRequest& request) = 0;
};

}  // namespace Engine
