// roadgame --screenshot renders the demo scene offscreen and writes it as a PNG.

#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the game through the shell from inside folder, so relative paths in arguments resolve
// there. Both output streams go to log.txt, which each run overwrites. arguments stays unquoted so
// the shell splits it into separate options.
int RunGame(const std::string& arguments, const fs::path& folder) {
    const std::string command = "cd '" + folder.string() + "' && SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null '" +
                                std::string(ROADGAME_TEST_BINARY) + "' --data-dir '" + folder.string() + "' " +
                                arguments + " > log.txt 2>&1";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code. A run ended by a signal gives -1,
    // which matches neither 0 nor 1 below.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time apart.
        folder = fs::temp_directory_path() / ("roadgame-shot-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(ScreenshotTest, WritesAPortraitPngOfTheDemoScene) {
    // An assets folder whose build order holds only the demo scene.
    fs::create_directories(folder / "assets" / "scenes");
    fs::copy_file(fs::path(ROADGAME_SOURCE_DIR) / "assets" / "scenes" / "Demo.json", folder / "assets" / "scenes" / "Demo.json");
    std::FILE* build = std::fopen((folder / "assets" / "build.json").c_str(), "w");
    ASSERT_NE(build, nullptr);
    std::fputs("{ \"scenes\": [\"scenes/Demo.json\"] }\n", build);
    // Closing flushes the buffered text, so it must come before the game reads the file.
    std::fclose(build);
    ASSERT_EQ(RunGame("--assets assets --screenshot out.png --frames 2", folder), 0);
    int w = 0, h = 0, channels = 0;
    // The final 4 forces RGBA, so the stride of 4 below holds whatever channels reports.
    unsigned char* pixels = stbi_load((folder / "out.png").c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    int red = 0, white = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = pixels + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
            // The red box fills the middle; the white title sits in the top sixth.
            if (y > h / 3 && y < 2 * h / 3 && p[0] > 170 && p[1] < 90 && p[2] < 90) ++red;
            if (y < h / 6 && p[0] > 230 && p[1] > 230 && p[2] > 230) ++white;
        }
    }
    stbi_image_free(pixels);
    // At 540 by 960 the red band is rows 321 to 639, or 172260 pixels, so 5000 is about 3 % of it.
    EXPECT_GT(red, 5000);
    EXPECT_GT(white, 300);
}

TEST_F(ScreenshotTest, AnUnwritableFileFailsTheRunWithTheFileNamed) {
    EXPECT_EQ(RunGame("--screenshot no/such/folder/out.png", folder), 1);
    std::FILE* log = std::fopen((folder / "log.txt").c_str(), "r");
    ASSERT_NE(log, nullptr);
    std::string text(4096, '\0');
    // Only the first 4096 bytes are searched; the resize drops the unused zero bytes.
    text.resize(std::fread(text.data(), 1, text.size(), log));
    std::fclose(log);
    EXPECT_NE(text.find("no/such/folder/out.png"), std::string::npos) << text;
}

}  // namespace
