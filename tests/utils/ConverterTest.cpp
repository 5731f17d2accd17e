/*
 * Pins how Converter turns free text into numbers: 64-bit integers pick the digits out of the
 * noise, narrower integers refuse values out of range, and decimals fall back to 0. The tests call
 * static functions and share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "utils/Converter.h"

using Utils::Converter;

namespace {

// Digits are joined across anything between them, and a minus counts only before the first digit:
// "1-23" gives 123, "--5" gives -5. A decimal point is dropped too, so "12.50 $" reads as 1250,
// and text with no digits gives 0.
TEST(ConverterTest, ParsingReadsOnlyTheDigits) {
    struct Case {
        const char* text;
        int64_t signedValue;
        uint64_t unsignedValue;
    };
    const Case cases[] = {
        {"123", 123, 123},       {"-123", -123, 123},   {"1-23", 123, 123},     {"1 2a3", 123, 123},
        {"Lv. -12", -12, 12},    {"--5", -5, 5},        {"", 0, 0},             {"abc", 0, 0},
        {"-", 0, 0},             {"12.50 $", 1250, 1250}, {"0007", 7, 7},
        {"9223372036854775807", std::numeric_limits<int64_t>::max(), 9223372036854775807ull},
        // Beyond 64 bits the value wraps.
        {"18446744073709551616", 0, 0},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min(), 9223372036854775808ull},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Converter::ParseInteger(c.text), c.signedValue) << c.text;
        EXPECT_EQ(Converter::ToInt64(c.text), c.signedValue) << c.text;
        EXPECT_EQ(Converter::ParseUInteger(c.text), c.unsignedValue) << c.text;
        EXPECT_EQ(Converter::ToUInt64(c.text), c.unsignedValue) << c.text;
    }
}

// The probes sit on the edges of each width: 255 fits a byte and 256 raises, where the 64-bit
// forms above wrap instead.
TEST(ConverterTest, NarrowFormsRaiseOnOverflow) {
    EXPECT_EQ(Converter::ToSByte("-128"), -128);
    EXPECT_THROW(Converter::ToSByte("128"), std::overflow_error);
    EXPECT_EQ(Converter::ToInt16("x32767"), 32767);
    EXPECT_THROW(Converter::ToInt16("-32769"), std::overflow_error);
    EXPECT_EQ(Converter::ToInt32("-2147483648"), std::numeric_limits<int32_t>::min());
    EXPECT_THROW(Converter::ToInt32("2147483648"), std::overflow_error);
    EXPECT_EQ(Converter::ToByte("-255"), 255);  // the sign is skipped for unsigned forms
    EXPECT_THROW(Converter::ToByte("256"), std::overflow_error);
    EXPECT_EQ(Converter::ToUInt16("65535"), 65535);
    EXPECT_THROW(Converter::ToUInt16("65536"), std::overflow_error);
    EXPECT_EQ(Converter::ToUInt32("4294967295"), 4294967295u);
    EXPECT_THROW(Converter::ToUInt32("4294967296"), std::overflow_error);
}

TEST(ConverterTest, DecimalsAreReadAfterLettersBecomeBlanks) {
    struct Case {
        const char* text;
        long double value;
    };
    // Blanks may surround the number but not split it: "USD12.5" reads as 12.5, while "1e5" turns
    // into "1 5" and gives 0. A dollar sign is no letter, so "$12" gives 0.
    const Case cases[] = {
        {"", 0},          {"abc", 0},          {"12", 12},           {"12.5 USD", 12.5L},
        {"USD12.5", 12.5L}, {"1,234.5", 1234.5L}, {"-3.25", -3.25L},   {"3.25-", -3.25L},
        {" +7 ", 7},      {"1 2", 0},          {"$12", 0},           {"1.2.3", 0},
        {".5", 0.5L},     {"5.", 5},           {"1e5", 0},           {"12abc34", 0},
        {"99999999999999999999999999999", 0},  // beyond a decimal's range
    };
    for (const Case& c : cases) EXPECT_EQ(Converter::ToDecimal(c.text), c.value) << c.text;
}

TEST(ConverterTest, WhiteCharacters) {
    for (char ch : {' ', '\t', '\n', '\v', '\f', '\r'}) EXPECT_TRUE(Converter::IsWhite(ch)) << int(ch);
    // Codes 8 and 14 lie just outside the run from 9 to 13 that counts as white.
    for (char ch : {'a', '0', '\0', '\x08', '\x0E', '_'}) EXPECT_FALSE(Converter::IsWhite(ch)) << int(ch);
}

}  // namespace
