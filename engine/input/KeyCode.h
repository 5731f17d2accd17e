#pragma once
// Keyboard keys by name. Values follow the common engine numbering (ASCII for printable keys), so a
// back end maps its own key codes onto them once.

#include <cstdint>
#include <optional>
#include <string_view>

namespace Engine {

enum class KeyCode : int32_t {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Delete = 127,
    UpArrow = 273, DownArrow, RightArrow, LeftArrow,
    Insert = 277, Home, End, PageUp, PageDown,
    F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    RightShift = 303, LeftShift, RightControl, LeftControl, RightAlt, LeftAlt,
};

/// Keys are numbered below this bound; the input state keeps one bit per number.
inline constexpr int KEY_CODE_LIMIT = 512;

/// Name of a key as scripts and error lines write it ("Space", "A", "Alpha1", "LeftArrow"), or ""
/// for a value that names no key.
std::string_view KeyCodeName(KeyCode key);

/// Key of a name (exact, case-sensitive, as KeyCodeName writes it); nothing when unknown.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

}  // namespace Engine
