/*
 * Registers the faction component with the engine's component registry by type.
 */
#include "core/Fractional.h"

#include "engine/scene/ComponentRegistry.h"

using QUILLMARK::Fractional;
ENGINE_REGISTER_COMPONENT(Fractional);
