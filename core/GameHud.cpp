/*
 * Keeps the one HUD pointer that the spine asks through.
 */
#include "core/GameHud.h"

namespace {
GameHud* current = nullptr;
}

GameHud* GameHud::Current() { return current; }

void GameHud::SetCurrent(GameHud* hud) { current = hud; }
