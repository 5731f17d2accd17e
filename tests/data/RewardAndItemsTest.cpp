// Reward bundles, item definitions and owned-item records: the rich-text lines, the order in
// which a reward scatters its items, and the reports of items without a definition.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/ItemInfo.h"
#include "data/ItemsSettings.h"
#include "data/RewardSettings.h"
#include "support/LogCapture.h"
#include "ItemTestDoubles.h"

using StorageData::BornType;
using StorageData::ItemInfo;
using StorageData::ItemsSettings;
using StorageData::Origin;
using StorageData::RewardSettings;

namespace {

// The icon is what appears in the sprite tags of the reward lines, not the name, so the tests give
// the two different values.
ItemsSettings Definition(std::string name, std::string icon, ItemsSettings::Type type = ItemsSettings::Type::None) {
    ItemsSettings settings;
    settings.name = std::move(name);
    settings.IconID = std::move(icon);
    settings.type = type;
    return settings;
}

TEST(RewardSettings, CurrencyLinesListCoinsFruitThenItems) {
    // The cases below hold raw pointers to these two, so they must outlive the table.
    const ItemsSettings gem = Definition("gem", "gem_icon");
    const ItemsSettings key = Definition("key", "key_icon");
    struct Case {
        const char* what;
        int coins;
        int fruits;
        std::vector<ItemInfo> items;
        std::vector<std::string> lines;
    };
    // A line is the amount followed by a sprite tag. In the last case gem is listed twice, with 3
    // and 2, and gives two lines instead of one with 5; the variant "red" of the key does not
    // appear in its line.
    const std::vector<Case> cases = {
        {"nothing", 0, 0, {}, {}},
        {"coins and fruit: coins first, with a trailing space", 5, 2, {},
         {"5<sprite name=\"money\"> ", "2<sprite name=\"strawberry\">"}},
        {"fruit only", 0, 7, {}, {"7<sprite name=\"strawberry\">"}},
        {"negative amounts give no line", -3, -1, {}, {}},
        {"items in order, one line each", 1, 0, {{"gem", "", 3, &gem}, {"key", "red", 1, &key}, {"gem", "", 2, &gem}},
         {"1<sprite name=\"money\"> ", "3<sprite name=\"gem_icon\">", "1<sprite name=\"key_icon\">",
          "2<sprite name=\"gem_icon\">"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RewardSettings reward;
        reward.coins = c.coins;
        reward.fruits = c.fruits;
        reward.items = c.items;
        EXPECT_EQ(reward.GetCurrencyLine(), c.lines);
        // For these bundles, which hold nothing but coins, fruit and items, the full reward has
        // the same lines as the currency part.
        EXPECT_EQ(reward.GetFullReward(), c.lines);
    }
}

TEST(RewardSettings, AnItemWithoutDefinitionIsReportedAndLeftOutOfTheLines) {
    TestSupport::LogCapture log;
    const ItemsSettings gem = Definition("gem", "gem_icon");
    RewardSettings reward;
    // The undefined item comes first, to show that it does not stop the one after it from getting
    // its line.
    reward.items = {{"ghost", "", 4, nullptr}, {"gem", "", 1, &gem}};
    EXPECT_EQ(reward.GetCurrencyLine(), (std::vector<std::string>{"1<sprite name=\"gem_icon\">"}));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("Fail find item with name:\"ghost\" in itemsSettings!"), std::string::npos);
}

TEST(RewardSettings, HasAnyRewardWhenAnAmountIsPositiveOrAListIsFilled) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*fill)(RewardSettings&);
        bool expected;
    };
    // Each true case fills a single field, so a field forgotten by HasAnyReward fails under its
    // own label. A duration alone is no reward, and an item counts even without a definition.
    const Case cases[] = {
        {"empty bundle", [](RewardSettings&) {}, false},
        {"zero and negative amounts", [](RewardSettings& r) { r.coins = 0; r.fruits = -2; }, false},
        {"only a duration", [](RewardSettings& r) { r.availableEveryDuration = 60.0f; }, false},
        {"coins", [](RewardSettings& r) { r.coins = 1; }, true},
        {"fruits", [](RewardSettings& r) { r.fruits = 1; }, true},
        {"skins", [](RewardSettings& r) { r.openedUnitSkinNames = {"s"}; }, true},
        {"levels", [](RewardSettings& r) { r.openedLevelNames = {"l"}; }, true},
        {"boosters", [](RewardSettings& r) { r.boosterNames = {"b"}; }, true},
        {"units", [](RewardSettings& r) { r.unitName = {"u"}; }, true},
        {"items", [](RewardSettings& r) { r.items = {{"x", "", 1, nullptr}}; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RewardSettings reward;
        c.fill(reward);
        EXPECT_EQ(reward.HasAnyReward(), c.expected);
    }
}

TEST(RewardSettings, ApplyAwardCreatesFruitThenCoinsThenEachItem) {
    // Must exist before ApplyAward runs, which finds the factory through
    // IFieldItemFactory::Current and not through a parameter.
    ItemTest::RecordingFactory factory;
    RewardSettings reward;
    reward.origin = Origin::BuildingReward;
    reward.coins = 5;
    reward.fruits = 2;
    // Null definitions do no harm here, as the items are created by name.
    reward.items = {{"gem", "blue", 3, nullptr}, {"key", "", 1, nullptr}};
    const Engine::Vector3 from{1.0f, 2.0f, 3.0f};
    reward.ApplyAward(from, "Chest", BornType::LongJumpForward_15m);

    // One call each for fruit and coins and one for each of the two items. The amount travels
    // inside the call: 5 coins are one request, not five.
    ASSERT_EQ(factory.created.size(), 4u);
    const std::string fruit = "type:" + std::to_string(static_cast<int>(ItemsSettings::Type::Fruit));
    const std::string coins = "type:" + std::to_string(static_cast<int>(ItemsSettings::Type::Coins));
    // Fruit comes before coins here, the reverse of the order in the reward's text lines.
    EXPECT_EQ(factory.created[0].how, fruit);
    EXPECT_EQ(factory.created[0].amount, 2);
    // The fruit's variant is supplied by ApplyAward, as the reward sets none; coins get an empty
    // one.
    EXPECT_EQ(factory.created[0].variant, "Strawberry");
    EXPECT_EQ(factory.created[1].how, coins);
    EXPECT_EQ(factory.created[1].amount, 5);
    EXPECT_EQ(factory.created[1].variant, "");
    EXPECT_EQ(factory.created[2].how, "name:gem");
    EXPECT_EQ(factory.created[2].amount, 3);
    EXPECT_EQ(factory.created[2].variant, "blue");
    EXPECT_EQ(factory.created[3].how, "name:key");
    // Position, origin, caption and birth type are the same for the whole bundle. The origin comes
    // from the reward itself, the other three from the arguments.
    for (const ItemTest::CreatedItem& item : factory.created) {
        EXPECT_EQ(item.from, from);
        EXPECT_EQ(item.origin, Origin::BuildingReward);
        EXPECT_EQ(item.caption, "Chest");
        EXPECT_EQ(item.born, BornType::LongJumpForward_15m);
    }
}

TEST(RewardSettings, ApplyAwardSkipsAmountsThatAreNotPositive) {
    ItemTest::RecordingFactory factory;
    RewardSettings reward;
    // Zero and a negative amount are both skipped without a call, which leaves the gem as the
    // first and only request.
    reward.coins = 0;
    reward.fruits = -1;
    reward.items = {{"gem", "", 1, nullptr}};
    reward.ApplyAward({}, "", BornType::ScaleFromZero);
    ASSERT_EQ(factory.created.size(), 1u);
    EXPECT_EQ(factory.created[0].how, "name:gem");
}

TEST(RewardSettings, ApplyAwardWithoutAFactoryReportsAndCreatesNothing) {
    TestSupport::LogCapture log;
    // Holds because RecordingFactory clears the current factory when it goes. If one were still
    // installed, the test would prove nothing, so it stops here.
    ASSERT_EQ(StorageData::IFieldItemFactory::Current(), nullptr);
    RewardSettings reward;
    reward.coins = 3;
    reward.ApplyAward({}, "", BornType::ScaleFromZero);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("ApplyAward"), std::string::npos);
}

