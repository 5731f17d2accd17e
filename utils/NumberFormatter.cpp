/*
 * Turns integers and floating-point values into text, under a standard letter with an optional
 * precision or a custom picture such as "#,##0.00". AppendInteger and AppendFloating let
 * ParseStandard tell the two apart, bring the value into Digits, a decimal string with a scale,
 * and hand that to the writer of the chosen notation. Rounding comes before writing, since the
 * writers just look digits up and drop what they don't ask for. Integers and custom formats round
 * halves away from zero; floats under a standard letter are rounded by std::to_chars.
 */
#include "utils/NumberFormatter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

#include "utils/FormatError.h"

namespace Utils {
namespace {

constexpr const char* INVALID_SPECIFIER = "Format specifier was invalid.";
constexpr const char* PRECISION_TOO_LARGE = "Precision cannot be larger than 99.";
// Significant digits a custom format sees of a double and of a float.
constexpr int DOUBLE_CUSTOM_DIGITS = 15;
constexpr int SINGLE_CUSTOM_DIGITS = 7;
// Precision at or below which the shortest text of a value stays in fixed notation.
constexpr int DOUBLE_GENERAL_DIGITS = 15;
constexpr int SINGLE_GENERAL_DIGITS = 7;

// A decimal number as a digit string: value = 0.d1d2d3... × 10^scale.
struct Digits {
    bool negative = false;
    std::string digits;
    int scale = 0;

    bool IsZero() const { return digits.empty(); }

    // Leading zeros move into the scale; trailing zeros carry no value.
    void Normalize() {
        size_t first = digits.find_first_not_of('0');
        if (first == std::string::npos) {
            digits.clear();
            scale = 0;
            return;
        }
        // Each zero dropped from the front lowers the scale by one: "005" with scale 1 (from the
        // text 0.05) becomes "5" with scale -1, still 0.05.
        digits.erase(0, first);
        scale -= static_cast<int>(first);
        digits.erase(digits.find_last_not_of('0') + 1);
    }

    // Digit i of 0.d1d2d3... (i = 0 is d1): indices below scale are the integer part, the rest
    // decimals; outside the stored digits every digit is zero.
    char At(int index) const {
        return index >= 0 && index < static_cast<int>(digits.size()) ? digits[index] : '0';
    }
};

// The scale is the digit count before Normalize drops the trailing zeros: 1200 becomes "12" with
// scale 4, and At gives back the two missing zeros.
Digits FromUnsigned(uint64_t magnitude, bool negative) {
    Digits number;
    number.negative = negative;
    if (magnitude == 0) return number;
    std::array<char, 24> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude);
    number.digits.assign(buffer.data(), result.ptr);
    number.scale = static_cast<int>(number.digits.size());
    number.Normalize();
    return number;
}

// Reads the text of std::to_chars ("-123.450", "1.2345e+03") into digits.
Digits FromCharsText(std::string_view text) {
    Digits number;
    size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        number.negative = true;
        ++i;
    }
    // pointAt counts the digits ahead of the point, so "1.2345e+03" has digits "12345", point 1
    // and exponent 3, a scale of 4: 0.12345 × 10^4 = 1234.5.
    int pointAt = -1;
    int exponent = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            pointAt = static_cast<int>(number.digits.size());
        } else if (c == 'e' || c == 'E') {
            // std::from_chars accepts a minus but no plus, so the '+' of "e+03" is stepped over;
            // otherwise the exponent would stay 0.
            std::from_chars(text.data() + i + 1 + (text[i + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
            break;
        } else {
            number.digits += c;
        }
    }
    if (pointAt < 0) pointAt = static_cast<int>(number.digits.size());
    number.scale = pointAt + exponent;
    number.Normalize();
    return number;
}

// Exactly rounded to a number of decimals (halves to even, from the exact binary value).
Digits FromFixed(double value, int decimals) {
    // Large enough for 1e308 with 99 decimals (more decimals than that are never requested).
    std::array<char, 512> buffer{};
    // The sign survives rounding to zero: -0.001 with 2 decimals comes out as "-0.00", which
    // leaves no digits but negative set.
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                std::chars_format::fixed, std::min(decimals, 99));
    return FromCharsText(std::string_view(buffer.data(), result.ptr - buffer.data()));
}

// Exactly rounded to a number of significant digits.
Digits FromSignificant(double value, int significant) {
    std::array<char, 160> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                std::chars_format::scientific, std::clamp(significant, 1, 100) - 1);
    return FromCharsText(std::string_view(buffer.data(), result.ptr - buffer.data()));
}

