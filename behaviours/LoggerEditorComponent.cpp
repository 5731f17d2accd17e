#include "behaviours/LoggerEditorComponent.h"

#include "engine/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(LoggerEditorComponent);
