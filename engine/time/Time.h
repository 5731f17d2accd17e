#pragma once
// The current world's clock, for game code (see TimeState for the meaning of each value).

#include <cstdint>

#include "engine/scene/World.h"

namespace Engine::Time {

inline TimeState& State() { return World::Current()->Time(); }

/// Scaled seconds since start.
inline float GameTime() { return static_cast<float>(State().time); }
inline float UnscaledTime() { return static_cast<float>(State().unscaledTime); }
/// Scaled length of this frame; the step length inside FixedUpdate.
inline float DeltaTime() { return State().deltaTime; }
inline float UnscaledDeltaTime() { return State().unscaledDeltaTime; }
inline float FixedDeltaTime() { return State().fixedDeltaTime; }
inline float TimeScale() { return State().timeScale; }
/// 0 freezes physics steps, timed waits and tweens; 1 is real time.
inline void SetTimeScale(float scale) { State().timeScale = scale < 0.0f ? 0.0f : scale; }
inline int64_t FrameCount() { return State().frameCount; }

}  // namespace Engine::Time
