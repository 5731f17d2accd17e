#include "ui/MiniSettingsMenu.h"

#include "engine/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(MiniSettingsMenu);
