#include "services/GameAnalytics.h"

#include "engine/AnalyticsLog.h"

void GameAnalytics::Initialize() { Engine::AnalyticsLog::Report("GameAnalyticsInitialize"); }
