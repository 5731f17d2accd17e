/*
 * Only registers the component type, which adds no behaviour of its own.
 */
#include "behaviours/LoggerEditorComponent.h"

#include "engine/scene/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(LoggerEditorComponent);
