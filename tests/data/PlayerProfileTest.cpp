// The stored profile: its exact text, the load rules (empty, "{}", other version, unknown and
// missing keys, text that is not JSON) and the item look-up.

#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "support/ProfileText.h"

#include "data/InternalMember.h"
#include "data/ItemsSettings.h"
#include "data/ItemTestDoubles.h"
#include "engine/storage/PlayerPrefs.h"
#include "support/LogCapture.h"

using StorageData::ItemInfo;
using StorageData::PlayerInfo;

namespace {

const std::string& DEFAULT_TEXT = TestSupport::DEFAULT_PROFILE_TEXT;

// White-space characters of a JSON text that lie outside string values.
int WhiteSpaceOutsideStrings(const std::string& text) {
    // A two-state scan: inString flips at each unescaped quote, and white space counts only while
    // it is false. For {"a b": 1} the result is 1, since the space in the key lies inside a
    // string.
    int count = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            ++count;
        }
    }
    return count;
}

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The store and playerInfo are both shared by the whole process, so each test begins with
        // a fresh store and no loaded profile. Otherwise the outcome would depend on which test
        // ran before.
        Engine::PlayerPrefs::Use(std::make_unique<Engine::KeyValueStore>());
        InternalMember::playerInfo.reset();
    }
    void TearDown() override {
        Engine::PlayerPrefs::Use(nullptr);
        InternalMember::playerInfo.reset();
    }
    // Asks for the store on each call instead of keeping a reference, because a test may replace
    // the store midway.
    static Engine::KeyValueStore& Store() { return Engine::PlayerPrefs::Store(); }
};

TEST_F(ProfileTest, TheDefaultRecordIsStoredInItsExactForm) {
    // Compares the full text, so key order and spacing are part of the stored format, not just the
    // values.
    EXPECT_EQ(PlayerInfo().ToJson(), DEFAULT_TEXT);
    PlayerInfo().Save();
    EXPECT_EQ(Store().GetString("PlayerInfo"), DEFAULT_TEXT);
    EXPECT_FALSE(Store().HasUnflushedChanges()) << "a save flushes the store";
}

TEST_F(ProfileTest, EveryFieldAndItemSurvivesARoundTrip) {
    PlayerInfo info;
    // Quotes test the escaping, the two bytes at the end are a UTF-8 character, and the spaces are
    // why white space is counted outside strings only.
    info.name = "Ann \"quoted\" \xC3\xA9";
    info.sessionNumber = 4;
    info.currentLevel = 12;
    info.AttemptNumPassLevel = 3;
    info.coinsCount = 250;
    info.lastApplicationWorkTime = 1700000000;
    info.quenbyUserId = "u-1";
    info.soundsOn = false;
    info.items = {{"Gem", "red", 2}, {"Key", "", 1}};
    info.tutorialStartTipWasShow = true;
    info.currentLevelCategoryName = "Forest";
    const std::string text = info.ToJson();
    EXPECT_EQ(WhiteSpaceOutsideStrings(text), 0) << text;
    const auto back = PlayerInfo::FromJson(text);
    ASSERT_TRUE(back);
    // Comparing the texts covers the stored fields at once, so a field lost on reading shows up
    // here without a check of its own.
    EXPECT_EQ(back->ToJson(), text);
    ASSERT_EQ(back->items.size(), 2u);
    EXPECT_EQ(back->items[0].variant, "red");
    EXPECT_EQ(back->name, info.name);
}

TEST_F(ProfileTest, AnEmptyStoreGivesDefaultsAndWritesNothing) {
    // With nothing stored, loading fills playerInfo with defaults in memory and leaves the writing
    // to a later save.
    InternalMember::LoadData();
    ASSERT_TRUE(InternalMember::playerInfo);
    EXPECT_EQ(InternalMember::playerInfo->ToJson(), DEFAULT_TEXT);
    EXPECT_FALSE(Store().HasKey("PlayerInfo"));
    EXPECT_EQ(Store().Count(), 0u);
}

// Stored text that resets the profile, and what it leaves of the other keys.
struct ResetCase {
    const char* label;
    std::string stored;
    // The session number that outlives the reset; the other fields are expected to return to their
    // defaults.
    int expectedSession;
};

// Shown as the case's name in test listings, not as raw bytes.
void PrintTo(const ResetCase& c, std::ostream* out) { *out << c.label; }

