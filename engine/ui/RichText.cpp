/*
 * Turns tagged UTF-8 text into a flat list of characters, line breaks and sprites, and fills
 * numeric placeholders in format strings. Parse walks the text once, resolving nested colours as
 * it goes, so each character or sprite carries its own colour and needs no tag context later.
 * Plain goes back from elements to UTF-8 without the colours. Tags and placeholders that aren't
 * understood are kept as ordinary text rather than dropped. The functions share no state, and the
 * variants that fill a caller's object let its storage be reused.
 */
#include "engine/ui/RichText.h"

#include <cctype>
#include <cstdio>
#include <vector>

namespace Engine::RichText {

namespace {

// Decodes one UTF-8 sequence at text[i]; advances i.
uint32_t DecodeUtf8(std::string_view text, size_t& i) {
    // Going through uint8_t matters: plain char may be signed, and bytes from 0x80 up would then
    // compare as negative. The caller must pass i below text.size().
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t first = byte(i);
    int length = 1;
    uint32_t code = first;
    // The lead byte gives the length and the top bits of the code. For E2 82 AC it leaves 2, and
    // the loop below adds six bits per byte: 2, then 0x82, then 0x20AC.
    if (first >= 0xF0 && first < 0xF8) { length = 4; code = first & 0x07u; }
    else if (first >= 0xE0) { length = 3; code = first & 0x0Fu; }
    else if (first >= 0xC0) { length = 2; code = first & 0x1Fu; }
    else if (first >= 0x80) { ++i; return 0xFFFD; }
    if (length > 1) {
        // A sequence cut off by the end of the text consumes just its first byte and yields the
        // replacement character, so nothing is read past the end.
        if (i + static_cast<size_t>(length) > text.size()) { ++i; return 0xFFFD; }
        for (int k = 1; k < length; ++k) {
            const uint8_t next = byte(i + static_cast<size_t>(k));
            // Only the lead byte is skipped here, so a valid character standing right after a
            // broken sequence is still decoded.
            if ((next & 0xC0u) != 0x80u) { ++i; return 0xFFFD; }
            code = (code << 6) | (next & 0x3Fu);
        }
    }
    i += static_cast<size_t>(length);
    return code;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string_view Unquote(std::string_view s) {
    s = Trim(s);
    // The size check stops a lone quote character from counting as both opening and closing quote.
    // Spaces inside the quotes are kept, as trimming happens before they are removed.
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) s = s.substr(1, s.size() - 2);
    return s;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        // Only s is lowered, so the prefix must be passed in lower case.
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<Color> ParseColor(std::string_view text) {
    text = Unquote(text);
    if (!text.empty() && text[0] == '#') {
        const std::string_view hex = text.substr(1);
        // Allowing just 6 or 8 digits also guarantees that the pairwise loop below never reads
        // past the end.
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        // Alpha starts at 255, so six digits give an opaque colour: #FF8000 becomes 255, 128, 0,
        // 255, or about (1, 0.502, 0, 1).
        uint8_t bytes[4] = {0, 0, 0, 255};
        for (size_t i = 0; i < hex.size(); i += 2) {
            int value = 0;
            for (size_t k = 0; k < 2; ++k) {
                const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(hex[i + k])));
                int digit = -1;
                if (c >= '0' && c <= '9') digit = c - '0';
                else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
                if (digit < 0) return std::nullopt;
                value = value * 16 + digit;
            }
            bytes[i / 2] = static_cast<uint8_t>(value);
        }
        return Color(bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, bytes[3] / 255.0f);
    }
    struct Named {
        const char* name;
        Color color;
    };
    static constexpr Named names[] = {{"red", {1, 0, 0, 1}},         {"green", {0, 0.5f, 0, 1}},
                                      {"blue", {0, 0, 1, 1}},        {"white", {1, 1, 1, 1}},
                                      {"black", {0, 0, 0, 1}},       {"yellow", {1, 1, 0, 1}},
                                      {"orange", {1, 0.5f, 0, 1}},   {"purple", {0.63f, 0.13f, 0.94f, 1}},
                                      {"grey", {0.5f, 0.5f, 0.5f, 1}}};
    for (const Named& n : names) {
        // Names must match exactly, in lower case, unlike the hex digits above.
        if (text == n.name) return n.color;
    }
    return std::nullopt;
}

std::vector<RichTextElement> Parse(std::string_view text) {
    std::vector<RichTextElement> out;
    Parse(text, out);
    return out;
}

void Parse(std::string_view text, std::vector<RichTextElement>& out) {
    // Clearing keeps the vector's capacity, so parsing again into the same vector can reuse it.
    // The text must not point into a sprite name held by out, since those strings are destroyed
    // here.
    out.clear();
    std::vector<Color> colours;  // colour stack; </color> pops one
    // Colour for the next element: the innermost open one, or none when no colour tag is open.
    // With red opened, then blue opened and closed, the text after it is red again.
    auto current = [&]() -> std::optional<Color> {
        if (colours.empty()) return std::nullopt;
        return colours.back();
    };
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            out.push_back({RichTextElement::Kind::LineBreak, '\n', std::nullopt, {}});
            ++i;
            continue;
        }
        if (c == '<') {
            const size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                const std::string_view tag = Trim(text.substr(i + 1, close - i - 1));
                // Stays false for an unknown tag, an unreadable colour or a sprite without a name.
                // The opening bracket is then emitted as a character below and scanning resumes
                // right behind it, so the whole tag shows up as text.
                bool handled = false;
                if (StartsWithNoCase(tag, "color=")) {
                    if (auto colour = ParseColor(tag.substr(6))) {
                        colours.push_back(*colour);
                        handled = true;
                    }
                } else if (StartsWithNoCase(tag, "/color")) {
                    // A closing tag with no open colour is swallowed without effect.
                    if (!colours.empty()) colours.pop_back();
                    handled = true;
                } else if (StartsWithNoCase(tag, "br")) {
                    out.push_back({RichTextElement::Kind::LineBreak, '\n', std::nullopt, {}});
                    handled = true;
                } else if (StartsWithNoCase(tag, "sprite")) {
                    const size_t at = tag.find("name=");
                    if (at != std::string_view::npos) {
                        std::string_view name = tag.substr(at + 5);
                        // The name ends at its closing quote, or at the next space when unquoted.
                        if (!name.empty() && (name[0] == '"' || name[0] == '\'')) {
                            const size_t end = name.find(name[0], 1);
                            // If the closing quote is missing, the rest of the tag is taken as the
                            // name.
                            name = end == std::string_view::npos ? name.substr(1) : name.substr(1, end - 1);
                        } else {
                            // With no space found, the length is npos and substr returns
                            // everything up to the end of the tag.
                            name = name.substr(0, name.find(' '));
                        }
                        if (!name.empty()) {
                            out.push_back({RichTextElement::Kind::Sprite, 0, current(), std::string(name)});
                            handled = true;
                        }
                    }
                }
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Reached by ordinary characters and by brackets that didn't form a known tag. DecodeUtf8
        // moves i forward by at least one byte even on bad input, which guarantees that the loop
        // ends.
        const uint32_t code = DecodeUtf8(text, i);
        out.push_back({RichTextElement::Kind::Character, code, current(), {}});
    }
}