// The fewest digits that read back to the same value.
Digits FromShortest(double value, bool single) {
    std::array<char, 64> buffer{};
    // A float must be converted as a float: widened to double, 0.1f has the shortest text
    // 0.10000000149011612 instead of 0.1.
    std::to_chars_result result = single
        ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<float>(value), std::chars_format::scientific)
        : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    return FromCharsText(std::string_view(buffer.data(), result.ptr - buffer.data()));
}

// Keeps `count` leading digits, rounding the rest off with halves away from zero.
void RoundAwayFromZero(Digits& number, int count) {
    // The first digit then lies beyond the one that decides the rounding: 0.04 without decimals
    // has count -1 and becomes zero. A count of 0 goes on, since 0.5 still rounds up to 1.
    if (count < 0) {
        number.digits.clear();
        number.Normalize();
        return;
    }
    if (count >= static_cast<int>(number.digits.size())) return;
    const bool up = number.digits[count] >= '5';
    number.digits.resize(count);
    // The carry runs left through the nines: 9.996 kept to 3 digits turns "999" into "000", then a
    // '1' goes in front and the scale rises from 1 to 2, giving 10.
    if (up) {
        int i = count - 1;
        while (i >= 0 && number.digits[i] == '9') {
            number.digits[i] = '0';
            --i;
        }
        if (i >= 0) {
            ++number.digits[i];
        } else {
            number.digits.insert(number.digits.begin(), '1');
            ++number.scale;
        }
    }
    // The cut can leave trailing zeros ("1004" to "100"), which must go because AppendGeneral and
    // AppendCustomSection take the string's length as the count of significant digits.
    number.Normalize();
}

void AppendGrouped(std::string& out, std::string_view integerDigits, const NumberCulture& culture) {
    const size_t length = integerDigits.size();
    for (size_t i = 0; i < length; ++i) {
        out += integerDigits[i];
        // A separator follows wherever the digits still to come are a multiple of three, so
        // "1234567" becomes "1,234,567" with nothing after the last digit.
        const size_t left = length - 1 - i;
        if (left > 0 && left % 3 == 0) out += culture.groupSeparator;
    }
}

// Integer digits and `decimals` decimals of an already rounded number.
void AppendFixed(std::string& out, const Digits& number, int decimals, bool grouped, const NumberCulture& culture) {
    std::string integer;
    // Integer digits run up to the scale, past the stored ones if need be. A scale of 0 or less
    // yields none, hence the "0"; 0.05 has scale -1, so its decimals start at index -1: '0', then
    // '5'.
    for (int i = 0; i < number.scale; ++i) integer += number.At(i);
    if (integer.empty()) integer = "0";
    if (grouped) {
        AppendGrouped(out, integer, culture);
    } else {
        out += integer;
    }
    if (decimals > 0) {
        out += culture.decimalSeparator;
        for (int i = 0; i < decimals; ++i) out += number.At(number.scale + i);
    }
}

void AppendExponent(std::string& out, int exponent, char letter, bool alwaysSign, int minDigits) {
    out += letter;
    if (exponent < 0) {
        out += '-';
        exponent = -exponent;
    } else if (alwaysSign) {
        out += '+';
    }
    std::string text = std::to_string(exponent);
    if (static_cast<int>(text.size()) < minDigits) out.append(minDigits - text.size(), '0');
    out += text;
}

void AppendScientific(std::string& out, const Digits& number, int decimals, char letter, int minExponentDigits,
                      const NumberCulture& culture) {
    out += number.At(0);
    if (decimals > 0) {
        out += culture.decimalSeparator;
        for (int i = 1; i <= decimals; ++i) out += number.At(i);
    }
    // Digits mean 0.d1d2d3..., one place off from d1.d2d3..., so 1234.5 with scale 4 has exponent
    // 3. Zero has scale 0 and would get -1.
    AppendExponent(out, number.IsZero() ? 0 : number.scale - 1, letter, true, minExponentDigits);
}

