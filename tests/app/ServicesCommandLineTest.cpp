// The service flags of the executable: --size, --input and --seed.

#include <gtest/gtest.h>

#include <fstream>

#include "support/RunProcess.h"
#include "support/TempDir.h"

using TestSupport::RunGame;

TEST(ServicesCommandLine, BadScreenSizesExitWithTwoAndNameTheFlag) {
    // Some texts are malformed: no separator, a missing side, a third side, letters. Others do
    // read as two numbers but are out of range: 0x100, 100x-5 and 20000x100, which shows that
    // there is an upper limit as well as a lower one.
    for (const char* size : {"1080", "1080x", "x1920", "0x100", "100x-5", "20000x100", "1080x1920x3", "axb"}) {
        SCOPED_TRACE(size);
        const auto result = RunGame(std::string("--headless --frames 1 --size ") + size);
        EXPECT_EQ(result.exitCode, 2) << result.output;
        EXPECT_NE(result.output.find("--size"), std::string::npos) << result.output;
        EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << "one line: " << result.output;
    }
    // The counterpart: a valid size passes with the same other flags, so the refusals above come
    // from the size alone.
    EXPECT_EQ(RunGame("--headless --frames 1 --size 720x1280").exitCode, 0);
}

TEST(ServicesCommandLine, InputScriptIsPlayedOrItsBadLineNamed) {
    TestSupport::TempDir dir;
    const auto good = dir / "good.input";
    const auto bad = dir / "bad.input";
    // Each temporary stream closes at the end of its statement, so both scripts are written out
    // before the game is started.
    std::ofstream(good) << "at 2 press 540 600\nafter 1 move 100 600 over 5\nafter 5 release\n";
    std::ofstream(bad) << "at 2 press 540 600\n\nat 4 swipe left\n";

    const auto played = RunGame("--headless --frames 20 --input '" + good.string() + "'");
    EXPECT_EQ(played.exitCode, 0) << played.output;

    const auto refused = RunGame("--headless --frames 20 --input '" + bad.string() + "'");
    EXPECT_EQ(refused.exitCode, 1) << refused.output;
    EXPECT_NE(refused.output.find(bad.string() + ":3: unknown action \"swipe\""), std::string::npos) << refused.output;

    const auto missing = RunGame("--headless --frames 1 --input '" + (dir / "none.input").string() + "'");
    EXPECT_EQ(missing.exitCode, 1) << missing.output;
    EXPECT_NE(missing.output.find("none.input"), std::string::npos) << missing.output;
}

TEST(ServicesCommandLine, ClockSeedIsPrintedAtDebugLevelSoTheRunCanBeRepeated) {
    const auto clock = RunGame("--headless --frames 1 --verbose");
    EXPECT_EQ(clock.exitCode, 0) << clock.output;
    const size_t at = clock.output.find("random seed ");
    ASSERT_NE(at, std::string::npos) << clock.output;
    // Searching from the seed's position demands that the hint follows it.
    EXPECT_NE(clock.output.find("repeat this run with --seed ", at), std::string::npos) << clock.output;

    const auto quiet = RunGame("--headless --frames 1");
    EXPECT_EQ(quiet.output.find("random seed"), std::string::npos) << "debug level only: " << quiet.output;

    // A seed given by hand needs no such hint, so even with --verbose the line stays away.
    const auto seeded = RunGame("--headless --frames 1 --verbose --seed 42");
    EXPECT_EQ(seeded.exitCode, 0) << seeded.output;
    EXPECT_EQ(seeded.output.find("random seed"), std::string::npos) << seeded.output;
}
