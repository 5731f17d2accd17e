#pragma once
// Reports to the publisher's analytics: game start, level start, complete, fail and restart, and
// the player level. Each becomes one line of the engine's analytics log; arguments that a report
// does not carry are absent. Never blocks or fails the game.

#include <cstdint>

class PublisherAnalytics {
public:
    static void GameStart();
    /// Level number and attempt number, no score.
    static void LevelStart(int32_t level, int32_t attempt);
    /// Level number, attempt number and a score; no reward.
    static void LevelComplete(int32_t level, int32_t attempt, int32_t score);
    static void LevelFail(int32_t level, int32_t attempt);
    static void LevelRestart(int32_t level, int32_t attempt);
    static void PlayerLevel(int32_t level);
};
