/*
 * Pins the texts and values that StringUtils returns: short and fixed number forms, amounts read
 * from text, joining, replacing, formatting, hex characters, reused buffers, durations and dates.
 * The number culture is shared by the whole process, so some tests switch to a German one part way
 * to show which calls follow it, and the fixture resets it afterwards. The date test runs under a
 * second fixture that puts a fixed zone into TZ and later restores the old value. Most
 * expectations are exact strings, so a change in rounding, grouping or suffix choice shows up
 * here.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include "utils/FormatError.h"
#include "utils/StringUtils.h"

using Utils::NumberCulture;
using Utils::StringUtils;
using Utils::TimeSpan;

namespace {

class StringUtilsTest : public ::testing::Test {
protected:
    // Runs even after a failed test, so a German culture can't leak into the separators another
    // test expects.
    void TearDown() override { NumberCulture::ResetCurrent(); }

    // Swaps the roles of comma and point. A text that stays the same after this call shows that
    // its method ignores the current culture.
    static void UseGerman() {
        NumberCulture german;
        german.decimalSeparator = ",";
        german.groupSeparator = ".";
        NumberCulture::SetCurrent(german);
    }
};

TEST_F(StringUtilsTest, ShortMoneyTextsOfTheSinglePrecisionEntry) {
    struct Case {
        float input;
        const char* text;
    };
    // Values under 10000 in size stay whole and grouped; larger ones are divided by 1000 per
    // suffix. Decimals are cut, not rounded: 999999 becomes 999.999 and reads 999.99k. B is the
    // last suffix, so 2^42, which a float holds exactly, stays at 4,398.04B.
    const Case cases[] = {
        {9999, "9,999"},  {10000, "10k"},      {12345, "12.34k"},     {10000.5f, "10k"},       {1500000, "1.5M"},
        {2000000000, "2B"}, {999999, "999.99k"}, {4398046511104.0f, "4,398.04B"}, {-12345, "-12.34k"}, {0, "0"},
        {-9999, "-9,999"}, {1000000, "1M"},
    };
    for (const Case& c : cases) EXPECT_EQ(StringUtils::NumberToShortString(c.input), c.text) << c.input;
    // The invariant culture holds whatever the device uses.
    UseGerman();
    EXPECT_EQ(StringUtils::NumberToShortString(12345.0f), "12.34k");
    EXPECT_EQ(StringUtils::NumberToShortString(9999.0f), "9,999");
}

TEST_F(StringUtilsTest, ShortMoneyTextsWithCustomSuffixesAndLimits) {
    // The empty first name belongs to an undivided value, the second to one division. 12345678 /
    // 1000 = 12345.678 is still above 1000, but no name follows K.
    const std::vector<std::string> names{"", "K"};
    // The last suffix stops the division.
    EXPECT_EQ(StringUtils::NumberToShortString(12345678.0, 1000, 2, 0, names), "12,345.67K");
    EXPECT_EQ(StringUtils::NumberToShortString(1234.0, 1000, 1, 0, names), "1.2K");
    // An empty list selects the built-in suffixes, which is why the calls below can end in B and
    // k.
    EXPECT_EQ(StringUtils::NumberToShortString(999.0, 1000, 2, 0, {}), "999");
    // Starting at the last suffix, nothing is divided; min only applies to the first call.
    EXPECT_EQ(StringUtils::NumberToShortString(5e12, 1000, 2, 3, {}), "5,000,000,000,000B");
    // 12.5 is far under 1000 yet gets k, because start index 1 already names that suffix.
    EXPECT_EQ(StringUtils::NumberToShortString(12.5, 1000, 2, 1, {}), "12.5k");
}

// The whole-number forms divide once by 1000 and drop the remainder: 1999 / 1000 = 1, and 1234567
// stays at 1234k instead of moving on to M. The negative value keeps its plain digits.
TEST_F(StringUtilsTest, ShortTextOfWholeNumbers) {
    EXPECT_EQ(StringUtils::NumberToShortString(999), "999");
    EXPECT_EQ(StringUtils::NumberToShortString(1999), "1k");
    EXPECT_EQ(StringUtils::NumberToShortString(int64_t{-5000}), "-5000");
    EXPECT_EQ(StringUtils::NumberToShortString(int64_t{1234567}), "1234k");
}

TEST_F(StringUtilsTest, SmartNumbers) {
    // 999.5 is under the limit of 1000 but must already read 1k, while 998 stays plain.
    EXPECT_EQ(StringUtils::ToSmartNumber(999.5, 1, 1000), "1k");
    EXPECT_EQ(StringUtils::ToSmartNumber(998, 1, 1000), "998");
    EXPECT_EQ(StringUtils::ToSmartNumber(1234567, 1, 1000), "1.2M");
    EXPECT_EQ(StringUtils::ToSmartNumber(-5000, 1, 1000), "-5000");
    EXPECT_EQ(StringUtils::ToSmartNumber(2.5e12, 0, 1000), "2500B");  // no suffix beyond B
    EXPECT_EQ(StringUtils::ToSmartNumber(1250, 1, 1000), "1.2k");     // 1.25 rounds to even
    UseGerman();
    // Unlike the short money texts, this form follows the current culture.
    EXPECT_EQ(StringUtils::ToSmartNumber(1234567, 1, 1000), "1,2M");
}

TEST_F(StringUtilsTest, NumberTextsInFixedFormats) {
    // The flag treats the input as hundredths: 1234567 / 100 = 12345.67.
    EXPECT_EQ(StringUtils::NumberToString(1234567, 2, true, "N"), "12,345.67");
    EXPECT_EQ(StringUtils::NumberToString(int64_t{1234567}, 2, true, "N"), "12,345.67");
    // -5 hundredths are -0.05, which one decimal place turns into -0.1. The divisor stays 100 and
    // does not follow the decimal count.
    EXPECT_EQ(StringUtils::NumberToString(int16_t{-5}, 1, true, "F"), "-0.1");
    // 16-bit input is computed as a float, so an integer-only format is refused.
    EXPECT_THROW(StringUtils::NumberToString(int16_t{5}, 3, false, "D"), Utils::FormatError);
    // 2.5 lies exactly between 2 and 3 and goes to the even neighbour.
    EXPECT_EQ(StringUtils::NumberToString(2.5, 0, false, "F"), "2");
    EXPECT_EQ(StringUtils::NumberToString(0.5f, 1, false, "P"), "50.0 %");
    // Single precision for 32-bit input: 123456789 is not a float, so it comes out as 123456792.
    EXPECT_EQ(StringUtils::NumberToString(123456789, 0, false, "N"), "123,456,792");
    EXPECT_EQ(StringUtils::NumberToString(int64_t{123456789}, 0, false, "N"), "123,456,789");
    UseGerman();
    // The comma still groups and the point still marks decimals, so this call keeps to the
    // invariant culture.
    EXPECT_EQ(StringUtils::NumberToString(1234.5, 1, false, "N"), "1,234.5");
}

TEST_F(StringUtilsTest, AmountTexts) {
    struct Case {
        const char* amount;
        int32_t asInt;
        int64_t asLong;
    };
    // Outer spaces and the case of the suffix don't matter, and empty text is 0. For 5b the int
    // result is 5000000000 - 4294967296 = 705032704, the low 32 bits of the product.
    const Case cases[] = {
        {"3K", 3000, 3000},          {"3k", 3000, 3000},        {"2.5k", 25000, 25000},
        {" 7m ", 7000000, 7000000}, {"2B", 2000000000, 2000000000}, {"12", 12, 12},
        {"-4k", -4000, -4000},      {"1,500", 1500, 1500},     {"", 0, 0},
        {"5b", 705032704, 5000000000},  // the int form multiplies in 32 bits
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringUtils::AmountStringToInt(c.amount), c.asInt) << c.amount;
        EXPECT_EQ(StringUtils::AmountStringToLong(c.amount), c.asLong) << c.amount;
    }
    // The number in front of a suffix must itself fit 32 bits: 3000000000 exceeds 2147483647 and
    // throws, while the product for 5b wraps.
    EXPECT_THROW(StringUtils::AmountStringToInt("3000000000"), std::overflow_error);
}

TEST_F(StringUtilsTest, JoiningAndConcatenating) {
    EXPECT_EQ(StringUtils::JoinJSON(std::vector<std::string>{}), "{}");
    // Empty parts are left out together with their comma.
    EXPECT_EQ(StringUtils::JoinJSON(std::vector<std::string>{"", ""}), "{}");
    EXPECT_EQ(StringUtils::JoinJSON(std::vector<std::string>{"\"a\":1", "", "\"b\":\"x\""}), "{\"a\":1,\"b\":\"x\"}");
    EXPECT_EQ(StringUtils::Join(", ", std::vector<int>{1, 2, 3}), "1, 2, 3");
    EXPECT_EQ(StringUtils::Join("", std::vector<std::string>{"a", "b"}), "ab");
    EXPECT_EQ(StringUtils::Join("-", std::vector<double>{}), "");
    EXPECT_EQ(StringUtils::Concat(std::vector<std::string>{}), "");
    EXPECT_EQ(StringUtils::Concat({"a", "b", "c"}), "abc");
    UseGerman();
    // Numbers are written in the current culture, so the separator here is a semicolon to keep it
    // apart from the decimal comma.
    EXPECT_EQ(StringUtils::Join(";", std::vector<double>{1.5, 2}), "1,5;2");
}

TEST_F(StringUtilsTest, ReplacingInOrder) {
    // The pair with an empty search text must leave the result alone.
    const std::vector<std::pair<std::string, std::string>> pairs{{"cat", "dog"}, {"dog", "fox"}, {"", "x"}};
    // The second pair sees the result of the first.
    EXPECT_EQ(StringUtils::Replace("cat and dog", pairs), "fox and fox");
    const std::vector<std::pair<std::string, std::string>> growing{{"a", "aa"}};
    // Inserted text is not searched again by the same pair, or replacing a by aa would never end.
    EXPECT_EQ(StringUtils::Replace("banana", growing), "baanaanaa");
    const std::vector<std::pair<char, char>> chars{{'a', 'b'}, {'b', 'c'}};
    // Character pairs run in order too: ab becomes bb, then cc.
    EXPECT_EQ(StringUtils::Replace("ab", chars), "cc");
}

TEST_F(StringUtilsTest, FormatOfTextArguments) {
    EXPECT_EQ(StringUtils::Format("", {"x"}), "");
    // With no arguments the text comes back as it is, braces included.
    EXPECT_EQ(StringUtils::Format("{0} stays", std::span<const std::string>()), "{0} stays");
    EXPECT_EQ(StringUtils::Format("{1}-{0}", {"a", "b"}), "b-a");
    try {
        // Must throw, so the next line is reached only on failure. The catch checks that the
        // message quotes the whole format text.
        StringUtils::Format("{0", {"a"});
        ADD_FAILURE() << "no error";
    } catch (const Utils::FormatError& error) {
        EXPECT_STREQ(error.what(), "Wrong string format: ''{0''");
    }
    EXPECT_THROW(StringUtils::Format("{3}", {"a"}), Utils::FormatError);
}

TEST_F(StringUtilsTest, CharactersFromHex) {
    EXPECT_EQ(StringUtils::GetCharFromHex("41"), u'A');
    // Spaces count towards the length, so this text has the full four characters; the digits are
    // read without them.
    EXPECT_EQ(StringUtils::GetCharFromHex(" 41 "), u'A');
    EXPECT_EQ(StringUtils::GetCharFromHex("e001"), u'\xE001');
    EXPECT_EQ(StringUtils::GetCharFromHex("F"), u'\x0F');
    // A wrong length has its own exception type: 12345 holds valid digits and is refused for its
    // length alone.
    for (const char* wrongLength : {"", "12345"}) {
        try {
            StringUtils::GetCharFromHex(wrongLength);
            ADD_FAILURE() << "no error for \"" << wrongLength << "\"";
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), "Wrong hex char format - length can be 1-4");
        }
    }
    EXPECT_THROW(StringUtils::GetCharFromHex("zz"), Utils::FormatError);
    // Two blanks pass the length check but leave no digits, so this is a FormatError and not
    // out_of_range.
    EXPECT_THROW(StringUtils::GetCharFromHex("  "), Utils::FormatError);
}

TEST_F(StringUtilsTest, UpperFirst) {
    EXPECT_EQ(StringUtils::ToUpperFirst(""), "");
    EXPECT_EQ(StringUtils::ToUpperFirst("a"), "A");
    EXPECT_EQ(StringUtils::ToUpperFirst("hELLO wORLD"), "Hello World");
    // A hyphen starts a new word just as a space does.
    EXPECT_EQ(StringUtils::ToUpperFirst("road-game level2 done"), "Road-Game Level2 Done");
}

TEST_F(StringUtilsTest, SharedBuffersAreClearedAndCapped) {
    std::string& shortBuilder = StringUtils::ShortStringBuilder();
    shortBuilder.assign(5000, 'x');
    // Both calls hand out the same string and clear it, so a caller loses its text if anything
    // else asks for this buffer before it is done.
    EXPECT_EQ(&StringUtils::ShortStringBuilder(), &shortBuilder);
    EXPECT_TRUE(shortBuilder.empty());
    EXPECT_LE(shortBuilder.capacity(), 1000u);

    std::string& big = StringUtils::BigStringBuilder();
    big.assign(200000, 'x');
    // Called only for its effect on big: the text is cleared and the capacity cut to the cap.
    StringUtils::BigStringBuilder();
    EXPECT_TRUE(big.empty());
    EXPECT_LE(big.capacity(), 100000u);
    big.assign(50000, 'x');
    StringUtils::BigStringBuilder();
    EXPECT_GE(big.capacity(), 50000u);  // below the cap the buffer is kept

    const size_t pooled = StringUtils::PooledStringBuilders();
    std::string taken = StringUtils::GetStringBuilder();
    EXPECT_GE(taken.capacity(), 1000u);
    taken = "hello";
    StringUtils::FreeStringBuilder(std::move(taken));
    // One more than before presumes that GetStringBuilder made a new buffer; taking one out of the
    // pool and returning it would leave the count unchanged.
    EXPECT_EQ(StringUtils::PooledStringBuilders(), pooled + 1);
    const std::string again = StringUtils::GetStringBuilder();
    EXPECT_TRUE(again.empty());
}

TEST_F(StringUtilsTest, SpanTexts) {
    const TimeSpan span = TimeSpan::FromParts(1, 2, 3, 4, 900);
    // Days go into the hours, 24 + 2 = 26, and the 900 ms are dropped. MS folds hours into
    // minutes, 26 * 60 + 3 = 1563, and S gives 26 * 3600 + 184 = 93784.
    EXPECT_EQ(StringUtils::ToHMS(span, StringUtils::TimeFractions::HMS), "26:03:04");
    EXPECT_EQ(StringUtils::ToHMS(span, StringUtils::TimeFractions::MS), "1563:04");
    EXPECT_EQ(StringUtils::ToHMS(span, StringUtils::TimeFractions::S), "93784");
    EXPECT_EQ(StringUtils::ToHMS(TimeSpan::FromParts(0, 0, 0, 5), StringUtils::TimeFractions::HMS), "00:00:05");
    EXPECT_EQ(StringUtils::ToHMS(TimeSpan::FromParts(0, 0, 0, 5), StringUtils::TimeFractions::MS), "00:05");
}

// Date texts are read on the local clock; a fixed zone (UTC+1, daylight saving from the last
// Sunday of March to the last Sunday of October) makes them the same on every machine.
class LocalZone : public ::testing::Test {
protected:
    void SetUp() override {
        const char* previous = std::getenv("TZ");
        hadZone = previous != nullptr;
        // Copied because setenv may invalidate the text that getenv points to.
        if (hadZone) oldZone = previous;
        // POSIX counts the offset from local time to UTC, so -1 means one hour ahead of UTC.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        // Makes the C library read TZ again; without it, conversions could go on using the old
        // zone.
        tzset();
    }
    void TearDown() override {
        // An unset TZ differs from an empty one, so the flag chooses between restoring and
        // removing it.
        if (hadZone) {
            setenv("TZ", oldZone.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    bool hadZone = false;
    std::string oldZone;
};

using StringUtilsDateTest = LocalZone;

TEST_F(StringUtilsDateTest, DatesOfUnixStamps) {
    EXPECT_EQ(StringUtils::ToDate(0), "01.01.1970");
    EXPECT_EQ(StringUtils::ToDateTime(0), "01.01.1970 01:00");
    // 2024-07-01 22:30:00 UTC is 2 July, 00:30 in summer time.
    EXPECT_EQ(StringUtils::ToDate(1719873000), "02.07.2024");
    EXPECT_EQ(StringUtils::ToDateTime(1719873000), "02.07.2024 00:30");
    // Year below 1000 gets four digits.
    EXPECT_EQ(StringUtils::ToDate(-59011459200), "01.01.0100");
}

}  // namespace
