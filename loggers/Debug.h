#pragma once
// The name every subsystem reports through: Debug::LogError("...") and the rest of Logger.

#include "loggers/Logger.h"

namespace Core::Loggers {

/// Logger under the name the game's code uses; it adds nothing.
class Debug : public Logger {};

}  // namespace Core::Loggers
