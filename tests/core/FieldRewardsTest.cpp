// A reward or condition authored on a level works in the game: the live level field is the
// factory that rewards scatter through and the field that conditions read, and stops being either
// when it goes.

#include <gtest/gtest.h>

#include "core/FieldObject.h"
#include "core/SpineFixture.h"
#include "data/ConditionsSettings.h"
#include "data/IConditionsField.h"
#include "data/IFieldItemFactory.h"
#include "data/InternalMember.h"
#include "data/RewardSettings.h"
#include "support/LogCapture.h"

namespace {

// There is no SetUp here. Each test builds its own level, because the first one needs the Basic
// type.
class FieldRewardsTest : public SpineTest::SpineFixture {};

TEST_F(FieldRewardsTest, ARewardOnABasicLevelWaitsForTheLevelsEndAndFruitJoinsTheProfile) {
    BuildLevel(StorageData::LevelType::Basic);
    ASSERT_EQ(StorageData::IFieldItemFactory::Current(), field);
    // Coins and fruit are compared with their values before the award, because the profile need
    // not start at zero.
    const int coinsBefore = manager->CoinsCount();
    const int fruitBefore = InternalMember::playerInfo->fruitsCount;
    // This counter is static and outlives the test, so it is cleared here and again at the end.
    // Otherwise coins from one test would count in the next.
    GameManager::collectCoinsOnLevel = 0;
    StorageData::RewardSettings reward;
    reward.coins = 40;
    reward.fruits = 3;
    // The two parts of the award go different ways: the 40 coins only raise the level's counter,
    // the 3 fruits reach the profile within this call.
    reward.ApplyAward({0, 0, 0}, "chest", StorageData::BornType::ScaleFromZero);
    EXPECT_EQ(GameManager::collectCoinsOnLevel, 40) << "a Basic level pays its coins out at its end";
    EXPECT_EQ(manager->CoinsCount(), coinsBefore);
    EXPECT_EQ(InternalMember::playerInfo->fruitsCount, fruitBefore + 3);
    GameManager::collectCoinsOnLevel = 0;
}

TEST_F(FieldRewardsTest, ATemplateRewardIsCreatedUnderTheUnitsWithItsCaption) {
    BuildLevel();
    Engine::GameObject* gemTemplate = world.CreateGameObject("Gem");
    gemTemplate->SetActive(false);
    gemTemplate->AddComponent<FieldObject>();
    // The amount of 2 does not make two objects: one child and one "gem" are expected. The
    // template itself has no caption, so the object counted is the copy.
    field->CreateFromTemplate(*gemTemplate, 2, "", {3, 0, 5}, StorageData::Origin::Undefine, "gem",
                              StorageData::BornType::ScaleFromZero);
    Step();
    EXPECT_EQ(GameField::GetFieldObjectsCountByCaption("gem"), 1);
    // An assertion, since GetChild(0) below needs a child to exist.
    ASSERT_EQ(field->unitContainer->transform().ChildCount(), 1);
    EXPECT_EQ(field->unitContainer->transform().GetChild(0)->Position(), Engine::Vector3(3, 0, 5));
}

TEST_F(FieldRewardsTest, UnknownKindsAreReportedAndCreateNothing) {
    BuildLevel();
    // Capturing starts after the level is built, so the two errors counted below come from the two
    // calls, one each.
    TestSupport::LogCapture log;
    field->CreateByName("Dragon", 1, "", {0, 0, 0}, StorageData::Origin::Undefine, "", StorageData::BornType::ScaleFromZero);
    field->CreateByType(StorageData::ItemsSettings::Type::UnitSkin, 1, "", {0, 0, 0}, StorageData::Origin::Undefine, "",
                        StorageData::BornType::ScaleFromZero);
    EXPECT_EQ(log.Errors().size(), 2u);
}

TEST_F(FieldRewardsTest, ConditionsReadTheLiveFieldUntilItGoes) {
    BuildLevel();
    ASSERT_EQ(StorageData::IConditionsField::Current(), field);
    auto* coin = world.CreateGameObject("Coin")->AddComponent<FieldObject>();
    // The caption is set before the frame runs, so the coin is counted under it.
    coin->caption = "coin";
    Step();
    EXPECT_EQ(StorageData::IConditionsField::Current()->FieldObjectsCountByCaption("coin"), 1);
    // The destruction is complete only after the next frame. From then on both lookups must give
    // null and not a pointer to the removed field.
    world.Destroy(field->gameObject());
    Step();
    EXPECT_EQ(StorageData::IConditionsField::Current(), nullptr);
    EXPECT_EQ(StorageData::IFieldItemFactory::Current(), nullptr);
}

}  // namespace
