/*
 * Test classes derive from LogCapture, or alias it, and read what was logged from its lines
 * member. A sink on the platform log fills that list in order of arrival, with stderr output
 * switched off meanwhile. Set-up and tear-down both reset the logger, so settings changed by one
 * test don't reach the next.
 */
#pragma once
// Records the platform log's lines for a test and resets the logger's shared state around it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "loggers/InternalLogger.h"
#include "utils/NumberCulture.h"

struct CapturedLine {
    Engine::LogSeverity severity;
    std::string text;

    friend bool operator==(const CapturedLine&, const CapturedLine&) = default;
    friend void PrintTo(const CapturedLine& line, std::ostream* out) {
        *out << "{" << static_cast<int>(line.severity) << ", \"" << line.text << "\"}";
    }
};

class LogCapture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLogger();
        Engine::Log::SetStderrEnabled(false);
        sinkId = Engine::Log::AddSink([this](Engine::LogSeverity severity, std::string_view line) {
            lines.push_back({severity, std::string(line)});
        });
    }

    void TearDown() override {
        // The sink holds a pointer to this fixture, so it must be gone before the fixture is
        // destroyed.
        Engine::Log::RemoveSink(sinkId);
        Engine::Log::SetStderrEnabled(true);
        ResetLogger();
        Utils::NumberCulture::ResetCurrent();
    }

    static void ResetLogger() {
        using namespace Core::Loggers;
        // Rebinding comes first: Config() returns a reference, and the assignment then overwrites
        // the shared record itself with the defaults.
        InternalLogger::ConfigReInit();
        InternalLogger::Config() = LoggerConfig{};
        InternalLogger::AppLogs().clear();
        InternalLogger::VerbosityLevels = ErrLevel::Log | ErrLevel::Warning | ErrLevel::Error | ErrLevel::Exception;
    }

    std::vector<CapturedLine> lines;
    int sinkId = 0;
};
