#include "loggers/AppLogItem.h"

namespace Core::Loggers {
namespace {

constexpr size_t SHOWN_CHARACTERS = 50;

// Byte length of the first `count` characters of UTF-8 text; never splits a character.
size_t PrefixLength(const std::string& text, size_t count) {
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80) {
            if (characters == count) return i;
            ++characters;
        }
    }
    return text.size();
}

}  // namespace

std::string AppLogItem::ToString() const {
    std::string text = LevelStr;
    text += '[';
    text += Channel;
    text += "] ";
    text.append(Message, 0, PrefixLength(Message, SHOWN_CHARACTERS));
    return text;
}

}  // namespace Core::Loggers