TEST(ItemInfo, SettingsReportsAMissingDefinitionByName) {
    TestSupport::LogCapture log;
    const ItemsSettings gem = Definition("gem", "gem_icon");
    const ItemInfo defined{"gem", "", 1, &gem};
    const ItemInfo undefined{"ghost", "", 1, nullptr};
    // Compares addresses: the result is the very definition the item points to, not a copy.
    EXPECT_EQ(defined.Settings(), &gem);
    // Checked before the second call, since from then on the log holds an error. Building the
    // undefined item reported nothing; the report comes from asking for its settings.
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_EQ(undefined.Settings(), nullptr);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("Fail find item with name:\"ghost\" in itemsSettings!"), std::string::npos);
}

TEST(ItemInfo, MakeTakesTheFourValuesAndReportsAMissingDefinition) {
    TestSupport::LogCapture log;
    const ItemsSettings gem = Definition("gem", "gem_icon");
    const ItemInfo made = ItemInfo::Make("gem", "blue", 4, &gem);
    EXPECT_EQ(made.name, "gem");
    EXPECT_EQ(made.variant, "blue");
    EXPECT_EQ(made.count, 4);
    EXPECT_EQ(made.settings, &gem);
    EXPECT_TRUE(log.Errors().empty());
    // Unlike filling the braces directly, Make reports a null definition at once. It still returns
    // the record with its values in place.
    const ItemInfo orphan = ItemInfo::Make("ghost", "", 1, nullptr);
    EXPECT_EQ(orphan.name, "ghost");
    EXPECT_EQ(log.Errors().size(), 1u);
}

