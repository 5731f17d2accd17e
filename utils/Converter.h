#pragma once
// Tolerant number reading: only the digits of a text count, everything else is skipped, so
// "1 2a3" reads 123 and "Lv. 12" reads 12.

#include <cstdint>
#include <string_view>

namespace Utils {

/// Decimal values read by ToDecimal and clamped by StructExtensions. There is no 128-bit decimal
/// in C++; the 64-bit-mantissa long double holds 19 significant digits.
using Decimal = long double;

/// Static digit readers. The 64-bit forms wrap on overflow; the narrow forms raise std::overflow_error.
class Converter {
public:
    static constexpr char m_0 = '0';
    static constexpr char m_9 = '9';
    static constexpr char m_dash = '-';

    /// The digits as a number; a '-' before the first digit makes it negative. Wraps on overflow.
    static int64_t ParseInteger(std::string_view text);
    /// The digits as an unsigned number ('-' is skipped like any other character). Wraps on overflow.
    static uint64_t ParseUInteger(std::string_view text);

    static int64_t ToInt64(std::string_view text) { return ParseInteger(text); }
    static uint64_t ToUInt64(std::string_view text) { return ParseUInteger(text); }
    /// ParseInteger narrowed; std::overflow_error when the value doesn't fit.
    static int8_t ToSByte(std::string_view text);
    static int16_t ToInt16(std::string_view text);
    static int32_t ToInt32(std::string_view text);
    /// ParseUInteger narrowed; std::overflow_error when the value doesn't fit.
    static uint8_t ToByte(std::string_view text);
    static uint16_t ToUInt16(std::string_view text);
    static uint32_t ToUInt32(std::string_view text);

    /// 0 for an empty text or one without digits. Otherwise every run of Latin letters becomes one
    /// blank and the result is read as an invariant decimal number (blanks around it, a leading or
    /// trailing sign, ',' between thousands, '.' as the point: "12.5 USD" reads 12.5); any failure gives 0.
    static Decimal ToDecimal(std::string_view text);

    /// True for the blank and the control characters 9 to 13.
    static bool IsWhite(char ch) { return ch == ' ' || (ch >= 9 && ch <= 13); }
};

}  // namespace Utils
