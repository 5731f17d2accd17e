/*
 * Registers MiniSettingsMenu as a component; its behaviour comes from MiniMenu.
 */
#include "ui/MiniSettingsMenu.h"

#include "engine/scene/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(MiniSettingsMenu);
