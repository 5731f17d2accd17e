// Records loaded by resource path: reflection into the record, caching, retry after a failure,
// wrong record types, malformed files and paths that try to leave the assets folder.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/storage/Resources.h"
#include "engine/scene/World.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Engine::FieldVisitor;
using Engine::Resources;

// Writes small JSON files into a temporary assets folder, loads them through the static Resources
// cache, and checks both the returned record and the captured log. A record type lists its fields
// in Reflect, and its TYPE_NAME must equal the file's "type" for Load to return it. The fixture
// sets up the folder and the current world before a test asks for a path. Cache and log both carry
// over from one Load to the next, so tests that loop over cases clear the log before counting
// errors.
struct LevelEntry {
    int needPassDist = 0;
    std::string scene;
    void Reflect(FieldVisitor& v) {
        v("needPassDist", needPassDist);
        v("scene", scene);
    }
};

// A top-level record, so it carries a TYPE_NAME. Its levels are filled through LevelEntry's own
// Reflect and need no "type" in the file.
struct TestLevelsSettings {
    static constexpr const char* TYPE_NAME = "TestLevelsSettings";
    // The files in these tests set other speeds, so a value that was really read can be told from
    // this default.
    float speed = 1.0f;
    std::vector<LevelEntry> levels;
    void Reflect(FieldVisitor& v) {
        v("speed", speed);
        v("levels", levels);
    }
};

// A second record type with a different field, so that a file can be asked for as the wrong type.
struct TestSoundsSettings {
    static constexpr const char* TYPE_NAME = "TestSoundsSettings";
    float volume = 1.0f;
    void Reflect(FieldVisitor& v) { v("volume", volume); }
};

class ResourcesTest : public ::testing::Test {
protected:
    ResourcesTest() {
        // The cache is static and outlives the fixture. Clearing it here and in the destructor
        // keeps records of one test out of the next.
        Resources::ClearCache();
        fs::create_directories(assets / "Settings");
        world.SetAssetsRoot(assets);
        // Load without a folder argument takes the assets folder from the current world, so the
        // world must be current, with its root set, before a test body runs.
        world.MakeCurrent();
    }
    ~ResourcesTest() override { Resources::ClearCache(); }

    // Replaces the file's whole content, creating parent folders as needed. Binary mode keeps "\n"
    // as one byte on every platform, and the temporary stream closes at the end of the statement,
    // so a Load that follows reads the complete text.
    void Write(const fs::path& relative, const std::string& text) {
        fs::create_directories((assets / relative).parent_path());
        std::ofstream(assets / relative, std::ios::binary | std::ios::trunc) << text;
    }

    TestSupport::TempDir dir;
    // Built from dir, so it must be declared after it. Members are destroyed in reverse order,
    // which ends the log capture and the world before dir goes.
    fs::path assets = dir / "assets";
    Engine::World world;
    TestSupport::LogCapture log;
};

TEST_F(ResourcesTest, LoadsARecordThroughItsReflectedFieldsAndCachesIt) {
    Write("Settings/LevelsSettings.json", R"({
        "type": "TestLevelsSettings",
        "speed": 2.5,
        "levels": [ {"needPassDist": 300, "scene": "Level1"}, {"needPassDist": 450} ]
    })");
    // The path is given without ".json"; Load adds the extension.
    const auto settings = Resources::Load<TestLevelsSettings>("Settings/LevelsSettings");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->speed, 2.5f);
    ASSERT_EQ(settings->levels.size(), 2u);
    EXPECT_EQ(settings->levels[0].needPassDist, 300);
    EXPECT_EQ(settings->levels[0].scene, "Level1");
    EXPECT_EQ(settings->levels[1].needPassDist, 450);
    EXPECT_EQ(settings->levels[1].scene, "");  // absent fields keep the record's defaults

    // Cached: the same shared record, even after the file changed on disk.
    Write("Settings/LevelsSettings.json", R"({"type": "TestLevelsSettings", "speed": 9})");
    // Compares pointers, not contents: a fresh read would give another object with speed 9.
    EXPECT_EQ(Resources::Load<TestLevelsSettings>("Settings/LevelsSettings"), settings);
    // Naming the folder explicitly must reach the same cache entry as going through the current
    // world.
    EXPECT_EQ(Resources::Load<TestLevelsSettings>(assets, "Settings/LevelsSettings"), settings);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(ResourcesTest, MissingFileYieldsNothingUntilItAppears) {
    EXPECT_EQ(Resources::Load<TestLevelsSettings>("Settings/LevelsSettings"), nullptr);
    EXPECT_EQ(Resources::Load<TestLevelsSettings>("Settings/LevelsSettings"), nullptr);
    EXPECT_EQ(log.CountContaining("LevelsSettings"), 1) << "reported once, not on every retry";
    EXPECT_TRUE(log.Errors().empty()) << "a missing file is a warning";

    Write("Settings/LevelsSettings.json", R"({"type": "TestLevelsSettings", "speed": 4})");
    // The earlier failures must not be remembered as an answer: the file is found here without a
    // ClearCache.
    const auto settings = Resources::Load<TestLevelsSettings>("Settings/LevelsSettings");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->speed, 4.0f);
}

