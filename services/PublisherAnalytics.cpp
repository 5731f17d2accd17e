/*
 * Builds the argument object for each publisher event and passes it with the event name to the
 * engine's analytics log. Level events share one helper for their common arguments, and each call
 * makes a fresh object, so no state carries over between reports.
 */
#include "services/PublisherAnalytics.h"

#include "engine/platform/AnalyticsLog.h"

namespace {

// The ordered JSON type keeps insertion order, so level is written before attempt.
nlohmann::ordered_json LevelAndAttempt(int32_t level, int32_t attempt) {
    nlohmann::ordered_json arguments;
    arguments["level"] = level;
    arguments["attempt"] = attempt;
    return arguments;
}

}  // namespace

void PublisherAnalytics::GameStart() { Engine::AnalyticsLog::Report("GameStart"); }

void PublisherAnalytics::LevelStart(int32_t level, int32_t attempt) {
    Engine::AnalyticsLog::Report("LevelStart", LevelAndAttempt(level, attempt));
}

void PublisherAnalytics::LevelComplete(int32_t level, int32_t attempt, int32_t score) {
    nlohmann::ordered_json arguments = LevelAndAttempt(level, attempt);
    // Added last, so the order is level, attempt, score.
    arguments["score"] = score;
    Engine::AnalyticsLog::Report("LevelComplete", arguments);
}

void PublisherAnalytics::LevelFail(int32_t level, int32_t attempt) {
    Engine::AnalyticsLog::Report("LevelFail", LevelAndAttempt(level, attempt));
}

void PublisherAnalytics::LevelRestart(int32_t level, int32_t attempt) {
    Engine::AnalyticsLog::Report("LevelRestart", LevelAndAttempt(level, attempt));
}

void PublisherAnalytics::PlayerLevel(int32_t level) {
    // Built without the helper, because this report must not carry an attempt.
    nlohmann::ordered_json arguments;
    arguments["level"] = level;
    Engine::AnalyticsLog::Report("PlayerLevel", arguments);
}
