/*
 * Checks number formatting from single values up to composite strings with numbered items.
 * NumberFormatter turns a value into text by a standard specifier, such as N2, or a custom
 * pattern, such as #,##0; CompositeFormat places such texts into a string and adds alignment and
 * brace escapes. The culture is an argument of every call, so no test changes shared state.
 * Unusable specifiers and malformed strings surface as FormatError.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "utils/CompositeFormat.h"
#include "utils/FormatError.h"
#include "utils/NumberFormatter.h"

using Utils::CompositeFormat;
using Utils::FormatError;
using Utils::NumberCulture;
using Utils::NumberFormatter;

namespace {

// Swapping comma and point makes a mix-up of the two separators show in the result.
NumberCulture German() {
    NumberCulture culture;
    culture.decimalSeparator = ",";
    culture.groupSeparator = ".";
    return culture;
}

struct IntegerCase {
    int64_t value;
    const char* format;
    const char* expected;
};

TEST(NumberFormatterTest, IntegersWithStandardAndCustomFormats) {
    // The number after the letter differs in meaning: D and X pad with zeros to that many digits
    // (5 with D2 gives 05), N and F set the decimals, G counts significant digits. In a custom
    // pattern, semicolons split sections for positive, negative and zero values, so -3 with 0;(0)
    // gives (3) without a minus. Each trailing comma divides by 1000: 1234567 with 0,, becomes
    // 1.23 and prints 1.
    const IntegerCase cases[] = {
        {7, "", "7"},           {-42, "", "-42"},         {7, "00", "07"},          {7, "000", "007"},
        {1234, "00", "1234"},   {5, "D2", "05"},          {-5, "D2", "-05"},        {123, "D2", "123"},
        {5, "d4", "0005"},      {255, "X2", "FF"},        {255, "x4", "00ff"},      {10, "X", "A"},
        {9999, "N0", "9,999"},  {-1234567, "N0", "-1,234,567"}, {1234, "N2", "1,234.00"}, {5, "F2", "5.00"},
        {5, "F", "5.00"},       {0, "N0", "0"},           {12, "P0", "1,200 %"},    {12345, "E2", "1.23E+004"},
        {12355, "E2", "1.24E+004"}, {12345, "e0", "1e+004"}, {123, "G", "123"},     {123456, "G3", "1.23E+05"},
        {1234567, "#,##0", "1,234,567"}, {0, "#", ""},    {0, "0", "0"},            {42, "'#'0", "#42"},
        {42, "\\#0", "#42"},    {-3, "0;(0)", "(3)"},     {0, "0;(0);zero", "zero"}, {3, "0;(0);zero", "3"},
        {1234567, "0,,", "1"},  {7, "0 units", "7 units"}, {-7, "0", "-7"},         {42, "R", "42"},
    };
    for (const IntegerCase& c : cases) {
        EXPECT_EQ(NumberFormatter::Format(c.value, c.format, NumberCulture::Invariant()), c.expected)
            << c.value << " with \"" << c.format << "\"";
    }
}

// A negative value in hex prints as two's complement, so the width argument decides the digits: -2
// in 8 bits is FE, -1 in 32 bits is eight Fs. The Append functions add to the text already there,
// hence the clear between calls.
TEST(NumberFormatterTest, NegativeHexUsesTheIntegerWidth) {
    const NumberCulture& invariant = NumberCulture::Invariant();
    std::string out;
    NumberFormatter::AppendSigned(out, -1, 32, "X", invariant);
    EXPECT_EQ(out, "FFFFFFFF");
    out.clear();
    NumberFormatter::AppendSigned(out, -2, 8, "X2", invariant);
    EXPECT_EQ(out, "FE");
    out.clear();
    NumberFormatter::AppendSigned(out, -1, 64, "x", invariant);
    EXPECT_EQ(out, "ffffffffffffffff");
    out.clear();
    NumberFormatter::AppendUnsigned(out, std::numeric_limits<uint64_t>::max(), "N0", invariant);
    EXPECT_EQ(out, "18,446,744,073,709,551,615");
    out.clear();
    // The lowest int64_t has no positive counterpart in its own type, so negating it before
    // printing would overflow.
    NumberFormatter::AppendSigned(out, std::numeric_limits<int64_t>::min(), 64, "", invariant);
    EXPECT_EQ(out, "-9223372036854775808");
}

struct FloatingCase {
    double value;
    // Says whether the value is to be read as a float. 0.1f prints as 0.1 when set, but as
    // 0.10000000149011612 when taken as a double.
    bool single;
    const char* format;
    const char* expected;
};

// The two format families round differently. Standard ones start from the exact binary value:
// 1.005 is stored slightly lower, so F2 gives 1.00, while the true tie 0.125 goes to the even
// 0.12. Custom ones first round to 15 significant digits, which restores 1.005, and then take the
// half up to 1.01. The sign differs as well: -0.001 is -0.00 under F2 but 0.0 under the pattern
// 0.0.
TEST(NumberFormatterTest, FloatingPointWithStandardAndCustomFormats) {
    // With no format, size alone does not choose scientific notation: 1e7f prints as 1E+07, yet
    // the larger 16777216.0f stays plain.
    const FloatingCase cases[] = {
        // shortest text that reads back, double and float
        {1.5, false, "", "1.5"},            {0.1, false, "", "0.1"},           {0.1f, true, "", "0.1"},
        {0.1f, false, "", "0.10000000149011612"}, {-0.25, false, "", "-0.25"}, {100, false, "", "100"},
        {1e14, false, "", "100000000000000"}, {1e15, false, "", "1E+15"},     {1.5e-7, false, "", "1.5E-07"},
        {0.0001, false, "", "0.0001"},      {1e-5, false, "", "1E-05"},        {1e7f, true, "", "1E+07"},
        {16777216.0f, true, "", "16777216"}, {123456.7f, true, "R", "123456.7"}, {0, false, "", "0"},
        // fixed and grouped, rounded from the exact value with halves to even
        {59.5, false, "f", "59.50"},        {2.5, false, "F2", "2.50"},        {1.005, false, "F2", "1.00"},
        {0.125, false, "F2", "0.12"},       {0.375, false, "F2", "0.38"},      {2.5, false, "F0", "2"},
        {3.5, false, "F0", "4"},            {1234.5678, false, "N2", "1,234.57"}, {-1234.5, false, "N0", "-1,234"},
        {999.999, false, "N2", "1,000.00"}, {4398.04, false, "N2", "4,398.04"}, {-0.001, false, "F2", "-0.00"},
        {12.34f, true, "N2", "12.34"},      {0.5, false, "P1", "50.0 %"},      {1234.5, false, "E3", "1.234E+003"},
        {0.000123, false, "e2", "1.23e-004"}, {1234.5, false, "G3", "1.23E+03"}, {0.5, false, "G3", "0.5"},
        // custom: first 15 significant digits, halves away from zero
        {7.0, false, "00", "07"},           {2.5, false, "0", "3"},            {1.005, false, "0.00", "1.01"},
        {0.5, false, "#.##", ".5"},         {1.0, false, "0.##", "1"},         {1234.5, false, "#,##0.00", "1,234.50"},
        {0.256, false, "0%", "26%"},        {-0.001, false, "0.0", "0.0"},     {-2.5, false, "0.0;minus 0.0", "minus 2.5"},
        {0.1 + 0.2, false, "0.00000000000000000", "0.30000000000000000"},
        // not finite
        {std::numeric_limits<double>::infinity(), false, "F2", "Infinity"},
        {-std::numeric_limits<double>::infinity(), false, "", "-Infinity"},
        {std::nan(""), false, "N2", "NaN"},
    };
    for (const FloatingCase& c : cases) {
        std::string out;
        NumberFormatter::AppendFloating(out, c.value, c.single, c.format, NumberCulture::Invariant());
        EXPECT_EQ(out, c.expected) << c.value << (c.single ? "f" : "") << " with \"" << c.format << "\"";
    }
}

TEST(NumberFormatterTest, CurrentCultureSeparators) {
    const NumberCulture german = German();
    EXPECT_EQ(NumberFormatter::Format(1234567.891, "N2", german), "1.234.567,89");
    EXPECT_EQ(NumberFormatter::Format(1.5, "", german), "1,5");
    EXPECT_EQ(NumberFormatter::Format(1.5e-7, "", german), "1,5E-07");
    EXPECT_EQ(NumberFormatter::Format(1234.5, "#,##0.00", german), "1.234,50");
    EXPECT_EQ(NumberFormatter::Format(int64_t{1234}, "N1", german), "1.234,0");
    EXPECT_EQ(NumberFormatter::Format(0.5f, "P0", german), "50 %");
}

// D and X are for integers, so a floating value with them raises; Q and K name no format at all.
TEST(NumberFormatterTest, UnusableSpecifiersRaise) {
    const NumberCulture& invariant = NumberCulture::Invariant();
    EXPECT_THROW(NumberFormatter::Format(1.5, "D2", invariant), FormatError);
    EXPECT_THROW(NumberFormatter::Format(1.5f, "X", invariant), FormatError);
    EXPECT_THROW(NumberFormatter::Format(int64_t{1}, "Q", invariant), FormatError);
    EXPECT_THROW(NumberFormatter::Format(1.0, "K3", invariant), FormatError);
    // Precision is capped so a format string can't ask for a gigabyte of digits.
    EXPECT_EQ(NumberFormatter::Format(1.0, "F99", invariant).size(), 101u);
    // 99 is the highest precision accepted: D99 pads 7 with 98 zeros, and F99 above gives one
    // digit, the point and 99 decimals.
    EXPECT_EQ(NumberFormatter::Format(int64_t{7}, "D99", invariant).size(), 99u);
    // 100 is the first precision refused. The D and X rows test the cap only through the integer,
    // as a double refuses those letters anyway.
    for (const char* tooLong : {"F100", "F999999999", "D100", "X1000", "E999", "N123456789"}) {
        EXPECT_THROW(NumberFormatter::Format(int64_t{1}, tooLong, invariant), FormatError) << tooLong;
        EXPECT_THROW(NumberFormatter::Format(1.5, tooLong, invariant), FormatError) << tooLong;
    }
}

TEST(CompositeFormatTest, SubstitutesAlignsAndEscapes) {
    const NumberCulture& invariant = NumberCulture::Invariant();
    EXPECT_EQ(CompositeFormat::Format(invariant, "{0:00}:{1:00}:{2:00}", 1, 2, 5), "01:02:05");
    EXPECT_EQ(CompositeFormat::Format(invariant, "{1} before {0}", "b", "a"), "a before b");
    // A positive width aligns right and a negative one left. Padding comes after the specifier: F1
    // gives 1.5, then two blanks fill it to 5.
    EXPECT_EQ(CompositeFormat::Format(invariant, "{0,5}|{0,-5}|{0, 5:F1}|", 1.5), "  1.5|1.5  |  1.5|");
    EXPECT_EQ(CompositeFormat::Format(invariant, "{{{0}}} {{}}", 7), "{7} {}");
    EXPECT_EQ(CompositeFormat::Format(invariant, "{0} {1} {2}", true, 'c', std::string("text")), "True c text");
    EXPECT_EQ(CompositeFormat::Format(invariant, "no items"), "no items");
    EXPECT_EQ(CompositeFormat::Format(invariant, "{0}{0}", 3u), "33");
    // A null C string formats as empty text rather than raising.
    const char* none = nullptr;
    EXPECT_EQ(CompositeFormat::Format(invariant, "[{0}]", none), "[]");
    EXPECT_EQ(CompositeFormat::Format(German(), "{0:F2}", 2.5), "2,50");
}

TEST(CompositeFormatTest, MalformedFormatsRaiseWithTheirReason) {
    struct Case {
        const char* format;
        const char* message;
    };
    // The last two rows are well formed and fail later: {1} has no second argument to refer to,
    // and D2 meets the double 1.5, so the message is about the specifier instead.
    const Case cases[] = {
        {"{0", CompositeFormat::BAD_FORMAT},    {"{", CompositeFormat::BAD_FORMAT},
        {"}", CompositeFormat::BAD_FORMAT},     {"{x}", CompositeFormat::BAD_FORMAT},
        {"{ 0}", CompositeFormat::BAD_FORMAT},  {"{0,}", CompositeFormat::BAD_FORMAT},
        {"{0:F{1}}", CompositeFormat::BAD_FORMAT}, {"{-1}", CompositeFormat::BAD_FORMAT},
        {"{1}", CompositeFormat::BAD_INDEX},    {"{0:D2}", "Format specifier was invalid."},
    };
    for (const Case& c : cases) {
        try {
            CompositeFormat::Format(NumberCulture::Invariant(), c.format, 1.5);
            ADD_FAILURE() << c.format << " did not raise";
        } catch (const FormatError& error) {
            EXPECT_STREQ(error.what(), c.message) << c.format;
        }
    }
}

}  // namespace
