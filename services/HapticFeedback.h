#pragma once
// The shared haptics instance: game code asks for feedback by kind; the engine's haptics back end
// plays it (a controller's rumble) or records it. Never blocks or fails the game.

#include "services/HapticTypes.h"

class HapticFeedback {
public:
    /// The shared instance.
    static HapticFeedback& Instance();
    /// Requests one feedback of `kind`; None requests nothing.
    void Trigger(HapticTypes kind);
};
