#pragma once
// The settings menu: a MiniMenu under its own name for the authored scenes.

#include "ui/MiniMenu.h"

class MiniSettingsMenu : public MiniMenu {};
