// The platform log's file copy: the lines the logger writes end up in the data directory's log
// file, which is rotated at its size limit.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/Log.h"
#include "loggers/Debug.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PlatformLogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        directory = fs::temp_directory_path() /
                    ("roadgame-log-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(directory);
        Engine::Log::SetStderrEnabled(false);
    }
    void TearDown() override {
        Engine::Log::CloseFile();
        Engine::Log::SetStderrEnabled(true);
        fs::remove_all(directory);
    }
    fs::path directory;
};

TEST_F(PlatformLogFileTest, LinesGoToTheDataDirectoryWithTheirSeverity) {
    ASSERT_TRUE(Engine::Log::OpenFileInDataDirectory(directory / "data"));
    const fs::path file = directory / "data" / Engine::Log::LOG_FILE_NAME;
    EXPECT_EQ(Engine::Log::FilePath(), file);
    Core::Loggers::Debug::Log("hello");
    Core::Loggers::Debug::LogWarningCh("SOUND", "quiet");
    Core::Loggers::Debug::LogError("two\nlines");
    Engine::Log::CloseFile();
    Core::Loggers::Debug::Log("after close");
    EXPECT_EQ(ReadFile(file), "hello\nwarning: [SOUND] quiet\nerror: two\nlines\n");
    EXPECT_TRUE(Engine::Log::FilePath().empty());
}

TEST_F(PlatformLogFileTest, AppendsToAnExistingFileAndRotatesAtTheLimit) {
    const fs::path file = directory / "game.log";
    fs::create_directories(directory);
    std::ofstream(file) << "old\n";
    ASSERT_TRUE(Engine::Log::OpenFile(file, 20));
    Engine::Log::Info("0123456789");  // 4 + 11 bytes = 15: fits
    EXPECT_EQ(ReadFile(file), "old\n0123456789\n");
    Engine::Log::Info("abcdefghij");  // would make 26 > 20: the file moves to .1
    EXPECT_EQ(ReadFile(fs::path(file.string() + ".1")), "old\n0123456789\n");
    EXPECT_EQ(ReadFile(file), "abcdefghij\n");
    Engine::Log::Info("a line longer than the whole limit");
    Engine::Log::Info("next");
    // A line longer than the limit is kept whole in a file of its own; only one old file is kept.
    EXPECT_EQ(ReadFile(fs::path(file.string() + ".1")), "a line longer than the whole limit\n");
    EXPECT_EQ(ReadFile(file), "next\n");
}

TEST_F(PlatformLogFileTest, UnwritableFileIsReportedAndLoggingGoesOn) {
    fs::create_directories(directory / "blocked.log");  // a directory where the file should be
    std::vector<std::string> seen;
    const int id = Engine::Log::AddSink([&seen](Engine::LogSeverity, std::string_view line) { seen.emplace_back(line); });
    EXPECT_FALSE(Engine::Log::OpenFile(directory / "blocked.log"));
    EXPECT_TRUE(Engine::Log::FilePath().empty());
    Engine::Log::Info("still logged");
    Engine::Log::RemoveSink(id);
    EXPECT_EQ(seen, std::vector<std::string>{"still logged"});
}

}  // namespace
