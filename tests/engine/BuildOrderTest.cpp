// The build order file: plain paths, entries outside the level sequence, and bad entries.

#include <fstream>

#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// Each call overwrites the same build.json. The temporary stream closes the file at the end of its
// statement, before the order is read.
bool LoadOrder(Engine::World& world, const TestSupport::TempDir& dir, const std::string& text) {
    std::ofstream(dir / "build.json") << text;
    return world.Scenes().LoadBuildOrder(dir / "build.json");
}

TEST(BuildOrderTest, AnEntryCanStandOutsideTheLevelSequence) {
    Engine::World world;
    TestSupport::TempDir dir;
    ASSERT_TRUE(LoadOrder(world, dir,
                          R"({"scenes": ["scenes/Boot.json", "scenes/Level1.json",
                                         {"path": "scenes/KitSandbox.json", "level": false},
                                         {"path": "scenes/Level2.json"}]})"));
    const auto& order = world.Scenes().BuildOrder();
    ASSERT_EQ(order.size(), 4u);
    EXPECT_TRUE(order[1].level);
    EXPECT_FALSE(order[2].level);
    // The name is derived from the path, without folder and extension.
    EXPECT_EQ(order[2].name, "KitSandbox");
    EXPECT_EQ(order[2].path, "scenes/KitSandbox.json");
    EXPECT_TRUE(order[3].level) << "an object entry without \"level\" is a level";
}

TEST(BuildOrderTest, AMalformedEntryIsReportedAndTheOrderKept) {
    Engine::World world;
    TestSupport::TempDir dir;
    ASSERT_TRUE(LoadOrder(world, dir, R"({"scenes": ["scenes/Boot.json", "scenes/Level1.json"]})"));
    // Starts after the valid order was loaded, so it counts errors of the bad ones only.
    TestSupport::LogCapture log;
    // Each bad list begins with a sound entry, so an order kept up to the point of failure would
    // hold one scene and not two. The faults are a missing path, a "level" that isn't a boolean,
    // and an entry that is a number.
    for (const char* bad : {R"({"scenes": ["scenes/Boot.json", {"level": false}]})",
                            R"({"scenes": ["scenes/Boot.json", {"path": "scenes/X.json", "level": "no"}]})",
                            R"({"scenes": ["scenes/Boot.json", 3]})"}) {
        EXPECT_FALSE(LoadOrder(world, dir, bad)) << bad;
    }
    // One error for each of the three files.
    EXPECT_EQ(log.Errors().size(), 3u);
    EXPECT_EQ(world.Scenes().SceneCountInBuildSettings(), 2) << "a failed read leaves the old order";
}

}  // namespace
