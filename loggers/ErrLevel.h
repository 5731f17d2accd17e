#pragma once
// Level of an in-memory history entry; the values are bit flags so a set of levels fits in one byte.

#include <cstdint>

namespace Core::Loggers {

/// History level (InternalLogger::ErrLevel). Combine with | to form a set such as VerbosityLevels.
enum class ErrLevel : uint8_t { Log = 1, Warning = 2, Error = 4, Exception = 8 };

constexpr ErrLevel operator|(ErrLevel a, ErrLevel b) {
    return static_cast<ErrLevel>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr ErrLevel operator&(ErrLevel a, ErrLevel b) {
    return static_cast<ErrLevel>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}

}  // namespace Core::Loggers