// "G": fixed notation while the exponent fits the precision, else d.ddE+XX; no trailing zeros.
void AppendGeneral(std::string& out, const Digits& number, int maxDigits, char letter, const NumberCulture& culture) {
    const int count = static_cast<int>(number.digits.size());
    if (number.IsZero()) {
        out += '0';
        return;
    }
    // The scale is one above the exponent, so fixed notation reaches down to 0.0001 (scale -3),
    // while 0.00001 becomes 1E-05. With count - 1 decimals exactly the stored digits are shown.
    if (number.scale > maxDigits || number.scale < -3) {
        AppendScientific(out, number, count - 1, letter, 2, culture);
        return;
    }
    if (number.scale <= 0) {
        out += '0';
    } else {
        for (int i = 0; i < number.scale; ++i) out += number.At(i);
    }
    if (count > number.scale) {
        out += culture.decimalSeparator;
        for (int i = number.scale; i < count; ++i) out += number.At(i);
    }
}

struct Standard {
    char letter = 0;   // 0 for a custom format
    int precision = -1;  // -1 when the format gives none
};

// Letter stays 0, meaning custom, unless the text is empty (taken as G) or one ASCII letter
// followed by digits alone: "N2" gives N and 2, while "0.00" and "kg0" are custom.
Standard ParseStandard(std::string_view format) {
    Standard standard;
    if (format.empty()) {
        standard.letter = 'G';
        return standard;
    }
    const char first = format[0];
    if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'))) return standard;
    // At most nine digits follow the letter, so precision can't overflow an int; longer texts
    // count as custom.
    if (format.size() > 10) return standard;
    int precision = 0;
    for (size_t i = 1; i < format.size(); ++i) {
        if (format[i] < '0' || format[i] > '9') return standard;
        precision = precision * 10 + (format[i] - '0');
    }
    // A precision bounds the text's length; an unbounded one ("F999999999") would build a
    // gigabyte string.
    if (precision > NumberFormatter::MAX_PRECISION) throw FormatError(PRECISION_TOO_LARGE);
    standard.letter = first;
    standard.precision = format.size() > 1 ? precision : -1;
    return standard;
}

// Goes by the flag alone, even when the digits are zero: -0.001 under "F2" gives "-0.00". Custom
// formats settle the sign in AppendCustom instead.
void AppendSign(std::string& out, const Digits& number, const NumberCulture& culture) {
    if (number.negative) out += culture.negativeSign;
}

int DecimalsOr(int precision, const NumberCulture& culture) {
    return precision >= 0 ? precision : culture.defaultDecimals;
}

// ---- custom formats --------------------------------------------------------------------------

struct Section {
    std::string_view text;
    int integerPlaceholders = 0;
    int firstIntegerZero = -1;   // index among integer placeholders of the first '0'
    int decimalPlaceholders = 0;
    int lastDecimalZero = -1;    // index among decimal placeholders of the last '0'
    bool hasPoint = false;
    bool grouped = false;
    int thousandsScale = 0;      // commas right before the point (or the end of the digits)
    int percentScale = 0;        // '%' ×100 each, '‰' ×1000 each
};

// Splits at ';' outside quotes and escapes.
std::vector<std::string_view> SplitSections(std::string_view format) {
    // The sections are views into format, which has to outlive them. There is at least one, as the
    // text after the last ';' is added even when empty.
    std::vector<std::string_view> sections;
    size_t start = 0;
    char quote = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '\\') {
            ++i;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            sections.push_back(format.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(format.substr(start));
    return sections;
}

// Counts the placeholders ahead of writing, because AppendCustomSection needs the totals at the
// first one it meets. Both walks must skip the same quoted and escaped characters, or their
// placeholder counts would no longer agree. "#,##0.00" gives 4 integer placeholders with
// firstIntegerZero 3, 2 decimal ones with lastDecimalZero 1, and grouped.
Section AnalyseSection(std::string_view text) {
    Section section;
    section.text = text;
    char quote = 0;
    int pendingCommas = 0;   // commas seen since the last digit placeholder
    bool placeholderSeen = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
            continue;
        }
        switch (c) {
            case '\\': ++i; break;
            case '\'':
            case '"': quote = c; break;
            case '0':
            case '#':
                if (section.hasPoint) {
                    if (c == '0') section.lastDecimalZero = section.decimalPlaceholders;
                    ++section.decimalPlaceholders;
                } else {
                    if (c == '0' && section.firstIntegerZero < 0) section.firstIntegerZero = section.integerPlaceholders;
                    // A comma groups when it has integer placeholders on both sides; one with none
                    // after it scales by a thousand instead.
                    if (pendingCommas > 0 && placeholderSeen) section.grouped = true;
                    pendingCommas = 0;
                    placeholderSeen = true;
                    ++section.integerPlaceholders;
                }
                break;
            case ',':
                if (!section.hasPoint) ++pendingCommas;
                break;
            case '.':
                if (!section.hasPoint) {
                    section.hasPoint = true;
                    // Commas still pending here each divide by 1000: "0,,.0" turns 1234567 into
                    // 1.2.
                    if (placeholderSeen) section.thousandsScale = pendingCommas;
                    pendingCommas = 0;
                }
                break;
            case '%': section.percentScale += 2; break;
            default:
                if (static_cast<unsigned char>(c) == 0xE2 && i + 2 < text.size() &&
                    static_cast<unsigned char>(text[i + 1]) == 0x80 && static_cast<unsigned char>(text[i + 2]) == 0xB0) {
                    section.percentScale += 3;  // per mille sign
                    i += 2;
                }
                break;
        }
    }
    if (!section.hasPoint && placeholderSeen) section.thousandsScale = pendingCommas;
    return section;
}