// The field item's SubVariant becomes the record's variant. The definition is passed on as a
// pointer, so the record relies on the same ItemsSettings staying alive.
TEST(ItemInfo, FromFieldItemCopiesNameCountSubVariantAndDefinition) {
    const ItemsSettings gem = Definition("gem", "gem_icon");
    ItemTest::TestFieldItem fieldItem;
    fieldItem.itemName = "gem";
    fieldItem.count = 6;
    fieldItem.subVariant = "green";
    fieldItem.definition = &gem;
    const ItemInfo info = ItemInfo::FromFieldItem(fieldItem);
    EXPECT_EQ(info.name, "gem");
    EXPECT_EQ(info.count, 6);
    EXPECT_EQ(info.variant, "green");
    EXPECT_EQ(info.settings, &gem);
}

TEST(ItemsSettings, ReadsTypesByNameOrNumberAndSortsByType) {
    struct Case {
        const char* json;
        ItemsSettings::Type type;
        float sortIndex;
    };
    // The type may be written as a name or as its number: 10005 reads as AltarPart_Yasher and
    // sorts at 10005. Without a type the result is None, which sorts first of these at 0.
    const Case cases[] = {
        {R"({"type": "Fruit"})", ItemsSettings::Type::Fruit, 100.0f},
        {R"({"type": "AltarPart_Gorilas"})", ItemsSettings::Type::AltarPart_Gorilas, 1003.0f},
        // The last two kinds sit at 10004 and 10005, not next to the other altar parts.
        {R"({"type": "AltarPart_Puzzan"})", ItemsSettings::Type::AltarPart_Puzzan, 10004.0f},
        {R"({"type": 10005})", ItemsSettings::Type::AltarPart_Yasher, 10005.0f},
        {R"({})", ItemsSettings::Type::None, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Engine::ReadContext context;
        ItemsSettings settings;
        const Engine::Json json = Engine::Json::parse(c.json);
        Engine::FieldVisitor reader = Engine::FieldVisitor::Reader(json, context);
        settings.Reflect(reader);
        reader.Finish();
        // Holds for the empty object too: a missing type is no error.
        EXPECT_EQ(context.errorCount, 0);
        EXPECT_EQ(settings.type, c.type);
        // Exact comparison works because whole numbers of this size are represented exactly in a
        // float.
        EXPECT_EQ(settings.SortIndex(), c.sortIndex);
    }
}

}  // namespace
