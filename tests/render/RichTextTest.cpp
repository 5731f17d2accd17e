// Rich-text parsing and placeholder formatting as labels use them.

#include <gtest/gtest.h>

#include "engine/ui/RichText.h"

namespace {

using Engine::RichText::Format;
using Engine::RichText::Parse;
using Engine::RichText::Plain;
using Kind = Engine::RichTextElement::Kind;

TEST(RichTextTest, TagsBecomeSpritesColoursAndLineBreaks) {
    struct Case {
        const char* text;
        const char* plain;
    };
    const Case cases[] = {
        {"120 <sprite name=\"money\">", "120 [money]"},
        {"<sprite name=strawberry>x3", "[strawberry]x3"},
        {"Fly Dist\n 12.5", "Fly Dist\n 12.5"},
        {"a<br>b", "a\nb"},
        {"<color=#FF0000FF>red</color> plain", "red plain"},
        {"<color=#00FF00>no closing tag", "no closing tag"},
        // Not a tag the labels know, or malformed: shown as written.
        {"<b>bold</b>", "<b>bold</b>"},
        {"5 < 6 > 4", "5 < 6 > 4"},
        {"<color=#XYZ>odd", "<color=#XYZ>odd"},
        {"unterminated <sprite name=\"money\"", "unterminated <sprite name=\"money\""},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
    };
    // Plain turns the parsed elements back into one string: a sprite becomes its name in square
    // brackets, a line break becomes a newline, and a colour tag that parsed leaves no trace. A
    // rejected tag must therefore come back character for character.
    for (const Case& c : cases) EXPECT_EQ(Plain(Parse(c.text)), c.plain) << c.text;
}

TEST(RichTextTest, ColourTagsColourWhatFollowsUntilClosedOrReplaced) {
    const auto elements = Parse("a<color=#FF000080>b<color=#0000FFFF>c</color>d</color>e");
    // The indexing below needs all five runs, one for each letter; the tags themselves add no
    // elements.
    ASSERT_EQ(elements.size(), 5u);
    EXPECT_FALSE(elements[0].color.has_value());
    ASSERT_TRUE(elements[1].color.has_value());
    EXPECT_FLOAT_EQ(elements[1].color->r, 1.0f);
    // Two hex digits map to the range 0 to 1 by dividing by 255, so 80 is 128 / 255, about 0.502.
    EXPECT_NEAR(elements[1].color->a, 128.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(elements[2].color->b, 1.0f);
    // Closing the inner colour returns to the outer one, closing that to the label's own.
    EXPECT_FLOAT_EQ(elements[3].color->r, 1.0f);
    EXPECT_FALSE(elements[4].color.has_value());
}

TEST(RichTextTest, SpriteTagsCarryTheirNameAndTheColourInEffect) {
    const auto elements = Parse("<color=#FFD23FFF>7<sprite name=\"money\">\n");
    // The text 7, the sprite and the line break. The trailing newline is an element of its own
    // with no empty text after it, and the unclosed colour tag adds none.
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[1].kind, Kind::Sprite);
    EXPECT_EQ(elements[1].sprite, "money");
    EXPECT_TRUE(elements[1].color.has_value());
    EXPECT_EQ(elements[2].kind, Kind::LineBreak);
}

TEST(RichTextTest, PlaceholdersTakeTheArgumentWithTheDecimalsAsked) {
    struct Case {
        const char* format;
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {"Fly Dist\n {0:1}", 12.345, "Fly Dist\n 12.3"},
        {"{0:1}", 2.0, "2.0"},
        {"{0:1}", 0.05, "0.1"},
        {"{0:0}", 7.6, "8"},
        {"{0:F2} m", 3.14159, "3.14 m"},
        {"{0:0.00}", 1.5, "1.50"},
        {"{0}", 42.0, "42"},
        {"{0}", 2.5f, "2.5"},
        {"{{0}} {0}", 1.0, "{0} 1"},
        {"{1} missing", 1.0, "{1} missing"},
        {"{0:x} bad format", 1.0, "{0:x} bad format"},
        {"{0:1", 1.0, "{0:1"},
    };
    // The argument list holds one value, so index 0 is the only one that can be filled and {1}
    // stays as written. Doubled braces come out as single ones: {{0}} {0} with 1 gives {0} 1.
    for (const Case& c : cases) EXPECT_EQ(Format(c.format, {c.value}), c.expected) << c.format;
}

}  // namespace
