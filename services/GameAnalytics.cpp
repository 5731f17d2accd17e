/*
 * Forwards the one-time analytics start-up to the engine's log as an argument-free report.
 */
#include "services/GameAnalytics.h"

#include "engine/platform/AnalyticsLog.h"

void GameAnalytics::Initialize() { Engine::AnalyticsLog::Report("GameAnalyticsInitialize"); }
