/*
 * Parses JSON and turns the library's exceptions into one log line and an empty result. Syntax
 * errors carry a byte offset, which Position converts to line and column. Number overflows carry
 * none, so FindNumberToken searches the text for the number quoted in the message. ReadJsonFile
 * only adds loading the file and then takes the same path.
 */
#include "engine/storage/JsonFile.h"

#include <algorithm>

#include "engine/storage/AssetPath.h"
#include "engine/platform/Log.h"

namespace Engine {

namespace {

// "<label>:<line>:<column>: " for a 0-based byte offset into text.
std::string Position(std::string_view text, size_t offset, const std::string& label) {
    size_t line = 1;
    size_t column = 1;
    // The offset may lie at or past the end, as when input stops too early.
    const size_t stop = std::min(offset, text.size());
    for (size_t i = 0; i < stop; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return label + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
}

// Offset of the first number token equal to `token` outside strings; text.size() if none.
size_t FindNumberToken(std::string_view text, std::string_view token) {
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" doesn't end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        const bool startsNumber = c == '-' || (c >= '0' && c <= '9');
        if (!startsNumber) continue;
        // Takes the whole run of number characters, so 1e400 isn't found inside 11e400 or 1e4000.
        size_t end = i;
        while (end < text.size() && std::string_view("+-.0123456789eE").find(text[end]) != std::string_view::npos) ++end;
        if (text.substr(i, end - i) == token) return i;
        // The loop's ++i then continues right after this token.
        i = end - 1;
    }
    return text.size();
}

// nlohmann's message without its "[json.exception.parse_error.101] parse error at ...: " prefix.
std::string Reason(const char* what) {
    std::string reason = what;
    if (const size_t colon = reason.find(": "); colon != std::string::npos) return reason.substr(colon + 2);
    // Overflow messages have no ": " and lose just the bracketed part, leaving "number overflow
    // parsing '1e400'".
    if (const size_t bracket = reason.find("] "); bracket != std::string::npos) return reason.substr(bracket + 2);
    return reason;
}

}  // namespace

std::optional<nlohmann::json> ParseJson(std::string_view text, const std::string& label) {
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        // e.byte is the 1-based offset where parsing stopped.
        Log::Error(Position(text, e.byte == 0 ? 0 : e.byte - 1, label) + "malformed JSON: " + Reason(e.what()));
        return std::nullopt;
    } catch (const nlohmann::json::out_of_range& e) {
        // A number beyond a double ("number overflow parsing '1e400'"); nlohmann gives no position,
        // so the number is found again in the text.
        const std::string what = e.what();
        const size_t open = what.find('\'');
        const size_t close = what.rfind('\'');
        // The view points into what, which therefore has to be a named string that outlives it.
        const std::string_view token = open != std::string::npos && close > open
            ? std::string_view(what).substr(open + 1, close - open - 1)
            : std::string_view();
        // In {"a": 1e400} the token is found at offset 6, reported as 1:7. Without a quoted token,
        // or when it isn't found, the position is the end of the text.
        const size_t offset = token.empty() ? text.size() : FindNumberToken(text, token);
        Log::Error(Position(text, offset, label) + "malformed JSON: " + Reason(e.what()) +
                   "; numbers must lie within about ±1.8e308");
        return std::nullopt;
    } catch (const nlohmann::json::exception& e) {
        // The two types caught above derive from this one, so this handler must stay last. It has
        // no position to give, only the label.
        Log::Error(label + ": malformed JSON: " + Reason(e.what()));
        return std::nullopt;
    }
}

std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& file, const std::string& label) {
    const std::optional<std::string> text = ReadTextFile(file);
    // Only a failed open ends here; an empty file goes on to ParseJson and is reported as
    // malformed.
    if (!text) {
        Log::Error(label + ": can't open file");
        return std::nullopt;
    }
    return ParseJson(*text, label);
}

}  // namespace Engine
