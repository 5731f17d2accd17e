/*
 * Pins small display helpers in Utils, which turn colours and seconds into text, and its store of
 * integers kept by name.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "utils/Utils.h"

using Engine::Color;
using VarnelUtilities::Utils;

namespace {

TEST(KitUtilsTest, ColourHexTexts) {
    struct Case {
        Color color;
        const char* hex;
    };
    const Case cases[] = {
        {Color(1, 0, 0, 1), "#FF0000FF"},
        {Color(0, 0, 0, 0), "#00000000"},
        {Color(0.5f, 0.25f, 1, 1), "#8040FFFF"},       // 127.5 → 128, 63.75 → 64
        {Color(2, -1, 0.1f, 0.999f), "#FF001AFF"},     // clamped; 25.5000004 → 26; 254.745 → 255
        {Color(std::nanf(""), 0.0039f, 0.0021f, 1), "#000101FF"},  // NaN counts as 0; 0.99 → 1; 0.54 → 1
    };
    for (const Case& c : cases) EXPECT_EQ(Utils::ColorToHex(c.color), c.hex);
}

// The tag is opened and not closed, even for empty text, so a caller that wants it to end must
// append the closing part.
TEST(KitUtilsTest, PaintingWritesNoClosingTag) {
    EXPECT_EQ(Utils::PaintString(Color(0, 0, 1, 1), "25"), "<color=#0000FFFF>25");
    EXPECT_EQ(Utils::PaintString(Color(0, 1, 0, 0.5f), ""), "<color=#00FF0080>");
}

TEST(KitUtilsTest, ClockTexts) {
    // Fractions of a second are cut, not rounded: 3725.9 is 1 h, 2 min and 5 s. Hours run past 24
    // instead of wrapping, so 360000 gives 100.
    const std::pair<float, const char*> cases[] = {
        {3725.9f, "01:02:05"}, {0, "00:00:00"}, {59.99f, "00:00:59"}, {360000, "100:00:00"}, {86399, "23:59:59"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(Utils::GenerateTimeString(seconds), text) << seconds;
}

TEST(KitUtilsTest, NamedIntegersAreSharedByName) {
    // A name that was never set reads as 0, so absence and a stored 0 look the same.
    EXPECT_EQ(Utils::GetIntMem("kit-test-absent"), 0);
    Utils::SetIntMem("kit-test-group", 3);
    Utils::SetIntMem("kit-test-other", -1);
    EXPECT_EQ(Utils::GetIntMem("kit-test-group"), 3);
    Utils::SetIntMem("kit-test-group", 4);
    EXPECT_EQ(Utils::GetIntMem("kit-test-group"), 4);
    EXPECT_EQ(Utils::GetIntMem("kit-test-other"), -1);
}

}  // namespace
