// `roadgame --check-assets`: the shipped assets pass; a copy broken in one way is reported with
// the file, the line and the field of the fault, and the check exits 1.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using TestSupport::RunGame;

namespace {

// The source directory comes from a build-time macro. Tests break temporary copies and leave this
// tree unchanged.
const fs::path kAssets = fs::path(ROADGAME_SOURCE_DIR) / "assets";

std::string ReadAll(const fs::path& file) {
    // Binary mode keeps line endings as they are, so a rewritten file differs only where a test
    // edits it. A file that can't be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const fs::path& file, const std::string& text) {
    // Truncation replaces the whole content, which also lets a case swap a sound or an image for
    // plain text.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// 1-based line of the n-th occurrence of `needle`; 0 when there are fewer.
int LineOfText(const std::string& text, const std::string& needle, int occurrence) {
    // npos means that nothing has been found yet, so the first search starts at 0 and later ones
    // start one character past the previous match.
    size_t at = std::string::npos;
    for (int i = 0; i < occurrence; ++i) {
        at = text.find(needle, at == std::string::npos ? 0 : at + 1);
        if (at == std::string::npos) return 0;
    }
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// Replaces the first `from` in a file by `to`; the test fails when `from` is not there.
void Replace(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = ReadAll(file);
    const size_t at = text.find(from);
    // A fatal assertion leaves only this function, so the test loop checks for it separately after
    // the breaking step.
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    text.replace(at, from.size(), to);
    WriteAll(file, text);
}

// Rewrites a JSON file through an edit, keeping its key order.
void EditJson(const fs::path& file, const std::function<void(nlohmann::ordered_json&)>& edit) {
    // The ordered type matters because the default JSON object sorts its keys. The layout may
    // still change through dump, so expected lines have to be computed after the edit.
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(ReadAll(file));
    edit(json);
    WriteAll(file, json.dump(2) + "\n");
}

// Drops the root object's component of that type from a template file.
void RemoveComponent(const fs::path& file, const std::string& type) {
    EditJson(file, [&](nlohmann::ordered_json& json) {
        auto& components = json["objects"][0]["components"];
        for (auto it = components.begin(); it != components.end(); ++it) {
            if ((*it)["type"] == type) {
                // Erasing invalidates the iterator, so the function returns at once. Only the
                // first component of the type is removed.
                components.erase(it);
                return;
            }
        }
        ADD_FAILURE() << "no " << type << " component in " << file;
    });
}

// Whether one line of the output holds every piece.
bool SomeLineHas(const std::string& output, std::initializer_list<std::string> pieces) {
    // The pieces may stand in any order but must share one line; a file name on one line and the
    // message on another don't count as a match.
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        bool all = true;
        for (const std::string& piece : pieces) all = all && line.find(piece) != std::string::npos;
        if (all) return true;
    }
    return false;
}

}  // namespace

// This is also the baseline for the broken copies: with no faults in the shipped tree, a fault
// reported there comes from the case's own edit.
TEST(AssetCheck, ShippedAssetsPass) {
    const auto result = RunGame("--assets '" + kAssets.string() + "' --check-assets");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("asset check: 0 faults"), std::string::npos) << result.output;
}

