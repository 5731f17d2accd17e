#pragma once
// What a finished run hands to its result window: the first payload object of "WinLevel" and
// "LoseLevel" (and of any container's own popUpShowEventName), carried as a record
// (GameEventArg::Record). Every field is zero, empty or false when made.

#include <cstdint>
#include <string>

#include "engine/reflection/Reflection.h"

struct LevelResultDataContainer {
    /// Level caption.
    std::string levelName;
    /// Event the HUD manager raises to show this result (UiManager::ShowResultScreen).
    std::string popUpShowEventName;
    /// Coins of the run.
    int32_t collectedCoins = 0;
    /// Bonus part of collectedCoins.
    int32_t perfectGameCoins = 0;
    /// Secondary collectable count.
    int32_t collectedFruits = 0;
    /// The run was won.
    bool isWin = false;
    /// The next level is available.
    bool isOpenNextLevel = false;
    /// Target count shown on the panel.
    int32_t targetItemsCount = 0;
    // Carried, not displayed.
    int32_t collectedStars = 0;
    int32_t targetStarsCount = 0;
    int32_t coinsByCollectedUnits = 0;
    /// A bonus level was unlocked.
    bool newBonusLevelOpen = false;

    /// A won run with `coins`: isWin and isOpenNextLevel set, shown by "WinLevel".
    static LevelResultDataContainer Won(int32_t coins);
    /// A lost run with `coins`, shown by "LoseLevel".
    static LevelResultDataContainer Lost(int32_t coins);

    /// The fields by name (run traces and tools read them).
    void Reflect(Engine::FieldVisitor& v) {
        v("levelName", levelName);
        v("collectedCoins", collectedCoins);
        v("isWin", isWin);
        v("isOpenNextLevel", isOpenNextLevel);
    }
};
