#pragma once
// A marker that authored scenes may carry (where the log was looked at while editing); it does
// nothing at run time.

#include "engine/scene/Component.h"

class LoggerEditorComponent : public Engine::Component {};
