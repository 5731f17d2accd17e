#pragma once
// Haptic feedback for game code. Requests go to the installed back end (a controller's rumble);
// without one they are recorded, so headless runs and tests can see what was asked for.
// Main thread only.

#include <memory>

#include "engine/platform/HapticsBackend.h"
#include "engine/scene/RingQueue.h"

namespace Engine {

class Haptics {
public:
    /// Most recent requests kept by the recorder.
    static constexpr size_t RECORD_LIMIT = 64;

    /// Installs a back end; nullptr returns to recording.
    static void SetBackend(std::unique_ptr<HapticsBackend> backend);
    /// Plays (or records) a request.
    static void Play(const HapticRequest& request);
    /// Requests recorded while no back end was installed, oldest first (at most RECORD_LIMIT).
    static const RingQueue<HapticRequest>& Recorded();
    static void ClearRecorded();
};

}  // namespace Engine
