/*
 * Enters Fractional in the engine's component registry and does nothing else.
 */
#include "kit/Fractional.h"

#include "engine/ComponentRegistry.h"

using QUILLMARK::Fractional;
ENGINE_REGISTER_COMPONENT(Fractional);
