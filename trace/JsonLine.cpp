/*
 * Appends JSON text to one reused string while a depth counter, one bit per depth and an after-key
 * flag decide where commas go. Begin opens the outer object, value calls pass through Separate
 * before they write, and End closes the line. The view End returns points into the buffer and
 * holds only until the next write.
 */
#include "trace/JsonLine.h"

#include <charconv>
#include <cmath>

void JsonLine::Begin() {
    text_.clear();
    depth_ = 0;
    hasValue_ = 0;
    afterKey_ = false;
    BeginObject();
}

std::string_view JsonLine::End() {
    // Closes with braces only, so lists must be ended before this.
    while (depth_ > 0) {
        text_ += '}';
        --depth_;
    }
    text_ += '\n';
    return text_;
}

void JsonLine::Separate() {
    // A value right after its key takes no comma; the key already placed it and set the bit. For
    // two members, the second Key finds the bit set and writes the comma.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (depth_ > 0 && (hasValue_ >> depth_ & 1u)) text_ += ',';
    if (depth_ > 0) hasValue_ |= uint64_t{1} << depth_;
}

JsonLine& JsonLine::Key(std::string_view key) {
    Separate();
    text_ += '"';
    text_ += key;
    text_ += "\":";
    afterKey_ = true;
    return *this;
}

JsonLine& JsonLine::Int(int64_t value) {
    Separate();
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text_.append(buffer, result.ptr);
    return *this;
}

JsonLine& JsonLine::Float(float value) {
    // Tested before Separate because Null separates itself; doing it twice would put a comma
    // behind the key.
    if (!std::isfinite(value)) return Null();
    Separate();
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text_.append(buffer, result.ptr);
    return *this;
}

JsonLine& JsonLine::Fixed(double value, int decimals) {
    if (!std::isfinite(value)) return Null();
    Separate();
    char buffer[48];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    text_.append(buffer, result.ptr);
    return *this;
}

JsonLine& JsonLine::Bool(bool value) {
    Separate();
    text_ += value ? "true" : "false";
    return *this;
}

JsonLine& JsonLine::Null() {
    Separate();
    text_ += "null";
    return *this;
}

JsonLine& JsonLine::String(std::string_view value) {
    Separate();
    text_ += '"';
    for (const char c : value) {
        switch (c) {
            case '"': text_ += "\\\""; break;
            case '\\': text_ += "\\\\"; break;
            case '\n': text_ += "\\n"; break;
            case '\r': text_ += "\\r"; break;
            case '\t': text_ += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    static constexpr char kHex[] = "0123456789abcdef";
                    text_ += "\\u00";
                    text_ += kHex[(c >> 4) & 0xF];
                    text_ += kHex[c & 0xF];
                } else {
                    text_ += c;
                }
        }
    }
    text_ += '"';
    return *this;
}

JsonLine& JsonLine::Vector(const Engine::Vector3& value) {
    BeginList();
    Float(value.x).Float(value.y).Float(value.z);
    return EndList();
}

JsonLine& JsonLine::Raw(std::string_view json) {
    Separate();
    text_ += json;
    return *this;
}

JsonLine& JsonLine::BeginList() {
    Separate();
    text_ += '[';
    ++depth_;
    // An earlier list at this depth may have left its bit set, which would put a comma before the
    // first item.
    hasValue_ &= ~(uint64_t{1} << depth_);
    return *this;
}

JsonLine& JsonLine::EndList() {
    text_ += ']';
    --depth_;
    return *this;
}

JsonLine& JsonLine::BeginObject() {
    Separate();
    text_ += '{';
    ++depth_;
    hasValue_ &= ~(uint64_t{1} << depth_);
    return *this;
}

JsonLine& JsonLine::EndObject() {
    text_ += '}';
    --depth_;
    return *this;
}
