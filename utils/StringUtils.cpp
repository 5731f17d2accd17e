/*
 * Turns numbers, times and dates into display text, reads amounts with a suffix, and replaces,
 * joins and composes strings. Format and Concat write into one shared internal buffer and return a
 * copy of it, while a pool lends separate builders that callers hand back. NumberToString and the
 * floating-point short forms write with the invariant culture; ToSmartNumber, times and dates use
 * the current one. Amounts go the other way: the suffix is split off as a factor and Converter
 * reads the rest.
 */
#include "utils/StringUtils.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "utils/CompositeFormat.h"
#include "utils/Converter.h"
#include "utils/FormatError.h"
#include "utils/NumberFormatter.h"
#include "utils/TimeUtils.h"

namespace Utils {
namespace {

constexpr size_t SHORT_CAPACITY = 1000;
constexpr size_t BIG_CAPACITY = 1000;
// Limit for the internal, big and pooled buffers; the short one is held to SHORT_CAPACITY.
constexpr size_t CAPACITY_CAP = 100000;

struct Buffers {
    Buffers() {
        internal.reserve(100);
        shortBuilder.reserve(100);
        big.reserve(BIG_CAPACITY);
    }
    std::string internal;
    std::string shortBuilder;
    std::string big;
    std::vector<std::string> pool;
};

// Created on first use and then kept for the whole run. Nothing here locks, so callers must not
// use the buffers from two threads at once.
Buffers& State() {
    static Buffers buffers;
    return buffers;
}

// Clears a buffer and gives back capacity above limit.
void ClearAndCap(std::string& text, size_t limit) {
    text.clear();
    // Clearing normally keeps the memory, so one huge text would hold it for good; swapping with a
    // smaller string releases it.
    if (text.capacity() > limit) {
        std::string smaller;
        smaller.reserve(limit);
        text.swap(smaller);
    }
}

bool IsBlank(char c) { return Converter::IsWhite(c); }
// Case changes cover ASCII only, which leaves the bytes of multi-byte UTF-8 characters intact.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Letters, digits, apostrophes and non-ASCII bytes belong to a word; anything else separates words.
bool IsWordPart(char c) {
    return IsLetter(c) || (c >= '0' && c <= '9') || c == '\'' || static_cast<unsigned char>(c) >= 0x80;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string FormatOf(int fractionalDigits, std::string_view formatter) {
    std::string format(formatter);
    // -1 means that formatter is already complete; otherwise the digits become its precision, so
    // "F" with 2 gives "F2".
    if (fractionalDigits != -1) format += std::to_string(fractionalDigits);
    return format;
}

std::string SingleText(float value, int fractionalDigits, std::string_view formatter) {
    return NumberFormatter::Format(value, FormatOf(fractionalDigits, formatter), NumberCulture::Invariant());
}

std::string DoubleText(double value, int fractionalDigits, std::string_view formatter) {
    return NumberFormatter::Format(value, FormatOf(fractionalDigits, formatter), NumberCulture::Invariant());
}

// The shortest invariant text of a double, as the number reading of NumberToShortString sees it.
std::string ShortestText(double value) {
    return NumberFormatter::Format(value, "R", NumberCulture::Invariant());
}

// An amount split into its multiplier and the text of its number. The view points into the
// caller's text and must not outlive it.
struct Amount {
    int64_t factor = 1;
    std::string_view digits;
};

// "2K" gives factor 1000 and digits "2". Without a known suffix the factor stays 1 and the whole
// trimmed text is kept.
Amount SplitAmount(std::string_view amount) {
    Amount result;
    const std::string_view trimmed = Trim(amount);
    result.digits = trimmed;
    if (trimmed.empty()) return result;
    switch (Lower(trimmed.back())) {
        case 'k': result.factor = 1000; break;
        case 'm': result.factor = 1000000; break;
        case 'b': result.factor = 1000000000; break;
        default: return result;
    }
    // Blanks between number and suffix stay: "2 k" leaves "2 " for the number reading.
    result.digits.remove_suffix(1);
    return result;
}

}  // namespace

// Each call empties the same buffer, so text from an earlier call must be taken first. Format and
// Concat call this too, and their arguments must not point into the buffer.
std::string& StringUtils::InternalStringBuilder() {
    std::string& text = State().internal;
    ClearAndCap(text, CAPACITY_CAP);
    return text;
}

// Copies instead of moving, so the buffer keeps its memory for the next text.
std::string StringUtils::TakeInternal() { return State().internal; }

std::string& StringUtils::ShortStringBuilder() {
    std::string& text = State().shortBuilder;
    ClearAndCap(text, SHORT_CAPACITY);
    return text;
}

std::string& StringUtils::BigStringBuilder() {
    std::string& text = State().big;
    ClearAndCap(text, CAPACITY_CAP);
    return text;
}

// Lends the builder that has waited longest, or a new one when the pool is empty. The caller owns
// it until it goes back through FreeStringBuilder.
std::string StringUtils::GetStringBuilder() {
    std::vector<std::string>& pool = State().pool;
    if (pool.empty()) {
        std::string fresh;
        fresh.reserve(1000);
        return fresh;
    }
    std::string builder = std::move(pool.front());
    pool.erase(pool.begin());
    return builder;
}

void StringUtils::FreeStringBuilder(std::string&& builder) {
    std::string kept = std::move(builder);
    // Emptied on return, so GetStringBuilder can hand it out without clearing.
    ClearAndCap(kept, CAPACITY_CAP);
    State().pool.push_back(std::move(kept));
}

size_t StringUtils::PooledStringBuilders() { return State().pool.size(); }

// Reads 1 to 4 hexadecimal digits as one UTF-16 unit: "41" gives 'A'. The length is checked before
// trimming, so surrounding blanks count towards the four.
char16_t StringUtils::GetCharFromHex(std::string_view c) {
    if (c.empty() || c.size() > 4) throw std::out_of_range("Wrong hex char format - length can be 1-4");
    const std::string_view digits = Trim(c);
    unsigned value = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // The end check refuses texts that are only partly a number, such as "4G", where the reading
    // stops after the 4.
    if (digits.empty() || result.ec != std::errc() || result.ptr != digits.data() + digits.size()) {
        throw FormatError("Input string was not in a correct format.");
    }
    // Four digits give at most FFFF, so the cast loses nothing.
    return static_cast<char16_t>(value);
}

// Raises the first character of each word and lowers the rest: "hELLO wORLD" gives "Hello World".
// An apostrophe doesn't end a word, so "DON'T" gives "Don't".
std::string StringUtils::ToUpperFirst(std::string_view source) {
    std::string text(source);
    if (text.size() <= 1) {
        for (char& ch : text) ch = Upper(ch);
        return text;
    }
    bool inWord = false;
    for (char& ch : text) {
        if (!IsWordPart(ch)) {
            inWord = false;
            continue;
        }
        ch = inWord ? Lower(ch) : Upper(ch);
        // Digits open a word as well, so "2ND" becomes "2nd".
        inWord = true;
    }
    return text;
}

// Pairs are applied in order, each to the result of the one before: "ab" with a to b, then b to c,
// gives "cc".
std::string StringUtils::Replace(std::string_view source, std::span<const std::pair<std::string, std::string>> replacement) {
    std::string text(source);
    std::string next;
    for (const auto& [key, value] : replacement) {
        // An empty key would match at the same place forever.
        if (key.empty()) continue;
        next.clear();
        size_t from = 0;
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, from)) {
            next.append(text, from, at - from);
            next += value;
            // Continues behind the match in the old text, so an inserted value is not searched
            // again for the same key.
            from = at + key.size();
        }
        next.append(text, from, std::string::npos);
        text.swap(next);
    }
    return text;
}

