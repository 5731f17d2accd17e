#pragma once
// Shared by the fuzz harnesses: quiet logging (a harness runs millions of inputs) and the input
// as text.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/platform/Log.h"

namespace FuzzSupport {

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// Keeps the platform log off stderr and drops its lines; errors are expected, crashes are not.
inline void QuietLog() {
    Engine::Log::SetStderrEnabled(false);
    Engine::Log::SetMinimumSeverity(Engine::LogSeverity::Error);
}

/// Stops the run with a message when a property that must hold does not (the input is saved).
[[noreturn]] void Fail(std::string_view what);

}  // namespace FuzzSupport