std::string Plain(const std::vector<RichTextElement>& elements) {
    std::string out;
    for (const RichTextElement& e : elements) {
        switch (e.kind) {
            case RichTextElement::Kind::LineBreak: out += '\n'; break;
            // A sprite has no character of its own, so its name stands in brackets: coin becomes
            // [coin].
            case RichTextElement::Kind::Sprite: out += "[" + e.sprite + "]"; break;
            case RichTextElement::Kind::Character: {
                const uint32_t c = e.codepoint;
                // The reverse of DecodeUtf8: the size of the code picks one to four bytes, each
                // trailing one holding six bits. 0x20AC takes the three-byte branch and gives E2
                // 82 AC.
                if (c < 0x80) {
                    out += static_cast<char>(c);
                } else if (c < 0x800) {
                    out += static_cast<char>(0xC0 | (c >> 6));
                    out += static_cast<char>(0x80 | (c & 0x3F));
                } else if (c < 0x10000) {
                    out += static_cast<char>(0xE0 | (c >> 12));
                    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                    out += static_cast<char>(0x80 | (c & 0x3F));
                } else {
                    out += static_cast<char>(0xF0 | (c >> 18));
                    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                    out += static_cast<char>(0x80 | (c & 0x3F));
                }
                break;
            }
        }
    }
    return out;
}

