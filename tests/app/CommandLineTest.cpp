// The executable's command line: headless runs end cleanly, wrong flags are named.

#include <gtest/gtest.h>

#include "support/RunProcess.h"

using TestSupport::RunGame;

TEST(CommandLine, HeadlessRunOfSomeFramesExitsCleanly) {
    const auto result = RunGame("--headless --frames 120");
    EXPECT_EQ(result.exitCode, 0) << result.output;
}

TEST(CommandLine, WrongFlagsAndValuesExitWithTwoAndNameTheFlag) {
    struct Case {
        const char* arguments;
        // Text that must turn up in the output, so that the message points at the flag at fault
        // and not just at a failure.
        const char* named;
    };
    const Case cases[] = {
        {"--bogus", "--bogus"},
        {"--headless --frames lots", "--frames"},
        {"--headless --frames -5", "--frames"},
        {"--headless --scene -1", "--scene"},
        {"--headless --frame-time 9", "--frame-time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const auto result = RunGame(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << result.output;
        EXPECT_NE(result.output.find(c.named), std::string::npos) << result.output;
        // Counting newlines asserts a single, terminated line: a usage text printed after the
        // message, or a message without its newline, would fail here.
        EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << "one line: " << result.output;
    }
}

TEST(CommandLine, HelpListsTheFlags) {
    const auto result = RunGame("--help");
    EXPECT_EQ(result.exitCode, 0);
    for (const char* flag : {"--headless", "--frames", "--seed", "--data-dir", "--scene"}) {
        EXPECT_NE(result.output.find(flag), std::string::npos) << flag;
    }
}

TEST(CommandLine, ASceneOutsideTheBuildOrderIsRefused) {
    const auto result = RunGame("--headless --frames 1 --scene 99");
    // Any failing code will do here, unlike the 2 demanded of wrong flags above; the output must
    // quote the flag together with its value.
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.output.find("--scene 99"), std::string::npos) << result.output;
}