void ScaleAndRound(Digits& number, const Section& section) {
    if (!number.IsZero()) number.scale += section.percentScale - 3 * section.thousandsScale;
    RoundAwayFromZero(number, number.scale + section.decimalPlaceholders);
}

void AppendCustomSection(std::string& out, const Digits& number, const Section& section, bool writeSign,
                         const NumberCulture& culture) {
    const int integerCount = std::max(number.scale, 0);
    // Every place from the first '0' rightwards is filled: "#00" has 3 placeholders with the first
    // '0' at index 1, so at least 2 digits, and 5 prints as 05.
    const int minInteger = section.firstIntegerZero < 0 ? 0 : section.integerPlaceholders - section.firstIntegerZero;
    const int shownInteger = std::max(integerCount, minInteger);
    const int significantDecimals = std::max(static_cast<int>(number.digits.size()) - number.scale, 0);
    // Decimals reach to the last '0' or the last significant digit, whichever is further, within
    // the placeholders: "0.0#" shows 2 as 2.0 and 1.25 as 1.25.
    const int shownDecimals = std::min(std::max(section.lastDecimalZero + 1, significantDecimals), section.decimalPlaceholders);

    auto integerDigit = [&](int position) {  // position 0 = units
        // Positions count up from the units while At counts from the first digit, so in 1234
        // position 0 is index 3.
        const int index = integerCount - 1 - position;
        return position < integerCount ? number.At(index) : '0';
    };
    auto appendIntegerDigit = [&](int position) {
        out += integerDigit(position);
        if (section.grouped && position > 0 && position % 3 == 0) out += culture.groupSeparator;
    };

    if (writeSign) out += culture.negativeSign;
    int integerIndex = 0;
    int decimalIndex = 0;
    bool afterPoint = false;
    const std::string_view text = section.text;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '\\':
                if (i + 1 < text.size()) out += text[++i];
                break;
            case '\'':
            case '"': {
                // An unclosed quote runs to the end of the section, and i = stop then ends the
                // loop.
                const size_t end = text.find(c, i + 1);
                const size_t stop = end == std::string_view::npos ? text.size() : end;
                out += text.substr(i + 1, stop - i - 1);
                i = stop;
                break;
            }
            case '0':
            case '#':
                if (afterPoint) {
                    if (decimalIndex < shownDecimals) out += number.At(number.scale + decimalIndex);
                    ++decimalIndex;
                } else {
                    // This is the place the placeholder stands for, counted from the units. With
                    // "000-0000" and 12345678 the first one has position 6 and writes positions 7
                    // and 6, the others one each, giving 1234-5678.
                    const int position = section.integerPlaceholders - 1 - integerIndex;
                    if (integerIndex == 0) {
                        // The first placeholder also writes the digits the format has no room for.
                        for (int p = shownInteger - 1; p >= position; --p) appendIntegerDigit(p);
                    } else if (position < shownInteger) {
                        appendIntegerDigit(position);
                    }
                    ++integerIndex;
                }
                break;
            case ',': break;
            case '.':
                if (!afterPoint) {
                    afterPoint = true;
                    if (shownDecimals > 0) out += culture.decimalSeparator;
                }
                break;
            // Percent and per mille signs are copied here as plain text; their scaling is already
            // in the number.
            default: out += c; break;
        }
    }
}

