/*
 * Discards pushed messages and maps message types to fixed colour strings. The returned views
 * refer to string literals, so they stay valid for the whole run.
 */
#include "loggers/LogMessager.h"

namespace Core::Loggers {

void LogMessager::Push(std::string_view) {}

void LogMessager::Push(std::string_view, MessageType) {}

std::string_view LogMessager::GetColorSystem(MessageType type) {
    switch (type) {
        case MessageType::System: return "#0069C0";
        case MessageType::Debug: return "#153850";
        case MessageType::Game: return "#000000";
        case MessageType::Error: return "#B80054";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "";
}

std::string_view LogMessager::GetColorMessage(MessageType type) {
    switch (type) {
        case MessageType::System:
        case MessageType::Debug:
        case MessageType::Game:
        case MessageType::Error: return "#000000";
    }
    return "";
}

}  // namespace Core::Loggers
