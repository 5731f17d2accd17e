// Weighted drops from an inventory: sure entries first, weighted draws without repeats, which
// entries take part, the seeded random source, the spread of many draws, and the drop itself.

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/Inventory.h"
#include "engine/math/Random.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"
#include "ItemTestDoubles.h"

using StorageData::Inventory;
using StorageData::InventoryItems;

namespace {

// Each test starts from the same seed, so its draws repeat from run to run. Entry builds inventory
// entries backed by real template objects in the world, and Names turns a selection back into the
// template names that the tests compare.
class InventoryTest : public TestSupport::WorldFixture {
protected:
    void SetUp() override {
        world.MakeCurrent();
        Engine::Random::InitState(1234);
    }
    void TearDown() override { world.Shutdown(); }

    /// A field-item template object named `name`.
    ItemTest::TestFieldItem* Template(const std::string& name) {
        auto* item = world.CreateGameObject(name)->AddComponent<ItemTest::TestFieldItem>();
        item->itemName = name;
        return item;
    }
    // Every call creates a new template object, even for a name already used. Copies of the
    // returned entry still refer to that one object, so a test can keep a copy and inspect or
    // change the template after the entry has gone into an inventory.
    InventoryItems Entry(const std::string& name, float chance, int count = 1, std::string subVariant = "") {
        InventoryItems entry;
        entry.item = Template(name)->gameObject();
        entry.chance = chance;
        entry.count = count;
        entry.subVariant = std::move(subVariant);
        return entry;
    }
    static std::vector<std::string> Names(const std::vector<InventoryItems>& items) {
        std::vector<std::string> names;
        for (const InventoryItems& item : items) names.push_back(item.item ? item.item->Name() : "<none>");
        return names;
    }
};

// A chance of 100 or more makes an entry sure. The two sure ones fill both places, so even a
// chance of 99 is never drawn here. The number of drops is the inventory's default.
TEST_F(InventoryTest, TwoSureEntriesAreBothDroppedInRandomOrderAndWeightedOnesAreNot) {
    Inventory inventory;
    inventory.inventoryItems = {Entry("sword", 100.0f), Entry("rare", 99.0f), Entry("shield", 150.0f)};
    std::set<std::vector<std::string>> orders;
    for (int seed = 1; seed <= 40; ++seed) {
        Engine::Random::InitState(static_cast<uint64_t>(seed));
        std::vector<std::string> names = Names(inventory.SelectDropItems());
        ASSERT_EQ(names.size(), 2u);
        // The order is recorded before the names are sorted, because sorting would make both
        // orders look alike.
        orders.insert(names);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"shield", "sword"}));
    }
    EXPECT_EQ(orders.size(), 2u) << "both orders occur over 40 seeds";
}

// The sure entry takes the first place wherever it stands in the list, and the remaining place
// goes to one of the weighted entries.
TEST_F(InventoryTest, OneSureEntryIsFollowedByOneWeightedDraw) {
    Inventory inventory;
    inventory.inventoryItems = {Entry("a", 20.0f), Entry("sure", 100.0f), Entry("b", 30.0f), Entry("c", 50.0f)};
    for (int i = 0; i < 50; ++i) {
        const std::vector<std::string> names = Names(inventory.SelectDropItems());
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(names[0], "sure");
        EXPECT_TRUE(names[1] == "a" || names[1] == "b" || names[1] == "c") << names[1];
    }
}

// The dominant 90 would soon come up twice if a chosen entry stayed in the draw. Asking for 7 from
// 3 entries gives 3: the draw ends when nothing is left.
TEST_F(InventoryTest, WeightedDrawsNeverRepeatAnEntry) {
    Inventory inventory;
    inventory.inventoryItems = {Entry("a", 90.0f), Entry("b", 5.0f), Entry("c", 5.0f)};
    for (const int wanted : {2, 3, 7}) {
        SCOPED_TRACE(wanted);
        for (int i = 0; i < 100; ++i) {
            const std::vector<std::string> names = Names(inventory.SelectItemsByConstCount(wanted));
            ASSERT_EQ(names.size(), static_cast<size_t>(std::min(wanted, 3)));
            EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
        }
    }
}