void AppendCustom(std::string& out, Digits number, std::string_view format, const NumberCulture& culture) {
    const std::vector<std::string_view> sections = SplitSections(format);
    const bool negative = number.negative && !number.IsZero();
    size_t chosen = 0;
    if (negative && sections.size() >= 2 && !sections[1].empty()) chosen = 1;
    Section section = AnalyseSection(sections[chosen]);
    ScaleAndRound(number, section);
    if (number.IsZero() && sections.size() >= 3 && !sections[2].empty()) {
        section = AnalyseSection(sections[2]);
        chosen = 2;
    }
    // A value that rounds to zero is written without a sign.
    const bool writeSign = chosen == 0 && negative && !number.IsZero();
    AppendCustomSection(out, number, section, writeSign, culture);
}

// ---- integers --------------------------------------------------------------------------------

void AppendHex(std::string& out, uint64_t bitsValue, int precision, bool upper) {
    std::array<char, 24> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), bitsValue, 16);
    std::string text(buffer.data(), result.ptr);
    if (upper) std::transform(text.begin(), text.end(), text.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
    // Precision is a minimum width, and -1 adds nothing: 255 under "X4" gives 00FF.
    if (precision > static_cast<int>(text.size())) out.append(precision - text.size(), '0');
    out += text;
}

// Takes the value in two forms: magnitude and sign for the decimal notations, and bitsValue, the
// two's complement pattern at the type's width, for hex, which writes no sign.
void AppendInteger(std::string& out, uint64_t magnitude, bool negative, uint64_t bitsValue, std::string_view format,
                   const NumberCulture& culture) {
    const Standard standard = ParseStandard(format);
    Digits number = FromUnsigned(magnitude, negative);
    switch (standard.letter) {
        case 0: AppendCustom(out, number, format, culture); return;
        case 'D':
        case 'd': {
            AppendSign(out, number, culture);
            // Written from magnitude because number has lost its trailing zeros. The padding
            // doesn't count the sign: -5 under "D3" gives -005.
            std::string text = std::to_string(magnitude);
            if (standard.precision > static_cast<int>(text.size())) out.append(standard.precision - text.size(), '0');
            out += text;
            return;
        }
        case 'X':
        case 'x': AppendHex(out, bitsValue, standard.precision, standard.letter == 'X'); return;
        case 'F':
        case 'f':
        case 'N':
        case 'n':
            AppendSign(out, number, culture);
            AppendFixed(out, number, DecimalsOr(standard.precision, culture), standard.letter == 'N' || standard.letter == 'n', culture);
            return;
        case 'P':
        case 'p':
            AppendSign(out, number, culture);
            // Times 100 is a shift of the scale by two. Zero is left out, since a scale of 2 would
            // print it as 00.
            if (!number.IsZero()) number.scale += 2;
            AppendFixed(out, number, DecimalsOr(standard.precision, culture), true, culture);
            out += " %";
            return;
        case 'E':
        case 'e': {
            const int decimals = standard.precision >= 0 ? standard.precision : 6;
            // One digit stands before the point, hence decimals + 1. Rounding must come first
            // because a carry changes the exponent: 99960 under "E2" becomes 1.00E+005.
            RoundAwayFromZero(number, decimals + 1);
            AppendSign(out, number, culture);
            AppendScientific(out, number, decimals, standard.letter, 3, culture);
            return;
        }
        case 'G':
        case 'g':
        case 'R':
        case 'r': {
            const int digits = static_cast<int>(number.digits.size());
            // Without a precision the limit is at least the scale, so integers stay in fixed
            // notation. "G2" rounds 1234 to "12" with scale 4, above the limit of 2, and gives
            // 1.2E+03. G0 counts as no precision, and R ignores its own.
            int maxDigits = std::max(digits, number.scale);
            if ((standard.letter == 'G' || standard.letter == 'g') && standard.precision > 0) {
                maxDigits = standard.precision;
                RoundAwayFromZero(number, maxDigits);
            }
            AppendSign(out, number, culture);
            AppendGeneral(out, number, maxDigits, standard.letter == 'g' ? 'e' : 'E', culture);
            return;
        }
        default: throw FormatError(INVALID_SPECIFIER);
    }
}

}  // namespace

void NumberFormatter::AppendSigned(std::string& out, int64_t value, int bits, std::string_view format,
                                   const NumberCulture& culture) {
    const bool negative = value < 0;
    // Negating as unsigned is also defined for the smallest int64_t, whose magnitude 2^63 has no
    // int64_t form.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    uint64_t bitsValue = static_cast<uint64_t>(value);
    // Widening a negative value set the upper bits, so they are masked off: an 8-bit -1 shows FF,
    // not sixteen F's. A shift by 64 is undefined, so full width skips this.
    if (bits > 0 && bits < 64) bitsValue &= (uint64_t{1} << bits) - 1;
    AppendInteger(out, magnitude, negative, bitsValue, format, culture);
}

