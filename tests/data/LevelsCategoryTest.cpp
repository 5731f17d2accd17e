// Level categories: Init sorts the authored levels into the enabled and disabled maps, afresh
// each time, and the category reads from authored JSON.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/LevelsCategorySettings.h"
#include "support/LogCapture.h"

using StorageData::LevelSettings;
using StorageData::LevelsCategorySettings;

namespace {

// The distance has no part in the sorting; it serves to tell records of the same name apart.
LevelSettings Level(std::string name, bool disabled, float distance = 100.0f) {
    LevelSettings level;
    level.LevelName = std::move(name);
    level.disableForGame = disabled;
    level.maxDistance = distance;
    return level;
}

// A std::map is walked in key order, so expected lists must be written alphabetically, whatever
// the order of the authored levels.
std::vector<std::string> Keys(const std::map<std::string, LevelSettings>& map) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : map) keys.push_back(key);
    return keys;
}

TEST(LevelsCategorySettings, InitSplitsNamedLevelsByTheirDisableFlag) {
    struct Case {
        const char* what;
        std::vector<LevelSettings> levels;
        std::vector<std::string> enabled;
        std::vector<std::string> disabled;
    };
    // In the second case A and C go to the enabled map and B to the disabled one. In the third,
    // both nameless levels vanish whatever their flag, leaving just A among the disabled.
    const std::vector<Case> cases = {
        {"no levels", {}, {}, {}},
        {"enabled and disabled", {Level("A", false), Level("B", true), Level("C", false)}, {"A", "C"}, {"B"}},
        {"levels without a name are skipped", {Level("", false), Level("", true), Level("A", true)}, {}, {"A"}},
        {"all disabled", {Level("X", true), Level("Y", true)}, {}, {"X", "Y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelsCategorySettings category;
        category.levels = c.levels;
        EXPECT_TRUE(category.Init());
        EXPECT_EQ(Keys(category.levelsSettings), c.enabled);
        EXPECT_EQ(Keys(category.disablesLevelsSettings), c.disabled);
    }
}

// Init must clear both maps before filling them. A moves from the enabled to the disabled map, B
// is gone from the authored list and C is new; without the clearing, A would sit in both maps and
// B would linger.
TEST(LevelsCategorySettings, InitRebuildsTheMapsAfresh) {
    LevelsCategorySettings category;
    category.levels = {Level("A", false), Level("B", true)};
    category.Init();
    // A level that is switched off, one removed and one added: nothing of the first build stays.
    category.levels = {Level("A", true), Level("C", false)};
    category.Init();
    EXPECT_EQ(Keys(category.levelsSettings), (std::vector<std::string>{"C"}));
    EXPECT_EQ(Keys(category.disablesLevelsSettings), (std::vector<std::string>{"A"}));
}

TEST(LevelsCategorySettings, InitKeepsTheFirstRecordOfARepeatedNameAndReportsIt) {
    TestSupport::LogCapture log;
    LevelsCategorySettings category;
    category.name = "Forest";
    // The distances 100, 200 and 300 show which record survived. The third record is disabled, so
    // it would slip into the other map if a repeated name were looked for in just one of them.
    category.levels = {Level("A", false, 100.0f), Level("A", false, 200.0f), Level("A", true, 300.0f)};
    EXPECT_TRUE(category.Init());
    ASSERT_EQ(category.levelsSettings.count("A"), 1u);
    EXPECT_EQ(category.levelsSettings.at("A").maxDistance, 100.0f);
    EXPECT_TRUE(category.disablesLevelsSettings.empty()) << "a name is in one map at most";
    // One report for each rejected record: three records, one kept, two errors. Init still returns
    // true, so repeats do not count as failure.
    ASSERT_EQ(log.Errors().size(), 2u);
    // The message must quote both the category and the level, so that an author can find the
    // record.
    EXPECT_NE(log.Errors()[0].find("\"Forest\""), std::string::npos);
    EXPECT_NE(log.Errors()[0].find("\"A\""), std::string::npos);
}

TEST(LevelsCategorySettings, ReadsFromAuthoredJsonWithDefaultsForMissingFields) {
    TestSupport::LogCapture log;
    // L1 leaves out disableForGame and must come out enabled; the category leaves out
    // disableForGame and needStartForOpen, whose defaults are checked below.
    const Engine::Json json = Engine::Json::parse(R"({
        "name": "Bonus1", "nextCategoryName": "Bonus2", "isOpen": true, "type": "CollectingMonsters",
        "levels": [{"LevelName": "L1"}, {"LevelName": "L2", "disableForGame": true}]
    })");
    Engine::ReadContext context;
    context.file = "category.json";
    LevelsCategorySettings category;
    Engine::FieldVisitor reader = Engine::FieldVisitor::Reader(json, context);
    category.Reflect(reader);
    // Finish ends the read before the error count is looked at, so the count covers the whole of
    // it.
    reader.Finish();
    EXPECT_EQ(context.errorCount, 0);
    EXPECT_EQ(category.name, "Bonus1");
    EXPECT_EQ(category.nextCategoryName, "Bonus2");
    EXPECT_TRUE(category.isOpen);
    EXPECT_FALSE(category.disableForGame);
    EXPECT_EQ(category.type, LevelsCategorySettings::CategoryType::CollectingMonsters);
    EXPECT_EQ(category.needStartForOpen, -1);
    ASSERT_EQ(category.levels.size(), 2u);
    // Init derives the two maps from the levels just read, so it has to follow the read.
    category.Init();
    EXPECT_EQ(Keys(category.levelsSettings), (std::vector<std::string>{"L1"}));
    EXPECT_EQ(Keys(category.disablesLevelsSettings), (std::vector<std::string>{"L2"}));
}

}  // namespace