// Each case copies the assets, breaks one thing, runs the check and expects exit code 1 plus one
// output line with both the location and the message. The file named is where the fault is
// reported, which can differ from the broken one: removing Car from a traffic template is reported
// in the level that lists it.
TEST(AssetCheck, EachBrokenAssetIsReportedWithFileLineAndField) {
    struct Case {
        const char* what;
        // Breaks the copy at `root`.
        std::function<void(const fs::path& root)> breakIt;
        // File whose text gives the expected line, the text on that line, and what the fault says.
        const char* file;
        // A null text means that no line number is derived; the location is then just the file's
        // path.
        const char* lineText;
        const char* says;
        // Needed when the text repeats: the merge table case breaks levels[1], so it points to the
        // second "mergeSettings" key.
        int occurrence = 1;
    };
    const Case cases[] = {
        {"unknown field on a component",
         [](const fs::path& root) {
             Replace(root / "scenes/Level1.json", "\"currentLevelIndex\": 0,",
                     "\"currentLevelIndex\": 0,\n          \"spawnEvry\": 3,");
         },
         "scenes/Level1.json", "\"spawnEvry\"", "RoadGameField.spawnEvry: unknown field"},
        {"unknown component type",
         [](const fs::path& root) {
             Replace(root / "templates/road/Springboard.json", "\"components\": [",
                     "\"components\": [\n      { \"type\": \"SpringBoardz\" },");
         },
         "templates/road/Springboard.json", "SpringBoardz", "unknown component type \"SpringBoardz\""},
        {"missing template",
         [](const fs::path& root) {
             Replace(root / "scenes/Level2.json", "\"templates/cars/PlayerCar_Level2\"",
                     "\"templates/cars/PlayerCar_Lost\"");
         },
         "scenes/Level2.json", "PlayerCar_Lost", "can't load template \"templates/cars/PlayerCar_Lost\""},
        {"reference to an object id the file lacks",
         [](const fs::path& root) {
             EditJson(root / "templates/cars/PlayerCar_Level1.json", [](nlohmann::ordered_json& json) {
                 for (auto& component : json["objects"][0]["components"]) {
                     if (component["type"] == "PlayerCar") component["activateTrigger"]["ref"] = 999;
                 }
             });
         },
         "templates/cars/PlayerCar_Level1.json", "\"activateTrigger\"",
         "PlayerCar.activateTrigger: dangling reference to object id 999"},
        {"traffic template without Car",
         [](const fs::path& root) { RemoveComponent(root / "templates/cars/Traffic_Blue_Sports.json", "Car"); },
         "scenes/Level1.json", "templates/cars/Traffic_Blue_Sports",
         "RoadGameField.botsCar[2]: referenced object 'Traffic_Blue_Sports' has no component"},
        {"booster template without Booster",
         [](const fs::path& root) { RemoveComponent(root / "templates/road/Booster_Shield.json", "Booster"); },
         "scenes/Level1.json", "templates/road/Booster_Shield",
         "RoadGameField.boostersPrefabs[4]: referenced object"},
        {"police template without PoliceCar",
         [](const fs::path& root) { RemoveComponent(root / "templates/road/PoliceCar.json", "PoliceCar"); },
         "templates/road/PoliceManager.json", "\"policePrefab\"",
         "PoliceCarManager.policePrefab: template 'PoliceCar' has no PoliceCar component"},
        {"merge table shorter than the car's levels",
         [](const fs::path& root) {
             EditJson(root / "Settings/LevelsSettings.json", [](nlohmann::ordered_json& json) {
                 auto& rows = json["levels"][1]["mergeSettings"];
                 rows.erase(rows.end() - 1);
             });
         },
         // The second level's table: the second "mergeSettings" key of the file.
         "Settings/LevelsSettings.json", "\"mergeSettings\"", "levels[1].mergeSettings: the merge table has", 2},
        {"unreadable sound",
         [](const fs::path& root) { WriteAll(root / "sounds/crash.wav", "not a sound"); },
         "Settings/SoundsSettings.json", "sounds/crash.wav", "can't read the sound file \"sounds/crash.wav\""},
        {"unreadable sprite image",
         [](const fs::path& root) { WriteAll(root / "sprites/face_Sad.png", "not an image"); },
         "sprites/face_Sad.png", nullptr, "sprites/face_Sad.png: can't read the image"},
        {"sprite name that nothing provides",
         [](const fs::path& root) { Replace(root / "templates/ui/Hud.json", "\"sprite\": \"pill\"", "\"sprite\": \"pilll\""); },
         "templates/ui/Hud.json", "\"pilll\"", "no sprite \"pilll\""},
        {"settings record of an unknown type",
         [](const fs::path& root) { Replace(root / "Settings/SoundsSettings.json", "\"type\": \"Sounds\"", "\"type\": \"Soundz\""); },
         "Settings/SoundsSettings.json", "\"Soundz\"", "unknown record type \"Soundz\""},
        {"broken JSON",
         [](const fs::path& root) { Replace(root / "templates/kit/Crate.json", "{", "{ ,"); },
         "templates/kit/Crate.json", nullptr, "templates/kit/Crate.json:1:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory in each round keeps one case's damage out of the next.
        TestSupport::TempDir temp;
        const fs::path root = temp / "assets";
        fs::copy(kAssets, root, fs::copy_options::recursive);
        c.breakIt(root);
        // If the text to replace was missing, the copy is still intact, and running the check
        // would only add a misleading second failure.
        if (testing::Test::HasFatalFailure()) return;

        const auto result = RunGame("--assets '" + root.string() + "' --check-assets");
        EXPECT_EQ(result.exitCode, 1) << result.output;
        std::string where = c.file;
        if (c.lineText) {
            // The text is read after the break, because the edit itself can add lines or move
            // them. In the unknown field case the searched text exists only in the broken copy.
            const std::string text = ReadAll(root / c.file);
            const int line = LineOfText(text, c.lineText, c.occurrence);
            // Zero means that the text wasn't found, which would otherwise produce a location that
            // can't match.
            ASSERT_GT(line, 0);
            where += ":" + std::to_string(line) + ": ";
        }
        EXPECT_TRUE(SomeLineHas(result.output, {where, c.says})) << "expected a line with \"" << where
                                                                  << "\" and \"" << c.says << "\"\n"
                                                                  << result.output;
    }
}
