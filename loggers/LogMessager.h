#pragma once
// Sink of the kit modules' life-cycle messages ("{0} initialized") and their colour scheme.
// Push records and prints nothing in this game.

#include <cstdint>
#include <string>
#include <string_view>

namespace Core::Loggers {

/// Static message sink of the kit.
class LogMessager {
public:
    /// Kind of a kit message, which picks its colour.
    enum class MessageType : int32_t { System = 0, Debug = 1, Game = 2, Error = 3 };

    /// Texts of the last system and debug messages; empty, since Push keeps nothing.
    static inline std::string systemMessage;
    static inline std::string debugMessage;

    /// Accepts a message; nothing is recorded or printed.
    static void Push(std::string_view text);
    static void Push(std::string_view text, MessageType type);

    /// "#0069C0", "#153850", "#000000", "#B80054" for System, Debug, Game, Error; "" otherwise.
    static std::string_view GetColorSystem(MessageType type);
    /// "#000000" for the four types; "" otherwise.
    static std::string_view GetColorMessage(MessageType type);
};

}  // namespace Core::Loggers