std::string Format(std::string_view format, std::initializer_list<double> args) {
    std::string out;
    // The extra 8 characters leave some room for numbers longer than their placeholders; the
    // string can still grow beyond that.
    out.reserve(format.size() + 8);
    FormatInto(out, format, args);
    return out;
}

void FormatInto(std::string& out, std::string_view format, std::initializer_list<double> args) {
    const double* values = args.begin();
    const size_t count = args.size();
    // The format must not view out's own storage, because that is emptied here and overwritten
    // while format is still being read.
    out.clear();
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        // Doubled braces are tested before placeholders, so {{0}} comes out as the literal {0}
        // instead of argument 0.
        if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') { out += '{'; i += 2; continue; }
        if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') { out += '}'; i += 2; continue; }
        if (c == '{') {
            const size_t close = format.find('}', i);
            if (close != std::string_view::npos) {
                const std::string_view inside = format.substr(i + 1, close - i - 1);
                const size_t colon = inside.find(':');
                // Without a colon the length is npos, which makes the whole inside the index.
                const std::string_view indexText = inside.substr(0, colon);
                size_t index = 0;
                bool okIndex = !indexText.empty();
                for (char d : indexText) {
                    if (d < '0' || d > '9') { okIndex = false; break; }
                    index = index * 10 + static_cast<size_t>(d - '0');
                }
                // -1 means that no number of decimals was asked for, which selects the general
                // form below.
                int decimals = -1;
                bool okFormat = true;
                if (colon != std::string_view::npos) {
                    std::string_view numberFormat = inside.substr(colon + 1);
                    if (!numberFormat.empty() && (numberFormat[0] == 'F' || numberFormat[0] == 'f' || numberFormat[0] == 'N' || numberFormat[0] == 'n')) {
                        numberFormat.remove_prefix(1);
                        // A bare F or N means two decimals; F3 goes on to the digit loop below and
                        // gives three.
                        if (numberFormat.empty()) decimals = 2;
                    }
                    if (numberFormat.size() >= 2 && numberFormat[0] == '0' && numberFormat[1] == '.') {
                        // "0.0" style: decimals = number of zeros after the point.
                        decimals = static_cast<int>(numberFormat.size() - 2);
                        for (char z : numberFormat.substr(2)) okFormat = okFormat && z == '0';
                    } else if (!numberFormat.empty()) {
                        decimals = 0;
                        for (char d : numberFormat) {
                            if (d < '0' || d > '9') { okFormat = false; break; }
                            decimals = decimals * 10 + (d - '0');
                        }
                        // More than 15 decimals rejects the placeholder, which then stays in the
                        // text as written.
                        okFormat = okFormat && decimals <= 15;
                    }
                }
                // An index without an argument also fails here: {5} with one argument falls
                // through and is copied character by character.
                if (okIndex && okFormat && index < count) {
                    char buffer[64];
                    // With no decimals given, whole values print without a point, 3.0 as 3, while
                    // 2.5 stays 2.5. In each case snprintf cuts the text to the buffer, at most 63
                    // characters.
                    if (decimals >= 0) {
                        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, values[index]);
                    } else if (values[index] == static_cast<double>(static_cast<int64_t>(values[index]))) {
                        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(values[index]));
                    } else {
                        // Arguments are usually floats: seven digits show them without float noise.
                        std::snprintf(buffer, sizeof buffer, "%.7g", values[index]);
                    }
                    out += buffer;
                    i = close + 1;
                    continue;
                }
            }
        }
        out += c;
        ++i;
    }
}

}  // namespace Engine::RichText