// Order matters here too: a later pair also changes characters written by an earlier one.
std::string StringUtils::Replace(std::string_view source, std::span<const std::pair<char, char>> replacement) {
    std::string text(source);
    for (const auto& [from, to] : replacement) {
        for (char& ch : text) {
            if (ch == from) ch = to;
        }
    }
    return text;
}

std::string StringUtils::Format(std::string_view format, std::span<const std::string> args) {
    if (format.empty()) return {};
    // Without arguments the format is returned unparsed, so doubled braces stay doubled.
    if (args.empty()) return std::string(format);
    std::vector<FormatArg> list;
    list.reserve(args.size());
    for (const std::string& arg : args) list.push_back(FormatArg::Text(arg));
    std::string& text = InternalStringBuilder();
    try {
        CompositeFormat::AppendList(text, format, list, NumberCulture::Current());
    } catch (const FormatError&) {
        // Raised again with the format quoted, so the error shows which text was wrong. The
        // partial output is dropped by the next InternalStringBuilder call.
        throw FormatError("Wrong string format: ''" + std::string(format) + "''");
    }
    return TakeInternal();
}

std::string StringUtils::Format(std::string_view format, std::initializer_list<std::string_view> args) {
    // The span form needs owned strings, so the views are copied first.
    std::vector<std::string> texts(args.begin(), args.end());
    return Format(format, std::span<const std::string>(texts));
}

