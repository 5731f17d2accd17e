#pragma once
// Builds one JSON object on one line into a reused buffer: keys, numbers, text and nested lists
// and objects, with commas placed by the writer. Numbers are written in their shortest exact form,
// so the same values always give the same bytes. Allocates only when a line outgrows the buffer.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/Math.h"

class JsonLine {
public:
    JsonLine() { text_.reserve(4096); }

    /// Starts a new line (an empty object is opened).
    void Begin();
    /// Closes the object and ends the line with "\n"; returns the whole line.
    std::string_view End();

    /// The key of the next value inside an object.
    JsonLine& Key(std::string_view key);
    JsonLine& Int(int64_t value);
    /// Shortest text that reads back as the same float; non-finite values become null.
    JsonLine& Float(float value);
    /// Fixed decimals (times).
    JsonLine& Fixed(double value, int decimals);
    JsonLine& Bool(bool value);
    JsonLine& Null();
    /// A quoted, escaped string.
    JsonLine& String(std::string_view value);
    JsonLine& Vector(const Engine::Vector3& value);
    /// Text that already is JSON (a nested document written by someone else).
    JsonLine& Raw(std::string_view json);
    JsonLine& BeginList();
    JsonLine& EndList();
    JsonLine& BeginObject();
    JsonLine& EndObject();

private:
    void Separate();

    std::string text_;
    // Whether the innermost open list or object already holds a value (one bit per depth).
    uint64_t hasValue_ = 0;
    int depth_ = 0;
    bool afterKey_ = false;
};
