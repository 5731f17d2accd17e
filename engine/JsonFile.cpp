/*
 * Turns JSON text or a file into a document, reporting a parse error as a logged line and an empty
 * result instead of an exception. ReadJsonFile passes its text to ParseJson under the same label.
 */
#include "engine/JsonFile.h"

#include "engine/AssetPath.h"
#include "engine/Log.h"

namespace Engine {

std::optional<nlohmann::json> ParseJson(std::string_view text, const std::string& label) {
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        // e.byte is the 1-based offset where parsing stopped.
        size_t line = 1;
        size_t column = 1;
        const size_t stop = std::min(e.byte == 0 ? 0 : e.byte - 1, text.size());
        for (size_t i = 0; i < stop; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string what = e.what();
        // Drop nlohmann's "[json.exception.parse_error.101] parse error at line 1, column 2: " prefix.
        if (const size_t colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
        Log::Error(label + ":" + std::to_string(line) + ":" + std::to_string(column) + ": malformed JSON: " + what);
        return std::nullopt;
    }
}

std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& file, const std::string& label) {
    const std::optional<std::string> text = ReadTextFile(file);
    if (!text) {
        Log::Error(label + ": can't open file");
        return std::nullopt;
    }
    return ParseJson(*text, label);
}

}  // namespace Engine
