#pragma once
// Text services: shared and pooled text buffers, joining and replacing, money-style short
// numbers ("12.34k"), fixed number formats, amount texts back to numbers, and span and date texts.
// Main thread only: the shared buffers and the pool are not locked.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "utils/FormatArg.h"
#include "utils/NumberCulture.h"
#include "utils/TimeSpan.h"

namespace Utils {

/// Static text helpers.
class StringUtils {
public:
    /// Suffix per power of 1000 (index 0 = units).
    static inline std::array<std::string, 4> NumberClassName{"", "k", "M", "B"};

    /// Parts ToHMS writes.
    enum class TimeFractions : int32_t { HMS = 0, MS = 1, S = 2 };

    // ---- text buffers ----

    /// The shared short buffer, cleared; capacity above 1000 is given back. Finish with it before
    /// the next call.
    static std::string& ShortStringBuilder();
    /// The shared big buffer, cleared; capacity above 100,000 is given back.
    static std::string& BigStringBuilder();
    /// A buffer from the pool (the first one), or a new one of capacity 1000; it belongs to the
    /// caller until FreeStringBuilder.
    static std::string GetStringBuilder();
    /// Clears the buffer, caps its capacity at 100,000 and puts it back in the pool.
    static void FreeStringBuilder(std::string&& builder);
    /// Buffers waiting in the pool.
    static size_t PooledStringBuilders();

    // ---- text operations ----

    /// The character with the hexadecimal code in c (1 to 4 characters, surrounding blanks
    /// allowed). std::out_of_range "Wrong hex char format - length can be 1-4" for another length,
    /// FormatError for a text that is not hexadecimal.
    static char16_t GetCharFromHex(std::string_view c);
    /// A text of 0 or 1 characters upper-cased; a longer one lower-cased with every word's first
    /// letter upper-cased ("hELLO wORLD" → "Hello World"). Latin letters only change case.
    static std::string ToUpperFirst(std::string_view source);
    /// Replaces every occurrence of each key by its value, pair after pair in order (a later pair
    /// sees the result of the earlier ones). Empty keys are skipped.
    static std::string Replace(std::string_view source, std::span<const std::pair<std::string, std::string>> replacement);
    static std::string Replace(std::string_view source, std::span<const std::pair<char, char>> replacement);
    /// Composite formatting of text arguments ("{0}", current culture): "" for an empty format,
    /// the format unchanged without arguments. A malformed format raises FormatError
    /// "Wrong string format: ''" + format + "''".
    static std::string Format(std::string_view format, std::span<const std::string> args);
    static std::string Format(std::string_view format, std::initializer_list<std::string_view> args);
    /// The texts joined with no separator; "" for none.
    static std::string Concat(std::span<const std::string> args);
    static std::string Concat(std::initializer_list<std::string_view> args);
    /// Each element's text (current culture), separated by joiner; "" for no elements.
    template <class Range>
    static std::string Join(std::string_view joiner, const Range& values) {
        std::string& text = InternalStringBuilder();
        bool first = true;
        for (const auto& value : values) {
            if (!first) text += joiner;
            first = false;
            MakeFormatArg(value).Append(text, {}, NumberCulture::Current());
        }
        return TakeInternal();
    }
    /// "{" + the non-empty member texts joined by "," + "}" ("{}" when none); nothing is escaped.
    template <class Range>
    static std::string JoinJSON(const Range& jsonItems) {
        std::string& text = InternalStringBuilder();
        text += '{';
        bool first = true;
        for (const auto& item : jsonItems) {
            const std::string_view member(item);
            if (member.empty()) continue;
            if (!first) text += ',';
            first = false;
            text += member;
        }
        text += '}';
        return TakeInternal();
    }

    // ---- number texts ----

    /// x (÷ 100 when isCents) written with formatter + fractionalDigits ("N" and 2 → "N2"; the
    /// formatter alone when fractionalDigits is −1), invariant culture. 16-bit, 32-bit and float
    /// inputs are computed in single precision, 64-bit and double inputs in double precision.
    static std::string NumberToString(int16_t x, int fractionalDigits, bool isCents, std::string_view formatter);
    static std::string NumberToString(int32_t x, int fractionalDigits, bool isCents, std::string_view formatter);
    static std::string NumberToString(float x, int fractionalDigits, bool isCents, std::string_view formatter);
    static std::string NumberToString(int64_t x, int fractionalDigits, bool isCents, std::string_view formatter);
    static std::string NumberToString(double x, int fractionalDigits, bool isCents, std::string_view formatter);

    /// number divided by unit while it is at least unit (or within 1 of it), one suffix per step,
    /// then rounded to precision decimals (halves to even) in its default text (current culture):
    /// 999.5 → "1k", 1234567 → "1.2M" with unit 1000 and precision 1.
    static std::string ToSmartNumber(double number, int precision, int unit);

    /// Below 1000 the plain number, else whole thousands + "k" (1999 → "1k").
    static std::string NumberToShortString(int64_t value);
    static std::string NumberToShortString(int32_t value) { return NumberToShortString(static_cast<int64_t>(value)); }
    /// NumberToShortString(value, 10000, 2, 0, {}): 12345 → "12.34k", 9999 → "9,999".
    static std::string NumberToShortString(float value);
    /// Money-style short text; see the algorithm in the .cpp. An empty customClassNames uses NumberClassName.
    static std::string NumberToShortString(double digit, int64_t min, int maxFractionalDigits, int iteration,
                                           std::span<const std::string> customClassNames);

    /// "3K" → 3000, "2.5k" → 25000 (the point is skipped like any non-digit), "7m" → 7,000,000.
    /// The int form raises std::overflow_error when the digits don't fit 32 bits; the product
    /// wraps in 32 bits. An empty amount reads 0.
    static int32_t AmountStringToInt(std::string_view amount);
    static int64_t AmountStringToLong(std::string_view amount);

    // ---- span and date texts ----

    /// HMS "26:03:04" (whole hours, minutes, seconds), MS "1563:04" (whole minutes, seconds),
    /// S "93784" (whole seconds); at least two digits each.
    static std::string ToHMS(const TimeSpan& timeSpan, TimeFractions pattern);
    /// Local date of a Unix stamp as "DD.MM.YYYY".
    static std::string ToDate(int64_t timeStamp);
    /// Local date and time of a Unix stamp as "DD.MM.YYYY hh:mm".
    static std::string ToDateTime(int64_t timeStamp);

private:
    // The shared working buffer of Replace, Format, Concat, Join and JoinJSON, cleared and capped.
    static std::string& InternalStringBuilder();
    // A copy of the working buffer's text.
    static std::string TakeInternal();
};

}  // namespace Utils