TEST_F(InventoryTest, OnlyEnabledEntriesWithACountAndAPositiveChanceTakePart) {
    TestSupport::LogCapture log;
    Inventory inventory;
    // This is more than the number of entries, so an absence from the result comes from the filter
    // and not from the limit on drops.
    inventory.countDroppedItems = 10;
    InventoryItems disabled = Entry("disabled", 100.0f);
    // The flag sits on the template's component, so it must be cleared there; the entry itself has
    // no such switch in this test.
    disabled.item->GetComponent<ItemTest::TestFieldItem>()->enableInGame = false;
    InventoryItems gone = Entry("gone", 100.0f);
    world.Destroy(gone.item.Get());
    InventoryItems noTemplate;
    // Only a count of exactly zero excludes an entry, which is why "negative count" with -2 is
    // expected among the drops. A chance, by contrast, must be above zero, so both 0 and -5 are
    // left out.
    inventory.inventoryItems = {Entry("kept", 100.0f),       disabled,
                                Entry("zero count", 100.0f, 0), Entry("zero chance", 0.0f),
                                Entry("negative", -5.0f),    Entry("weighted", 40.0f),
                                Entry("negative count", 100.0f, -2), noTemplate};
    Step();  // carries out the destruction
    // Added after the step, when its object no longer exists. The entry now refers to a destroyed
    // template, a different case from the one that never had a template, and both are reported.
    inventory.inventoryItems.push_back(gone);
    std::vector<std::string> names = Names(inventory.SelectDropItems());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "negative count", "weighted"}));
    EXPECT_EQ(log.CountContaining("has no field-item template"), 2) << "the empty entry and the destroyed one";
}

// Drawing a weighted entry writes the entry's count into the shared template, here 7. The sure
// entry's 4 is not written, so its template still has 1.
TEST_F(InventoryTest, AWeightedDrawSetsItsTemplatesCount) {
    Inventory inventory;
    inventory.countDroppedItems = 2;
    InventoryItems sure = Entry("sure", 100.0f, 4);
    InventoryItems weighted = Entry("weighted", 50.0f, 7);
    // The list receives copies, but they refer to the same templates as the two locals, which is
    // how the checks below can see the change.
    inventory.inventoryItems = {sure, weighted};
    const std::vector<InventoryItems> drops = inventory.SelectDropItems();
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_EQ(weighted.item->GetComponent<ItemTest::TestFieldItem>()->count, 7);
    EXPECT_EQ(sure.item->GetComponent<ItemTest::TestFieldItem>()->count, 1) << "a sure entry leaves its template alone";
}

TEST_F(InventoryTest, TheSameSeedGivesTheSameDrops) {
    Inventory inventory;
    inventory.countDroppedItems = 3;
    inventory.inventoryItems = {Entry("s1", 100.0f), Entry("s2", 100.0f), Entry("w1", 10.0f), Entry("w2", 25.0f),
                                Entry("w3", 40.0f), Entry("w4", 60.0f)};
    // Reseeds and then strings together the names from 200 selections, so a difference in any one
    // draw or in its order makes two runs unequal.
    auto run = [&](uint64_t seed) {
        Engine::Random::InitState(seed);
        std::vector<std::string> all;
        for (int i = 0; i < 200; ++i) {
            const std::vector<std::string> names = Names(inventory.SelectDropItems());
            all.insert(all.end(), names.begin(), names.end());
        }
        return all;
    };
    const std::vector<std::string> first = run(77);
    EXPECT_EQ(run(77), first);
    EXPECT_NE(run(78), first);
}

// The chances add up to 100 and only one entry is drawn, so the expected shares are simply 0.10,
// 0.30 and 0.60.
TEST_F(InventoryTest, ManyWeightedDrawsFollowTheChances) {
    Inventory inventory;
    inventory.countDroppedItems = 1;
    inventory.inventoryItems = {Entry("a", 10.0f), Entry("b", 30.0f), Entry("c", 60.0f)};
    constexpr int kDraws = 20000;
    std::map<std::string, int> counts;
    for (int i = 0; i < kDraws; ++i) {
        const std::vector<std::string> names = Names(inventory.SelectDropItems());
        ASSERT_EQ(names.size(), 1u);
        ++counts[names[0]];
    }
    // Generous bounds: several standard deviations at this number of draws.
    EXPECT_NEAR(counts["a"] / double(kDraws), 0.10, 0.02);
    EXPECT_NEAR(counts["b"] / double(kDraws), 0.30, 0.02);
    EXPECT_NEAR(counts["c"] / double(kDraws), 0.60, 0.02);
}

TEST_F(InventoryTest, TheSecondDrawIsWeightedAmongTheRest) {
    // After the first draw the chosen entry's chance leaves the total: with 80/10/10, "a" is
    // second when b or c came first (0.2) and a then wins 80 of the remaining 90.
    Inventory inventory;
    inventory.countDroppedItems = 2;
    inventory.inventoryItems = {Entry("a", 80.0f), Entry("b", 10.0f), Entry("c", 10.0f)};
    constexpr int kDraws = 20000;
    int aSecond = 0;
    int bSecond = 0;
    for (int i = 0; i < kDraws; ++i) {
        const std::vector<std::string> names = Names(inventory.SelectDropItems());
        ASSERT_EQ(names.size(), 2u);
        aSecond += names[1] == "a";
        bSecond += names[1] == "b";
    }
    // That is about 0.178 for a. For b the sum below is 0.4 + 0.011, about 0.411, and c has the
    // same by symmetry, so the three shares add up to 1.
    EXPECT_NEAR(aSecond / double(kDraws), 0.2 * (80.0 / 90.0), 0.02);
    // b second: a first (0.8) then b of 10/20, or c first (0.1) then b of 10/90.
    EXPECT_NEAR(bSecond / double(kDraws), 0.8 * 0.5 + 0.1 * (10.0 / 90.0), 0.02);
}

