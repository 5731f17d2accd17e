// Level conditions against a stand-in level field: the rules by caption and multiplier, the
// order of checks, the "NeedMoreMonsters" message and the item lines.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/ConditionsSettings.h"
#include "data/IConditionsField.h"
#include "data/ItemsSettings.h"
#include "events/EventManager.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

using StorageData::ConditionsSettings;
using StorageData::ItemInfo;
using StorageData::ItemsSettings;
using StorageData::LevelConditions;

namespace {

/// A level field with a set number of units and field objects per caption.
class FakeField : public StorageData::IConditionsField {
public:
    // Each of these values can be set alone, so a case can combine, say, 100 units with an
    // uninitialised field.
    bool initialized = true;
    int units = 0;
    std::map<std::string, int> byCaption;
    mutable std::vector<std::string> captionsAsked;

    bool IsInitialized() const override { return initialized; }
    int TotalUnitsCount() const override { return units; }
    // A caption that was never set counts as 0 objects, which lets a test leave the map empty.
    int FieldObjectsCountByCaption(const std::string& caption) const override {
        captionsAsked.push_back(caption);
        auto it = byCaption.find(caption);
        return it == byCaption.end() ? 0 : it->second;
    }
};

/// Counts the bus's "NeedMoreMonsters".
class MessageCounter : public Engine::Component {
public:
    int count = 0;
    void On(Utilities::GameEvent&) { ++count; }
};

// The rules find their level field through a static current pointer, which this fixture aims at
// its own FakeField. The counter listens on the real event bus, so a test sees both the returned
// verdict and whether a message was raised.
class ConditionsTest : public TestSupport::WorldFixture {
protected:
    void SetUp() override {
        world.MakeCurrent();
        world.CreateGameObject("EventManager")->AddComponent<Utilities::EventManager>();
        counter = world.CreateGameObject("counter")->AddComponent<MessageCounter>();
        Utilities::EventManager::Instance()->StartListening(
            "NeedMoreMonsters", Utilities::GameEventHandler::Bind<&MessageCounter::On>(counter));
        StorageData::IConditionsField::SetCurrent(&field);
    }
    void TearDown() override {
        // The pointer is static and outlives the test, while the field is a member of the fixture.
        // Without this reset the next user would be left with a dangling pointer.
        StorageData::IConditionsField::SetCurrent(nullptr);
        world.Shutdown();
    }

    // An active condition. The default of -1 stands for no unit limit, and it is also the value
    // that the line-building test expects to find when nothing was written.
    static LevelConditions Active(int totalUnitsOnField = -1) {
        LevelConditions condition;
        condition.activeField = true;
        condition.totalUnitsOnField = totalUnitsOnField;
        return condition;
    }

