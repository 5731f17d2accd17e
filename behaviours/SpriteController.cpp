#include "behaviours/SpriteController.h"

#include "engine/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(SpriteController);