// Both cases give an empty selection, but only the count of 0 is reported. The silent case is
// checked first, while the capture is still empty.
TEST_F(InventoryTest, SelectDropItemsOfAnEmptyOrCountlessInventory) {
    TestSupport::LogCapture log;
    Inventory inventory;
    EXPECT_TRUE(inventory.SelectDropItems().empty());
    EXPECT_TRUE(log.Errors().empty()) << "an empty inventory is not an error";
    inventory.inventoryItems = {Entry("sure", 100.0f)};
    inventory.countDroppedItems = 0;
    EXPECT_TRUE(inventory.SelectDropItems().empty());
    EXPECT_EQ(log.CountContaining("[SelectDropItems] from inventory with countDroppedItems <= 0 not implemented!"), 1);
}

// With one sure and one weighted entry the selection has a fixed order, so the created items can
// be checked by index. Amount and variant come from the entry, while position, origin, caption and
// birth type are the same for both.
TEST_F(InventoryTest, SelectAndDropItemCreatesEachSelectedEntryAtThePosition) {
    ItemTest::RecordingFactory factory;
    Inventory inventory;
    inventory.inventoryItems = {Entry("sure", 100.0f, 3, "gold"), Entry("weighted", 50.0f, 2, "")};
    const Engine::Vector3 from{4.0f, 0.0f, -2.0f};
    EXPECT_TRUE(inventory.SelectAndDropItem(from));
    ASSERT_EQ(factory.created.size(), 2u);
    EXPECT_EQ(factory.created[0].how, "template:sure");
    EXPECT_EQ(factory.created[0].amount, 3);
    EXPECT_EQ(factory.created[0].variant, "gold");
    EXPECT_EQ(factory.created[1].how, "template:weighted");
    EXPECT_EQ(factory.created[1].amount, 2);
    for (const ItemTest::CreatedItem& item : factory.created) {
        EXPECT_EQ(item.from, from);
        EXPECT_EQ(item.origin, StorageData::Origin::CollectOnFieldFromChest);
        EXPECT_EQ(item.caption, "");
        EXPECT_EQ(item.born, StorageData::BornType::ScaleFromZeroAndJumpForward_7m);
    }
    inventory.inventoryItems.clear();
    // Nothing selected means false, and the factory receives no further call.
    EXPECT_FALSE(inventory.SelectAndDropItem(from));
    EXPECT_EQ(factory.created.size(), 2u);
}

// No RecordingFactory is created here, so a selected entry has nothing to create it. The result is
// false and one message, not a crash.
TEST_F(InventoryTest, SelectAndDropItemWithoutAFactoryReportsFailure) {
    TestSupport::LogCapture log;
    Inventory inventory;
    inventory.inventoryItems = {Entry("sure", 100.0f)};
    EXPECT_FALSE(inventory.SelectAndDropItem({}));
    EXPECT_EQ(log.CountContaining("no field-item factory"), 1);
}

// For the fourth case the first pass finds s (5) as the smallest and swaps it with p, giving s, q,
// r, p. Next q is already in place, and then r and p are equal at 50, so they are not swapped back
// and p ends behind r. A stable sort would give s, q, p, r and fail here.
TEST_F(InventoryTest, SortItemsOrdersByChanceSwappingOnlyOnAStrictlySmallerOne) {
    struct Case {
        std::vector<std::pair<std::string, float>> entries;
        std::vector<std::string> sorted;
    };
    const Case cases[] = {
        {{}, {}},
        {{{"x", 100.0f}}, {"x"}},
        {{{"c", 60.0f}, {"a", 10.0f}, {"b", 30.0f}}, {"a", "b", "c"}},
        // Equal chances are not swapped with each other, but the selection sort may still move
        // the first one behind the second when it swaps it away.
        {{{"p", 50.0f}, {"q", 10.0f}, {"r", 50.0f}, {"s", 5.0f}}, {"s", "q", "r", "p"}},
        {{{"e1", 20.0f}, {"e2", 20.0f}, {"e3", 20.0f}}, {"e1", "e2", "e3"}},
    };
    for (const Case& c : cases) {
        Inventory inventory;
        for (const auto& [name, chance] : c.entries) inventory.inventoryItems.push_back(Entry(name, chance));
        inventory.SortItems();
        EXPECT_EQ(Names(inventory.inventoryItems), c.sorted);
    }
}

}  // namespace
