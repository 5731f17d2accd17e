/*
 * Switches a level's booster offers on or off and passes its fields to a visitor under their
 * stored names.
 */
#include "data/LevelSettings.h"

namespace StorageData {

void LevelSettings::SetEnableBooster(BoosterType booster, bool val) {
    // Runs on after a match because a type may be offered more than once; without a match nothing
    // changes and no offer is added.
    for (BoosterParams& offer : boosterSettings) {
        if (offer.boosterType == booster) offer.enableInGame = val;
    }
}

// The quoted names are keys, so spellings such as "ovverideAMD" must stay in step with the data
// already stored.
void LevelSettings::Reflect(Engine::FieldVisitor& v) {
    v("LevelName", LevelName);
    v("disableForGame", disableForGame);
    v("type", type);
    v("maxDistance", maxDistance);
    v("probabilitySpawningNeededCar", probabilitySpawningNeededCar);
    v("spawningBotsForwad", spawningBotsForwad);
    v("mergeSettings", mergeSettings);
    v("spawnCarByEveryMeters", spawnCarByEveryMeters);
    v("spawnBoostersEveryMeters", spawnBoostersEveryMeters);
    v("boosterSettings", boosterSettings);
    v("nextPoliceAppearanceTime", nextPoliceAppearanceTime);
    v("completeByTime", completeByTime);
    v("eventToken", eventToken);
    v("environmentSound", environmentSound);
    v("ovverideAMD", ovverideAMD);
    v("AMD", AMD);
    v("musicSound", musicSound);
    v("ovverideMusic", ovverideMusic);
    v("musik", musik);
}

}  // namespace StorageData
