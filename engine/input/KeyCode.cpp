/*
 * Translates between key codes and key names by scanning one shared table. The first lookup in
 * either direction builds it, and later lookups only read it, so a listed key's name leads back to
 * the same key.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

namespace {

struct KeyName {
    KeyCode key;
    std::string name;
};

// Built once: letters, digits and function keys are generated, the rest listed.
const std::vector<KeyName>& KeyNames() {
    static const std::vector<KeyName> names = [] {
        std::vector<KeyName> list = {
            {KeyCode::Backspace, "Backspace"},   {KeyCode::Tab, "Tab"},
            {KeyCode::Return, "Return"},         {KeyCode::Escape, "Escape"},
            {KeyCode::Space, "Space"},           {KeyCode::Delete, "Delete"},
            {KeyCode::UpArrow, "UpArrow"},       {KeyCode::DownArrow, "DownArrow"},
            {KeyCode::RightArrow, "RightArrow"}, {KeyCode::LeftArrow, "LeftArrow"},
            {KeyCode::Insert, "Insert"},         {KeyCode::Home, "Home"},
            {KeyCode::End, "End"},               {KeyCode::PageUp, "PageUp"},
            {KeyCode::PageDown, "PageDown"},     {KeyCode::RightShift, "RightShift"},
            {KeyCode::LeftShift, "LeftShift"},   {KeyCode::RightControl, "RightControl"},
            {KeyCode::LeftControl, "LeftControl"}, {KeyCode::RightAlt, "RightAlt"},
            {KeyCode::LeftAlt, "LeftAlt"},
        };
        // The loops rely on the enumerators being contiguous. With i = 3, 97 + 3 gives KeyCode::D,
        // paired with "D": the name is upper case although the code is lower-case ASCII.
        for (int i = 0; i < 26; ++i) {
            list.push_back({static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i), std::string(1, char('A' + i))});
        }
        for (int i = 0; i < 10; ++i) {
            list.push_back({static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + i), "Alpha" + std::to_string(i)});
        }
        // Function key names count from 1, so i = 0 gives "F1" and i = 11 gives code 293, "F12".
        for (int i = 0; i < 12; ++i) {
            list.push_back({static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + i), "F" + std::to_string(i + 1)});
        }
        return list;
    }();
    return names;
}

}  // namespace

// The view points into the static table, so callers need not copy it. KeyCode::None is not listed
// and gives an empty view.
std::string_view KeyCodeName(KeyCode key) {
    for (const KeyName& entry : KeyNames()) {
        if (entry.key == key) return entry.name;
    }
    return {};
}

// No entry has an empty name, so an empty string finds nothing.
std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    for (const KeyName& entry : KeyNames()) {
        if (entry.name == name) return entry.key;
    }
    return std::nullopt;
}

}  // namespace Engine