std::string StringUtils::Concat(std::span<const std::string> args) {
    std::string& text = InternalStringBuilder();
    for (const std::string& arg : args) text += arg;
    return TakeInternal();
}

std::string StringUtils::Concat(std::initializer_list<std::string_view> args) {
    std::string& text = InternalStringBuilder();
    for (std::string_view arg : args) text += arg;
    return TakeInternal();
}

std::string StringUtils::NumberToString(int16_t x, int fractionalDigits, bool isCents, std::string_view formatter) {
    return NumberToString(static_cast<float>(x), fractionalDigits, isCents, formatter);
}

std::string StringUtils::NumberToString(int32_t x, int fractionalDigits, bool isCents, std::string_view formatter) {
    return NumberToString(static_cast<float>(x), fractionalDigits, isCents, formatter);
}

std::string StringUtils::NumberToString(float x, int fractionalDigits, bool isCents, std::string_view formatter) {
    // Cents become whole units before formatting: 1234 with "F" and 2 digits gives "12.34".
    const float v = isCents ? x / 100.0f : x;
    return SingleText(v, fractionalDigits, formatter);
}

// Goes through double, which holds whole numbers exactly up to 2^53; the 16-bit and 32-bit forms
// go through float, exact up to 2^24.
std::string StringUtils::NumberToString(int64_t x, int fractionalDigits, bool isCents, std::string_view formatter) {
    return NumberToString(static_cast<double>(x), fractionalDigits, isCents, formatter);
}

std::string StringUtils::NumberToString(double x, int fractionalDigits, bool isCents, std::string_view formatter) {
    const double v = isCents ? x / 100.0 : x;
    return DoubleText(v, fractionalDigits, formatter);
}

std::string StringUtils::ToSmartNumber(double number, int precision, int unit) {
    size_t i = 0;
    // Stops at the last suffix. A number up to 1 below unit moves up as well: with unit 1000 and
    // precision 2, 999 becomes 0.999 and is written as 1 with the second suffix. Negative numbers
    // stay undivided for such a unit.
    while (i < NumberClassName.size() - 1 && (number >= unit || std::fabs(number - unit) <= 1)) {
        number /= unit;
        ++i;
    }
    // Rounded by scaling, as a decimal rounding of a double is done: halves go to the even neighbour.
    const double power = std::pow(10.0, precision);
    // From 1e16 on a double has no fraction left to round.
    const double rounded = std::fabs(number) < 1e16 ? std::nearbyint(number * power) / power : number;
    // The empty format writes no trailing zeros, so 1.50 appears as "1.5".
    return NumberFormatter::Format(rounded, "", NumberCulture::Current()) + NumberClassName[i];
}

// The division drops the remainder, so 1999 gives "1k". Values below 1000, which includes all
// negative ones, are written in full.
std::string StringUtils::NumberToShortString(int64_t value) {
    if (value < 1000) return std::to_string(value);
    return std::to_string(value / 1000) + "k";
}

std::string StringUtils::NumberToShortString(float value) {
    return NumberToShortString(static_cast<double>(value), 10000, 2, 0, {});
}