// Deriving from ProfileTest gives each parameter its own SetUp and TearDown, so one reset case
// cannot affect the next.
class ProfileResetTest : public ProfileTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(ProfileResetTest, ResetsToDefaultsAndErasesEveryKey) {
    Store().SetString("PlayerInfo", GetParam().stored);
    // A key that has nothing to do with the profile; its disappearance shows that the whole store
    // was erased, not just the record.
    Store().SetInt("Admin distance", 5);
    Store().Flush();
    InternalMember::LoadData();
    ASSERT_TRUE(InternalMember::playerInfo);
    // Builds the expected profile from the defaults plus the session number. For the stored
    // version 3 with session 7 and 99 coins, that means session 7 and 0 coins.
    PlayerInfo expected;
    expected.sessionNumber = GetParam().expectedSession;
    EXPECT_EQ(InternalMember::playerInfo->ToJson(), expected.ToJson());
    EXPECT_FALSE(Store().HasKey("Admin distance")) << "the whole store goes";
    EXPECT_FALSE(Store().HasKey("PlayerInfo"));
}

// The label becomes part of the test's name, where googletest accepts only letters, digits and
// underscores, so labels must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    LoadRules, ProfileResetTest,
    ::testing::Values(ResetCase{"EmptyObject", "{}", 0},
                      ResetCase{"OtherVersionKeepsSession", R"({"version":3,"sessionNumber":7,"coinsCount":99})", 7}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ProfileTest, AnotherVersionMakesTheErasurePermanentAtOnce) {
    Store().SetString("PlayerInfo", R"({"version":3,"sessionNumber":7})");
    // Flushed first, so that a pending change seen after the load could only come from the load
    // itself.
    Store().Flush();
    InternalMember::LoadData();
    EXPECT_FALSE(Store().HasUnflushedChanges());
}

TEST_F(ProfileTest, KeysInAnyOrderUnknownKeysIgnoredMissingKeysKeepDefaults) {
    // Mixes the tolerated oddities in one record: shuffled keys, an unknown key with an array
    // value, and text where currentLevel needs a number. Version 0 is accepted, unlike the version
    // 3 used above, so the readable values are kept.
    Store().SetString("PlayerInfo",
                      R"({"musicOn":false,"somethingNew":[1,2],"coinsCount":40,"version":0,"currentLevel":"seven",)"
                      R"("items":[{"count":3,"name":"Gem","variant":"x"}]})");
    Store().SetInt("Admin distance", 5);
    InternalMember::LoadData();
    const PlayerInfo& p = *InternalMember::playerInfo;
    EXPECT_EQ(p.coinsCount, 40);
    EXPECT_FALSE(p.musicOn);
    EXPECT_EQ(p.currentLevel, 1) << "a value of the wrong type keeps the default";
    EXPECT_TRUE(p.soundsOn);
    EXPECT_EQ(p.name, "Player");
    ASSERT_EQ(p.items.size(), 1u);
    EXPECT_EQ(p.items[0].count, 3);
    EXPECT_TRUE(Store().HasKey("Admin distance")) << "a readable record erases nothing";
}

TEST_F(ProfileTest, TextThatIsNotJsonIsKeptAsideAndTheProfileStartsFresh) {
    // Three kinds of damage with one outcome: text that does not parse, valid JSON that is not an
    // object, and an object cut off in the middle.
    for (const char* damaged : {"not json", "[1,2,3]", "{\"coinsCount\":"}) {
        SCOPED_TRACE(damaged);
        // Each pass needs an empty store. With a backup left from the pass before, the next
        // damaged text would go under another key and the check below would fail.
        Engine::PlayerPrefs::Use(std::make_unique<Engine::KeyValueStore>());
        Store().SetString("PlayerInfo", damaged);
        Store().SetInt("Admin distance", 5);
        // Created anew in each pass, so the expected count of one error is per damaged text.
        TestSupport::LogCapture capture;
        InternalMember::LoadData();
        ASSERT_TRUE(InternalMember::playerInfo);
        EXPECT_EQ(InternalMember::playerInfo->ToJson(), DEFAULT_TEXT);
        EXPECT_EQ(Store().GetString(InternalMember::PLAYER_INFO_BACKUP_KEY), damaged);
        EXPECT_TRUE(Store().HasKey("Admin distance")) << "nothing else is erased";
        EXPECT_FALSE(Store().HasUnflushedChanges()) << "the backup is durable at once";
        ASSERT_EQ(capture.Errors().size(), 1u);
        EXPECT_NE(capture.Errors()[0].find(InternalMember::PLAYER_INFO_BACKUP_KEY), std::string::npos);
    }
}

