#pragma once
// The game-analytics service: initialised once at boot.

class GameAnalytics {
public:
    /// Records the initialisation in the analytics log.
    static void Initialize();
};