// 1. Below min on the first call: the grouped whole number ("9,999").
// 2. b = digit truncated to two decimals.
// 3. Decimals: as many as b's shortest text has (at most maxFractionalDigits); none when b is a
//    whole number; maxFractionalDigits when it is a whole number only by its text.
// 4. While |b| reaches 1000 and suffixes remain, continue with b / 1000 and the next suffix.
// 5. Otherwise b written with "N" + decimals and the suffix.
std::string StringUtils::NumberToShortString(double digit, int64_t min, int maxFractionalDigits, int iteration,
                                             std::span<const std::string> customClassNames) {
    if (iteration == 0 && std::fabs(digit) < static_cast<double>(min)) {
        return NumberFormatter::Format(digit, "N0", NumberCulture::Invariant());
    }
    // Truncating keeps a value from rounding up into the next step: 999999 becomes 999.999 after
    // one division and is shown as 999.99, not 1,000.00.
    const double b = std::trunc(digit * 100.0) / 100.0;
    int decimals = 0;
    const std::string text = ShortestText(b);
    const size_t point = text.find('.');
    if (point != std::string::npos) {
        decimals = std::min(maxFractionalDigits, static_cast<int>(text.size() - point - 1));
    } else {
        // Text without a point is a whole number, possibly in exponent form, or NaN or infinity,
        // for which the comparison fails.
        decimals = std::fabs(b - std::nearbyint(b)) < 0.000001 ? 0 : maxFractionalDigits;
    }
    const std::span<const std::string> names =
        customClassNames.empty() ? std::span<const std::string>(NumberClassName) : customClassNames;
    const int last = static_cast<int>(names.size()) - 1;
    // The sign is tested on digit, so negative values shorten in the same way as positive ones.
    const bool large = digit < 0 ? b <= -1000 : b >= 1000;
    if (large && iteration != last) {
        // With min 10000 and two decimals, 12345 passes on 12.345, which is cut to 12.34 and
        // written with the second suffix. Since iteration is no longer 0, min isn't applied again.
        return NumberToShortString(b / 1000, min, maxFractionalDigits, iteration + 1, customClassNames);
    }
    // A starting iteration beyond the list still gets the last suffix, and a negative digit limit
    // counts as 0.
    return NumberFormatter::Format(b, "N" + std::to_string(std::max(decimals, 0)), NumberCulture::Invariant()) +
           names[std::min(iteration, last)];
}

// "5k" gives 5000. A product outside 32 bits wraps: "3b" gives -1294967296.
int32_t StringUtils::AmountStringToInt(std::string_view amount) {
    const Amount parts = SplitAmount(amount);
    const int32_t number = Converter::ToInt32(parts.digits);
    // 32-bit product that wraps, computed unsigned so the wrap is defined.
    return static_cast<int32_t>(static_cast<uint32_t>(number) * static_cast<uint32_t>(parts.factor));
}

int64_t StringUtils::AmountStringToLong(std::string_view amount) {
    const Amount parts = SplitAmount(amount);
    const int64_t number = Converter::ParseInteger(parts.digits);
    // Multiplied unsigned for the same reason as in AmountStringToInt, here wrapping at 64 bits.
    return static_cast<int64_t>(static_cast<uint64_t>(number) * static_cast<uint64_t>(parts.factor));
}

// The leading field is a total and isn't cut at a day or an hour: 26 hours, 5 minutes and 9
// seconds give "26:05:09" as HMS and "1565:09" as MS.
std::string StringUtils::ToHMS(const TimeSpan& timeSpan, TimeFractions pattern) {
    const NumberCulture& culture = NumberCulture::Current();
    switch (pattern) {
        case TimeFractions::HMS:
            return CompositeFormat::Format(culture, "{0:D2}:{1:D2}:{2:D2}", static_cast<int64_t>(timeSpan.TotalHours()),
                                           timeSpan.Minutes(), timeSpan.Seconds());
        case TimeFractions::MS:
            return CompositeFormat::Format(culture, "{0:D2}:{1:D2}", static_cast<int64_t>(timeSpan.TotalMinutes()),
                                           timeSpan.Seconds());
        case TimeFractions::S:
            return CompositeFormat::Format(culture, "{0:D2}", static_cast<int64_t>(timeSpan.TotalSeconds()));
    }
    // A pattern without a case gives the empty text.
    return {};
}

// Day, month and year in local time, so the same timestamp can show another day in another time
// zone.
std::string StringUtils::ToDate(int64_t timeStamp) {
    const DateTime local = TimeUtils::GetDateTimeLocal(static_cast<double>(timeStamp));
    return CompositeFormat::Format(NumberCulture::Current(), "{0:D2}.{1:D2}.{2:D4}", local.Day(), local.Month(),
                                   local.Year());
}

// The same date as ToDate, followed by hours and minutes; seconds are dropped, not rounded.
std::string StringUtils::ToDateTime(int64_t timeStamp) {
    const DateTime local = TimeUtils::GetDateTimeLocal(static_cast<double>(timeStamp));
    return CompositeFormat::Format(NumberCulture::Current(), "{0:D2}.{1:D2}.{2:D4} {3:D2}:{4:D2}", local.Day(),
                                   local.Month(), local.Year(), local.Hour(), local.Minute());
}

}  // namespace Utils