    FakeField field;
    MessageCounter* counter = nullptr;
};

// Two rules are covered. A caption together with a positive multiplier compares units with the
// objects of that caption; in the other cases the condition's own limit decides. The field must be
// initialised only for the first rule.
TEST_F(ConditionsTest, CheckLevelConditionFollowsTheCaptionAndUnitRules) {
    struct Case {
        const char* what;
        bool initialized;
        int units;
        int sameCaption;  // field objects carrying "Hut"
        int multiplier;
        std::string caption;
        int totalUnitsOnField;
        bool expected;
    };
    // Worked through for Hut with 3 objects and multiplier 2: 7 units give 6 >= 6 and pass, 6
    // units give 5 >= 6 and fail. With no Hut on the field, 1 unit gives 0 >= 0 and passes, but 0
    // units give -1 >= 0 and fail. For a limit of 10, 9 units are enough and 8 are not.
    const Case cases[] = {
        // Caption and a positive multiplier: n - 1 >= m x objects with that caption.
        {"caption: exactly enough units", true, 7, 3, 2, "Hut", -1, true},
        {"caption: one unit short", true, 6, 3, 2, "Hut", -1, false},
        {"caption: none of that caption yet", true, 1, 0, 5, "Hut", -1, true},
        {"caption: no units at all", true, 0, 0, 5, "Hut", -1, false},
        {"caption: the unit limit is not consulted", true, 6, 3, 2, "Hut", 0, false},
        {"caption: field not initialised", false, 100, 0, 2, "Hut", -1, false},
        // Otherwise the condition's own limit: none, or n >= limit - 1.
        {"no caption, no limit", true, 0, 3, 2, "", -1, true},
        {"no caption, one below the limit", true, 9, 3, 2, "", 10, true},
        {"no caption, two below the limit", true, 8, 3, 2, "", 10, false},
        {"caption but no multiplier: the limit decides", true, 8, 3, 0, "Hut", 10, false},
        {"caption but a negative multiplier: no limit passes", true, 0, 3, -1, "Hut", -1, true},
        {"an uninitialised field does not matter without a caption", false, 9, 0, 2, "", 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case keeps the message count below from including earlier cases.
        TestSupport::LogCapture log;
        field.initialized = c.initialized;
        field.units = c.units;
        field.byCaption = {{"Hut", c.sameCaption}};
        ConditionsSettings settings;
        settings.costIncreaseMultiplierPerUnitIdenticalType = c.multiplier;
        const LevelConditions condition = Active(c.totalUnitsOnField);
        EXPECT_EQ(settings.CheckLevelCondition(false, &condition, c.caption), c.expected);
        // The message is due only when the caption rule meets an uninitialised field. The last
        // case has no caption, so it stays silent although its field is uninitialised too.
        EXPECT_EQ(log.CountContaining("GameField not initialized!"), c.initialized || c.caption.empty() ? 0 : 1);
    }
    EXPECT_EQ(counter->count, 0) << "no message was asked for";
}

// A null or inactive condition passes before a field is needed, even with a limit of 1000. An
// active one fails without a field, although its limit of -1 would let it pass with one.
TEST_F(ConditionsTest, MissingOrInactiveConditionsPassWithoutAField) {
    StorageData::IConditionsField::SetCurrent(nullptr);
    ConditionsSettings settings;
    LevelConditions inactive = Active(1000);
    inactive.activeField = false;
    EXPECT_TRUE(settings.CheckLevelCondition(true, nullptr, "Hut"));
    EXPECT_TRUE(settings.CheckLevelCondition(true, &inactive, "Hut"));
    const LevelConditions active = Active(-1);
    EXPECT_FALSE(settings.CheckLevelCondition(false, &active, "")) << "an active condition needs a level field";
}

// The first argument decides whether a failure is announced; the verdict is the same either way.
// With a limit of 10, 0 units fail and 9 pass.
TEST_F(ConditionsTest, AFailureRaisesNeedMoreMonstersOnlyWhenAsked) {
    ConditionsSettings settings;
    field.units = 0;
    const LevelConditions condition = Active(10);
    EXPECT_FALSE(settings.CheckLevelCondition(false, &condition, ""));
    EXPECT_EQ(counter->count, 0);
    EXPECT_FALSE(settings.CheckLevelCondition(true, &condition, ""));
    EXPECT_EQ(counter->count, 1);
    field.units = 9;
    EXPECT_TRUE(settings.CheckLevelCondition(true, &condition, ""));
    EXPECT_EQ(counter->count, 1) << "a pass raises nothing";
}

TEST_F(ConditionsTest, IsExecutedStopsAtTheFirstFailingCondition) {
    ConditionsSettings settings;
    field.units = 0;
    // With 0 units both conditions would fail, so a count of 1 instead of 2 shows that checking
    // ended at the first.
    settings.levelConditions = {Active(10), Active(20)};
    EXPECT_FALSE(settings.IsExecuted(true, ""));
    EXPECT_EQ(counter->count, 1) << "the second condition is not checked";

    field.units = 9;  // passes the first (10 - 1), fails the second
    // The second condition needs 20 - 1 = 19 units, so 9 units fail there and raise one more
    // message. This entry point goes through the same list of conditions as IsExecuted.
    EXPECT_FALSE(settings.IsExecutedAdditionalConditions(true, ""));
    EXPECT_EQ(counter->count, 2);

    field.units = 19;
    EXPECT_TRUE(settings.IsExecuted(true, ""));
    // An empty list passes even with no units, and the message count stays where it was.
    settings.levelConditions.clear();
    field.units = 0;
    EXPECT_TRUE(settings.IsExecuted(true, "")) << "no level conditions";
    EXPECT_EQ(counter->count, 2);
}

// The call returns no lines; its effect is the limit it writes into the stored conditions. With 4
// huts and multiplier 3 that is 3 x 4 = 12. If any one requirement is missing, the limit keeps its
// -1.
TEST_F(ConditionsTest, ConditionLinesSetTheUnitLimitFromTheCaptionCount) {
    struct Case {
        const char* what;
        bool active;
        bool initialized;
        bool withField;
        std::string caption;
        int multiplier;
        int expectedLimit;
    };
    const Case cases[] = {
        {"all met: multiplier x objects", true, true, true, "Hut", 3, 12},
        {"inactive condition", false, true, true, "Hut", 3, -1},
        {"field not initialised", true, false, true, "Hut", 3, -1},
        {"no field", true, true, false, "Hut", 3, -1},
        {"empty caption", true, true, true, "", 3, -1},
        {"multiplier 0", true, true, true, "Hut", 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        field.initialized = c.initialized;
        field.byCaption = {{"Hut", 4}};
        StorageData::IConditionsField::SetCurrent(c.withField ? &field : nullptr);
        // The call changes the settings, so each case needs its own; a limit of 12 left from the
        // first case would spoil the later ones.
        ConditionsSettings settings;
        settings.costIncreaseMultiplierPerUnitIdenticalType = c.multiplier;
        LevelConditions first = Active(-1);
        first.activeField = c.active;
        // Two equal conditions show that the limit is written to every entry, not just to the
        // first.
        settings.levelConditions = {first, first};
        EXPECT_TRUE(settings.GetAdditionalConditionLines(c.caption).empty());
        for (const LevelConditions& condition : settings.levelConditions) {
            EXPECT_EQ(condition.totalUnitsOnField, c.expectedLimit);
        }
    }
}

// Counts are added up by icon, not by item definition, and a line takes its place from the first
// entry with that icon.
TEST_F(ConditionsTest, ItemLinesSumCountsPerIconInOrderOfFirstOccurrence) {
    TestSupport::LogCapture log;
    ItemsSettings gem;
    gem.name = "gem";
    gem.IconID = "gem_icon";
    ItemsSettings bigGem = gem;  // another definition with the same icon
    bigGem.name = "big_gem";
    ItemsSettings key;
    key.name = "key";
    key.IconID = "key_icon";
    ConditionsSettings settings;
    EXPECT_TRUE(settings.GetItemsLine().empty());
    // The keys add up to 1 + 3 = 4 although their second strings differ, and the gems to 2 + 5 = 7
    // across two definitions. The ghost has no definition, so its 9 appears in no line and one
    // message is logged.
    settings.items = {{"key", "", 1, &key}, {"gem", "", 2, &gem}, {"ghost", "", 9, nullptr},
                      {"big_gem", "", 5, &bigGem}, {"key", "red", 3, &key}};
    const std::vector<std::string> expected = {"4<sprite name=\"key_icon\">", "7<sprite name=\"gem_icon\">"};
    EXPECT_EQ(settings.GetItemsLine(), expected);
    // This is checked before GetConditionLines goes over the same items, so the count belongs to a
    // single pass.
    EXPECT_EQ(log.CountContaining("Fail find item with name:\"ghost\""), 1);
    // The condition lines add nothing of their own after the item lines.
    settings.levelConditions = {Active(-1)};
    EXPECT_EQ(settings.GetConditionLines(), expected);
    EXPECT_TRUE(settings.GetCurrencyLine().empty());
}

}  // namespace
