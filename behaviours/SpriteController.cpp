/*
 * Only registers the type; its behaviour is all inherited.
 */
#include "behaviours/SpriteController.h"

#include "engine/scene/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(SpriteController);
