/*
 * Checks that the crash logger writes to the platform log even while the general logger is
 * switched off, and how it spells out the missing parts of a report.
 */
#include "LogCapture.h"
#include "loggers/CrashLogger.h"

using namespace Core::Loggers;
using Engine::LogSeverity;

namespace {

using CrashLoggerTest = LogCapture;

TEST_F(CrashLoggerTest, WritesWhateverTheSwitchSays) {
    InternalLogger::SetLoggerEnabled(false);
    CrashLogger crash;
    ICrashLogger& logger = crash;
    logger.Log("session 4 started");
    logger.Log(std::nullopt);
    logger.Error("SIGSEGV", "null car", "at PlayerCar::Merge");
    // Only a missing first part becomes "Null"; the second and third become empty but keep their
    // line breaks.
    logger.Error(std::nullopt, std::nullopt, std::nullopt);
    logger.Error("E", std::nullopt, "trace");
    EXPECT_EQ(lines, (std::vector<CapturedLine>{{LogSeverity::Info, "session 4 started"},
                                                 {LogSeverity::Info, "Null"},
                                                 {LogSeverity::Error, "SIGSEGV\nnull car\nat PlayerCar::Merge"},
                                                 {LogSeverity::Error, "Null\n\n"},
                                                 {LogSeverity::Error, "E\n\ntrace"}}));
}

}  // namespace
