#pragma once
// Writes numbers with the .NET-style numeric format strings the game's texts use.
//
// Standard formats are one letter with an optional precision: "D2" (at least two digits,
// integers only), "F2" (fixed point), "N0" (thousands separators), "E3", "G", "R", "P1", "X2"
// (hexadecimal, integers only); lower-case letters work the same ("x" writes lower-case hex).
// Everything else is a custom format: "0" is a digit that is always written, "#" a digit written
// when significant, "." the decimal point, "," between digit placeholders groups thousands and
// right before the point divides by 1000, "%" multiplies by 100, "'text'" and "\c" are literal,
// and ";" separates the positive, negative and zero sections ("00", "000", "#,##0.00").
//
// Floating-point values written with a standard format are rounded from their exact binary value
// (halves to even); custom formats round the value's first 15 significant digits (7 for single
// precision) with halves away from zero. Infinity and NaN are written "Infinity", "-Infinity", "NaN".
// Precisions run from 0 to 99 (MAX_PRECISION); "F100" is a format error.

#include <cstdint>
#include <string>
#include <string_view>

#include "utils/NumberCulture.h"

namespace Utils {

/// Numeric formatting; every operation raises FormatError for an unknown or unusable specifier.
class NumberFormatter {
public:
    /// Largest precision of a standard format ("F99"), as in .NET Framework; a larger one is a
    /// FormatError.
    static constexpr int MAX_PRECISION = 99;

    /// Appends a signed integer of the given width in bits (8, 16, 32 or 64; "X" needs it for
    /// negative values). An empty format writes the plain decimal text.
    static void AppendSigned(std::string& out, int64_t value, int bits, std::string_view format,
                             const NumberCulture& culture);
    /// Appends an unsigned integer.
    static void AppendUnsigned(std::string& out, uint64_t value, std::string_view format,
                               const NumberCulture& culture);
    /// Appends a floating-point value; single says it is a 32-bit float (which changes the
    /// shortest text and the digits a custom format sees). An empty format writes the shortest
    /// text that reads back to the same value, switching to "1E+15" style for very large or small values.
    static void AppendFloating(std::string& out, double value, bool single, std::string_view format,
                               const NumberCulture& culture);

    /// Convenience forms that return the text.
    static std::string Format(int64_t value, std::string_view format, const NumberCulture& culture);
    static std::string Format(double value, std::string_view format, const NumberCulture& culture);
    static std::string Format(float value, std::string_view format, const NumberCulture& culture);
};

}  // namespace Utils
