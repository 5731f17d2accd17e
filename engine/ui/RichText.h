#pragma once
// Rich text as the game writes it: plain characters, "\n" or <br> line breaks,
// <color=#RRGGBBAA> / <color=#RRGGBB> / <color=name> (in effect until </color> or the next colour
// tag; no closing tag needed) and <sprite name="money"> inline images. Anything else between
// angle brackets is shown as written. Also the "{0:1}" placeholder formatting of labels.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace Engine {

struct RichTextElement {
    enum class Kind { Character, Sprite, LineBreak };
    Kind kind = Kind::Character;
    /// Unicode code point of a character.
    uint32_t codepoint = 0;
    /// Colour in effect; nothing = the label's own colour.
    std::optional<Color> color;
    /// Sprite name of a sprite element.
    std::string sprite;
};

namespace RichText {

/// Splits text into characters, sprites and line breaks. Malformed UTF-8 bytes become U+FFFD.
std::vector<RichTextElement> Parse(std::string_view text);
/// The same into `out` (emptied first), which keeps its storage: a label whose text changes every
/// frame parses without allocating.
void Parse(std::string_view text, std::vector<RichTextElement>& out);
/// The characters of parsed text, with line breaks as "\n" and sprites as "[name]"
/// (for tests and logs).
std::string Plain(const std::vector<RichTextElement>& elements);
/// Reads "#RRGGBB", "#RRGGBBAA" or a colour name (red, green, blue, white, black, yellow,
/// orange, purple, grey); nothing when it is neither.
std::optional<Color> ParseColor(std::string_view text);

/// Replaces {i} with argument i and {i:N} with argument i to N decimals ("F1" and "0.0" forms
/// are read too); "{{" and "}}" give braces. A placeholder without an argument is kept as is.
std::string Format(std::string_view format, std::initializer_list<double> args);
/// The same into `out` (replacing what it held), reusing its storage.
void FormatInto(std::string& out, std::string_view format, std::initializer_list<double> args);

}  // namespace RichText
}  // namespace Engine
