/*
 * Reads numbers out of loose text. The integer readers pick up digits wherever they stand and
 * accumulate them in 64 bits; the narrower forms pass that result through Narrowed, which throws
 * when it does not fit. ToDecimal takes another route: it blanks out runs of letters, then
 * requires the remainder to match a strict number grammar, and gives 0 where the match fails.
 */
#include "utils/Converter.h"

#include <charconv>
#include <limits>
#include <stdexcept>
#include <string>

namespace Utils {
namespace {

bool IsDigit(char c) { return c >= Converter::m_0 && c <= Converter::m_9; }
bool IsLatinLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

template <class Narrow, class Wide>
Narrow Narrowed(Wide value, const char* typeName) {
    // The limits are widened to Wide, so the comparison happens before anything is cut off: "200"
    // read as int8_t throws because 200 is above 127.
    if (value < static_cast<Wide>(std::numeric_limits<Narrow>::min()) ||
        value > static_cast<Wide>(std::numeric_limits<Narrow>::max())) {
        throw std::overflow_error(std::string("Value was either too large or too small for ") + typeName + ".");
    }
    return static_cast<Narrow>(value);
}

// Reads [blanks][sign]digits-with-commas[.digits][sign][blanks]; false when the text is not such a number.
bool ReadInvariantNumber(std::string_view text, Decimal& value) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && Converter::IsWhite(text[i])) ++i;
    bool negative = false;
    bool signSeen = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        signSeen = true;
        ++i;
    }
    std::string digits;
    bool anyDigit = false;
    while (i < n && (IsDigit(text[i]) || text[i] == ',')) {
        // Commas are dropped without checking the group sizes, so "1,2,3" reads as 123.
        if (text[i] != ',') {
            digits += text[i];
            anyDigit = true;
        }
        ++i;
    }
    if (i < n && text[i] == '.') {
        digits += '.';
        ++i;
        while (i < n && IsDigit(text[i])) {
            digits += text[i];
            anyDigit = true;
            ++i;
        }
    }
    // Rejects a text with only signs, commas or a point. Past this line digits is not empty, which
    // front() below relies on.
    if (!anyDigit) return false;
    // A trailing sign is taken only when there was no leading one; in "-5-" the last '-' stays
    // unread and fails the end check below.
    if (!signSeen && i < n && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    while (i < n && Converter::IsWhite(text[i])) ++i;
    if (i != n) return false;
    if (digits.front() == '.') digits.insert(digits.begin(), '0');
    Decimal parsed = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    if (result.ec != std::errc()) return false;
    // The largest value a decimal can hold; beyond it the reading fails.
    if (parsed > 79228162514264337593543950335.0L) return false;
    value = negative ? -parsed : parsed;
    return true;
}

}  // namespace

int64_t Converter::ParseInteger(std::string_view text) {
    // Unsigned, because its wrap on overflow is defined while signed overflow is not.
    uint64_t value = 0;
    bool negative = false;
    bool digitSeen = false;
    for (const char c : text) {
        if (IsDigit(c)) {
            value = value * 10 + static_cast<uint64_t>(c - m_0);
            digitSeen = true;
        } else if (c == m_dash && !digitSeen) {
            negative = true;
        }
    }
    // Subtracting from 0 in unsigned arithmetic also covers 9223372036854775808, whose negative is
    // the smallest int64_t and has no positive counterpart.
    return static_cast<int64_t>(negative ? 0 - value : value);
}

uint64_t Converter::ParseUInteger(std::string_view text) {
    uint64_t value = 0;
    for (const char c : text) {
        if (IsDigit(c)) value = value * 10 + static_cast<uint64_t>(c - m_0);
    }
    return value;
}

int8_t Converter::ToSByte(std::string_view text) { return Narrowed<int8_t>(ParseInteger(text), "an SByte"); }
int16_t Converter::ToInt16(std::string_view text) { return Narrowed<int16_t>(ParseInteger(text), "an Int16"); }
int32_t Converter::ToInt32(std::string_view text) { return Narrowed<int32_t>(ParseInteger(text), "an Int32"); }
uint8_t Converter::ToByte(std::string_view text) { return Narrowed<uint8_t>(ParseUInteger(text), "a Byte"); }
uint16_t Converter::ToUInt16(std::string_view text) { return Narrowed<uint16_t>(ParseUInteger(text), "a UInt16"); }
uint32_t Converter::ToUInt32(std::string_view text) { return Narrowed<uint32_t>(ParseUInteger(text), "a UInt32"); }

Decimal Converter::ToDecimal(std::string_view text) {
    bool anyDigit = false;
    for (const char c : text) anyDigit = anyDigit || IsDigit(c);
    if (!anyDigit) return 0;
    std::string cleaned;
    cleaned.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // The blank keeps the digits on either side of a word apart: "1e5" becomes "1 5", which is
        // not one number, so the result is 0 and not 15.
        if (IsLatinLetter(text[i])) {
            while (i + 1 < text.size() && IsLatinLetter(text[i + 1])) ++i;
            cleaned += ' ';
        } else {
            cleaned += text[i];
        }
    }
    Decimal value = 0;
    return ReadInvariantNumber(cleaned, value) ? value : 0;
}

}  // namespace Utils