TEST_F(ResourcesTest, ARecordOfAnotherTypeYieldsNothing) {
    Write("Settings/SoundsSettings.json", R"({"type": "TestSoundsSettings", "volume": 0.5})");
    EXPECT_EQ(Resources::Load<TestLevelsSettings>("Settings/SoundsSettings"), nullptr);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("holds a TestSoundsSettings, not a TestLevelsSettings"), std::string::npos)
        << log.Errors()[0];

    // Asked for the right type it loads; asked again for the wrong one it still yields nothing.
    const auto sounds = Resources::Load<TestSoundsSettings>("Settings/SoundsSettings");
    ASSERT_NE(sounds, nullptr);
    EXPECT_EQ(sounds->volume, 0.5f);
    // The record is now cached as a TestSoundsSettings. The cache must check the type before
    // handing it out, or the caller would read it as an unrelated struct.
    EXPECT_EQ(Resources::Load<TestLevelsSettings>("Settings/SoundsSettings"), nullptr);

    Write("Settings/Untyped.json", R"({"volume": 0.5})");
    // Drops the errors from the requests above, so that the count and index 0 below refer to the
    // untyped file.
    log.lines.clear();
    EXPECT_EQ(Resources::Load<TestSoundsSettings>("Settings/Untyped"), nullptr);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("add \"type\": \"TestSoundsSettings\""), std::string::npos) << log.Errors()[0];
}

TEST_F(ResourcesTest, MalformedJsonIsReportedOnceWithFileLineAndColumn) {
    struct Case {
        const char* name;
        const char* text;
        const char* position;  // ":line:column:" where the parser stopped (the end of the bad token)
    };
    const Case cases[] = {
        {"missing comma", "{\n  \"type\": \"TestLevelsSettings\"\n  \"speed\": 2\n}", ":3:9:"},
        {"unclosed object", "{\"type\": \"TestLevelsSettings\",\n\"speed\": 2", ":2:11:"},
        {"stray text", "{\"type\": \"TestLevelsSettings\"} x", ":1:32:"},
        // Beyond a double: the start of the number, not the same digits inside a string.
        {"number overflow", "{\"type\": \"TestLevelsSettings\", \"note\": \"1e400\",\n\"speed\": 1e400}", ":2:10:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases reuse one file name, and a broken file is reported once. Without a clean cache
        // a later case could be taken for the one already reported.
        Resources::ClearCache();
        log.lines.clear();
        Write("Settings/Broken.json", c.text);
        const fs::path file = assets / "Settings" / "Broken.json";
        EXPECT_EQ(Resources::Load<TestLevelsSettings>("Settings/Broken"), nullptr);
        // Asking again for the unchanged file fails again but must add no second error.
        EXPECT_EQ(Resources::Load<TestLevelsSettings>("Settings/Broken"), nullptr);
        const auto errors = log.Errors();
        ASSERT_EQ(errors.size(), 1u);
        // Searching backwards from position 0 can match just at the start, so this tests that the
        // message begins with the file and position.
        EXPECT_EQ(errors[0].rfind(file.string() + c.position, 0), 0u) << errors[0];
    }

    // Fixed on disk, the next ask loads it.
    Write("Settings/Broken.json", "{\"type\": \"TestLevelsSettings\", \"speed\": 3.0, \"extra\": 1}");
    // Two quick writes can get the same timestamp on a coarse file system clock. Moving the time
    // five seconds ahead makes the change visible to a check of the write time.
    fs::last_write_time(assets / "Settings" / "Broken.json", fs::file_time_type::clock::now() + std::chrono::seconds(5));
    log.lines.clear();
    const auto fixed = Resources::Load<TestLevelsSettings>("Settings/Broken");
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->speed, 3.0f);
    // Unknown fields are reported through the record's reflection, naming the file and the field.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("Broken.json: extra: unknown field"), std::string::npos) << log.Errors()[0];
}

TEST_F(ResourcesTest, PathsThatLeaveTheAssetsFolderAreRefused) {
    // The targets outside the folder exist and hold valid records, so a null result below comes
    // from the refusal and not from a missing file.
    std::ofstream(dir / "secret.json") << R"({"type": "TestSoundsSettings", "volume": 7})";
    fs::create_directories(dir / "outside");
    std::ofstream(dir / "outside" / "Inner.json") << R"({"type": "TestSoundsSettings", "volume": 7})";
    // The text of a path through these links stays inside the folder; just resolving the link
    // shows that it leaves. One link is the file itself, the other a folder in the middle of the
    // path.
    fs::create_symlink(dir / "secret.json", assets / "Settings" / "LinkOut.json");
    fs::create_directory_symlink(dir / "outside", assets / "Settings" / "DirOut");
    struct Case {
        std::string path;
        const char* fragment;
    };
    // "Settings/../../secret" goes down one folder and up two, so it ends beside the assets
    // folder.
    const Case cases[] = {
        {"../secret", "leaves the assets folder"},
        {"Settings/../../secret", "leaves the assets folder"},
        {(dir / "secret").string(), "absolute"},
        {"/etc/passwd", "absolute"},
        {"Settings/LinkOut", "outside the assets folder"},
        {"Settings/DirOut/Inner", "outside the assets folder"},
        {"", "empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        log.lines.clear();
        EXPECT_EQ(Resources::Load<TestSoundsSettings>(c.path), nullptr);
        const auto errors = log.Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("refused"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.fragment), std::string::npos) << errors[0];
    }

    // A symlink that stays inside the folder is fine.
    Write("Settings/Real.json", R"({"type": "TestSoundsSettings", "volume": 0.25})");
    fs::create_symlink(assets / "Settings" / "Real.json", assets / "Settings" / "Alias.json");
    const auto alias = Resources::Load<TestSoundsSettings>("Settings/Alias");
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(alias->volume, 0.25f);
}

// Uses no fixture, because ResourcesTest would set an assets folder.
TEST(ResourcesWithoutWorldTest, NoAssetsFolderIsReported) {
    Resources::ClearCache();
    TestSupport::LogCapture log;
    Engine::World world;  // the current world, with no assets folder set
    EXPECT_EQ(Resources::Load<TestSoundsSettings>("Settings/SoundsSettings"), nullptr);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("--assets"), std::string::npos);
}

}  // namespace
