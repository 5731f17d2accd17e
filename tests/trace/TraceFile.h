/*
 * ReadTrace turns a trace file into JSON values in file order, and OfKind and Events filter such a
 * list by its `kind` and `event` fields without reordering it; ReadAll skips parsing and returns
 * the raw bytes, for comparing whole files.
 */
#pragma once
// Reading a run trace back: every line parsed as JSON (a line that doesn't parse fails the test).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace TraceTest {

using Json = nlohmann::json;

inline std::vector<Json> ReadTrace(const std::filesystem::path& file) {
    std::vector<Json> lines;
    std::ifstream in(file);
    for (std::string text; std::getline(in, text);) {
        // With exceptions off, a bad line comes back discarded: it fails the test through EXPECT,
        // is left out, and reading goes on with the next.
        Json line = Json::parse(text, nullptr, false);
        EXPECT_FALSE(line.is_discarded()) << "not JSON: " << text;
        if (!line.is_discarded()) lines.push_back(std::move(line));
    }
    return lines;
}

inline std::vector<Json> OfKind(const std::vector<Json>& lines, const std::string& kind) {
    std::vector<Json> picked;
    for (const Json& line : lines) {
        if (line.value("kind", "") == kind) picked.push_back(line);
    }
    return picked;
}

inline std::vector<Json> Events(const std::vector<Json>& lines, const std::string& name) {
    std::vector<Json> picked;
    for (const Json& line : lines) {
        if (line.value("kind", "") == "event" && line.value("event", "") == name) picked.push_back(line);
    }
    return picked;
}

inline std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace TraceTest