TEST_F(ProfileTest, ASecondDamagedTextDoesNotOverwriteTheFirstBackup) {
    Store().SetString(InternalMember::PLAYER_INFO_BACKUP_KEY, "older damage");
    Store().SetString("PlayerInfo", "newer damage");
    TestSupport::LogCapture capture;
    InternalMember::LoadData();
    EXPECT_EQ(Store().GetString(InternalMember::PLAYER_INFO_BACKUP_KEY), "older damage");
    // When the backup key is taken, the text goes under the same key with ".2" added, so both
    // damaged texts are kept.
    EXPECT_EQ(Store().GetString(std::string(InternalMember::PLAYER_INFO_BACKUP_KEY) + ".2"), "newer damage");
}

// Each load rebuilds playerInfo from the store. The first 500 coins were never saved, so the next
// load brings back 0; the second 500 pass through SavePlayerInfo and survive.
TEST_F(ProfileTest, UnsavedChangesAreLostOnTheNextLoad) {
    PlayerInfo().Save();
    InternalMember::LoadData();
    InternalMember::playerInfo->coinsCount = 500;
    InternalMember::LoadData();
    EXPECT_EQ(InternalMember::playerInfo->coinsCount, 0);
    InternalMember::playerInfo->coinsCount = 500;
    InternalMember::SavePlayerInfo();
    InternalMember::LoadData();
    EXPECT_EQ(InternalMember::playerInfo->coinsCount, 500);
}

TEST_F(ProfileTest, HasItemLooksOnlyAtTheFirstMatch) {
    PlayerInfo info;
    // The first A/x entry holds 1 and a later one 5. Asking for 2 fails because the search stops
    // at the first, and counts of repeated entries are not added up.
    info.items = {{"A", "x", 1}, {"A", "x", 5}, {"B", "y", 2}};
    struct Case {
        const char* name;
        const char* variant;
        int count;
        bool expected;
    };
    // The last case asks for zero of an item that is not there: a missing entry gives false even
    // then.
    const Case cases[] = {{"A", "x", 2, false}, {"A", "x", 1, true}, {"B", "y", 2, true},
                          {"B", "y", 3, false}, {"B", "z", 1, false}, {"C", "x", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.variant + "/" + std::to_string(c.count));
        EXPECT_EQ(info.HasItem(c.name, c.variant, c.count), c.expected);
    }
    // With -1 the count is taken from the ItemInfo passed in: 2 against the 2 held succeeds, while
    // 3 in the next line fails.
    EXPECT_TRUE(info.HasItem(ItemInfo{"B", "y", 2}, -1)) << "a negative count stands for the item's own";
    EXPECT_FALSE(info.HasItem(ItemInfo{"B", "y", 3}, -1));
}

}  // namespace

namespace {

TEST(ProfileItems, CollectedItemsJoinTheLastMatchingEntryOrStartANewOne) {
    // Declared before the field items that point to it, so it is still alive while they are in
    // use.
    StorageData::ItemsSettings gemDefinition;
    gemDefinition.name = "gem";
    StorageData::PlayerInfo info;
    // Two gem/blue entries with another item between them show which one grows: collecting 3 turns
    // the last from 2 into 5 and leaves the first at 1.
    info.items = {{"gem", "blue", 1}, {"coin", "", 5}, {"gem", "blue", 2}};

    ItemTest::TestFieldItem blueGem;
    blueGem.itemName = "gem";
    blueGem.subVariant = "blue";
    blueGem.count = 3;
    blueGem.definition = &gemDefinition;
    info.SaveCollectItem(blueGem);
    ASSERT_EQ(info.items.size(), 3u);
    EXPECT_EQ(info.items[0].count, 1) << "only the last match grows";
    EXPECT_EQ(info.items[2].count, 5);

    ItemTest::TestFieldItem redGem;
    redGem.itemName = "gem";
    // The same name with another variant is no match, so this starts a fourth entry holding just
    // the 3 collected.
    redGem.subVariant = "red";
    redGem.count = 3;
    redGem.definition = &gemDefinition;
    info.SaveCollectItem(redGem);
    ASSERT_EQ(info.items.size(), 4u);
    EXPECT_EQ(info.items[3].variant, "red");
    EXPECT_EQ(info.items[3].count, 3);

    TestSupport::LogCapture log;
    // Same name and variant as the blue gem, but its definition stays null. That alone makes it a
    // separate fifth entry, with one logged message; the item is still kept, not dropped.
    ItemTest::TestFieldItem loose;
    loose.itemName = "gem";
    loose.subVariant = "blue";
    loose.count = 7;
    info.SaveCollectItem(loose);
    EXPECT_EQ(log.CountContaining("FieldItem:\"gem\" not have Settings"), 1);
    ASSERT_EQ(info.items.size(), 5u) << "an item without a definition never joins an entry";
    EXPECT_EQ(info.items[4].count, 7);
    // A level name that has no record gives null, so callers must check the result.
    EXPECT_EQ(info.GetLevelsInfo("any"), nullptr);
}

}  // namespace