void NumberFormatter::AppendUnsigned(std::string& out, uint64_t value, std::string_view format,
                                     const NumberCulture& culture) {
    AppendInteger(out, value, false, value, format, culture);
}

void NumberFormatter::AppendFloating(std::string& out, double value, bool single, std::string_view format,
                                     const NumberCulture& culture) {
    const Standard standard = ParseStandard(format);
    // Integer notations are refused ahead of the NaN and infinity branches, so those values throw
    // here too instead of writing text.
    if (standard.letter == 'D' || standard.letter == 'd' || standard.letter == 'X' || standard.letter == 'x') {
        throw FormatError(INVALID_SPECIFIER);
    }
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        if (value < 0) out += culture.negativeSign;
        out += "Infinity";
        return;
    }
    switch (standard.letter) {
        case 0: {
            // The value is reduced to 15 or 7 significant digits and then rounded in decimal, so
            // 1.005 under "0.00" gives 1.01, while "F2" rounds the binary value, slightly below
            // 1.005, to 1.00.
            Digits number = FromSignificant(value, single ? SINGLE_CUSTOM_DIGITS : DOUBLE_CUSTOM_DIGITS);
            number.negative = std::signbit(value);
            AppendCustom(out, number, format, culture);
            return;
        }
        case 'F':
        case 'f':
        case 'N':
        case 'n': {
            const int decimals = DecimalsOr(standard.precision, culture);
            const Digits number = FromFixed(value, decimals);
            AppendSign(out, number, culture);
            AppendFixed(out, number, decimals, standard.letter == 'N' || standard.letter == 'n', culture);
            return;
        }
        case 'P':
        case 'p': {
            const int decimals = DecimalsOr(standard.precision, culture);
            // Two more decimals are kept because the scale then moves by two: 0.1234 under "P1" is
            // rounded to 0.123 and written 12.3 %.
            Digits number = FromFixed(value, decimals + 2);
            if (!number.IsZero()) number.scale += 2;
            AppendSign(out, number, culture);
            AppendFixed(out, number, decimals, true, culture);
            out += " %";
            return;
        }
        case 'E':
        case 'e': {
            const int decimals = standard.precision >= 0 ? standard.precision : 6;
            const Digits number = FromSignificant(value, decimals + 1);
            AppendSign(out, number, culture);
            AppendScientific(out, number, decimals, standard.letter, 3, culture);
            return;
        }
        case 'G':
        case 'g':
        case 'R':
        case 'r': {
            const char letter = standard.letter == 'g' ? 'e' : 'E';
            const bool shortest = standard.precision <= 0 || standard.letter == 'R' || standard.letter == 'r';
            Digits number;
            int maxDigits = 0;
            if (shortest) {
                number = FromShortest(value, single);
                // The limit grows with the shortest text when that has more digits. For a double,
                // 1e14 has scale 15 and is written out, while 1e15 becomes 1E+15.
                maxDigits = std::max(static_cast<int>(number.digits.size()), single ? SINGLE_GENERAL_DIGITS : DOUBLE_GENERAL_DIGITS);
            } else {
                number = FromSignificant(value, standard.precision);
                maxDigits = standard.precision;
            }
            number.negative = std::signbit(value);
            AppendSign(out, number, culture);
            AppendGeneral(out, number, maxDigits, letter, culture);
            return;
        }
        default: throw FormatError(INVALID_SPECIFIER);
    }
}

std::string NumberFormatter::Format(int64_t value, std::string_view format, const NumberCulture& culture) {
    std::string out;
    // Passing 64 means a narrower negative widened for this call shows all sixteen hex digits: -1
    // under "X" gives FFFFFFFFFFFFFFFF.
    AppendSigned(out, value, 64, format, culture);
    return out;
}

std::string NumberFormatter::Format(double value, std::string_view format, const NumberCulture& culture) {
    std::string out;
    AppendFloating(out, value, false, format, culture);
    return out;
}

std::string NumberFormatter::Format(float value, std::string_view format, const NumberCulture& culture) {
    std::string out;
    // Widening to double loses nothing; the true flag makes custom and shortest texts use float
    // digits, so 0.1f prints as 0.1.
    AppendFloating(out, value, true, format, culture);
    return out;
}

}  // namespace Utils
