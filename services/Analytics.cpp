/*
 * Checks the authored token once at start, stores the resulting configuration for Config() and
 * reports the start to the analytics log.
 */
#include "services/Analytics.h"

#include <algorithm>

#include "engine/platform/AnalyticsLog.h"
#include "engine/scene/ComponentRegistry.h"
#include "loggers/Debug.h"

ENGINE_REGISTER_COMPONENT(Analytics);

Analytics::AttributionConfig Analytics::config_;

void Analytics::Start() {
    // The length test is needed as well, because all_of accepts an empty string.
    const bool wellFormed = androidTokken.size() == 12 && std::all_of(androidTokken.begin(), androidTokken.end(), [](char c) {
                                return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
                            });
    if (!wellFormed) {
        Core::Loggers::Debug::LogError("Analytics on \"" + gameObject()->Name() +
                                       "\": androidTokken must be the 12-character attribution app token (lowercase "
                                       "letters and digits); attribution not started");
        return;
    }
    AttributionConfig config;
    config.appToken = androidTokken;
    // Stored only after the check, so a rejected token leaves the previous configuration in place.
    config_ = config;
    // Just these two settings go into the report; the token is left out.
    nlohmann::ordered_json arguments;
    arguments["environment"] = config.environment;
    arguments["sendInBackground"] = config.sendInBackground;
    Engine::AnalyticsLog::Report("AttributionStart", arguments);
}
