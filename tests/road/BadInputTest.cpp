// Level scenes with faulty authored data, loaded from the real first level with one field
// changed: each fault gives one error line naming the scene, the object and the field, and the
// level keeps running without the part that cannot work.

#include <fstream>
#include <functional>

#include "LevelFixture.h"
#include "support/LogCapture.h"

namespace RoadTest {
namespace {

class BadInputTest : public LevelFixture {
protected:
    /// Writes an assets folder whose build order is the boot scene and the first level changed by
    /// `change`; everything else is copied from the real assets.
    void UseLevel(const std::function<void(Engine::Json& field, Engine::Json& road)>& change) {
        const std::filesystem::path real = std::filesystem::path(ROADGAME_SOURCE_DIR) / "assets";
        const std::filesystem::path root = temp / "assets";
        std::filesystem::create_directories(root / "scenes");
        for (const auto& entry : std::filesystem::directory_iterator(real)) {
            const std::string name = entry.path().filename().string();
            if (name == "scenes" || name == "build.json") continue;
            std::filesystem::copy(entry.path(), root / name, std::filesystem::copy_options::recursive);
        }
        std::filesystem::copy_file(real / "scenes" / "Boot.json", root / "scenes" / "Boot.json");
        std::ifstream in(real / "scenes" / "Level1.json");
        Engine::Json scene = Engine::Json::parse(in);
        for (Engine::Json& object : scene["objects"]) {
            if (object.value("name", "") != "RoadGameField") continue;
            for (Engine::Json& child : object["children"]) {
                if (child.value("name", "") == "Road") change(object["components"][0], child);
            }
        }
        std::ofstream(root / "scenes" / "Broken.json") << scene.dump(1);
        std::ofstream(root / "build.json") << R"({"scenes": ["scenes/Boot.json", "scenes/Broken.json"]})";
        world.SetAssetsRoot(root);
        ASSERT_TRUE(world.Scenes().LoadBuildOrder(root / "build.json"));
    }

    /// Loads the changed level, runs it for `seconds` and returns the error lines.
    std::vector<std::string> Run(float seconds) {
        TestSupport::LogCapture log;
        LoadLevel(1);
        if (HasFatalFailure()) {
            for (const auto& line : log.lines) ADD_FAILURE() << line.second;
            return {};
        }
        distanceAtStart = player->distanceOnRoad;
        StepSeconds(seconds);
        return log.Errors();
    }

    static bool Names(const std::string& line, const std::string& field) {
        return line.find("Broken") != std::string::npos && line.find("RoadGameField") != std::string::npos &&
               line.find(field) != std::string::npos;
    }

    float distanceAtStart = 0.0f;
};

TEST_F(BadInputTest, AMissingLevelRecordIsReportedOnceAndTheRunGoesOnWithDefaults) {
    UseLevel([](Engine::Json& field, Engine::Json&) { field["currentLevelIndex"] = 7; });
    std::vector<std::string> errors = Run(3.0f);
    // The player's car reports the new record's empty merge table too, once; the field's line is
    // the one that names the cause.
    std::erase_if(errors, [](const std::string& line) { return line.find("PlayerCar") == 0; });
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_TRUE(Names(errors[0], "currentLevelIndex")) << errors[0];
    EXPECT_NE(errors[0].find("7"), std::string::npos);
    EXPECT_GT(player->distanceOnRoad, distanceAtStart + 30.0f) << "the car drives on";
    EXPECT_GT(field->ActiveTrafficCount(), 0) << "traffic with a new record's spacing";
    EXPECT_FLOAT_EQ(field->needPassDist, 2500.0f) << "the run keeps the authored length";
}

TEST_F(BadInputTest, ARoadWithoutSplineIsReportedOnceAndPlacesNothing) {
    UseLevel([](Engine::Json&, Engine::Json& road) {
        road["components"].erase(0);  // the SplinePathComponent
        road["components"].erase(0);  // and the road mesh built from it
    });
    std::vector<std::string> errors = Run(3.0f);
    // The scenery, which is placed along the same spline, reports its own missing road.
    std::erase_if(errors, [](const std::string& line) { return line.rfind("RoadScenery", 0) == 0; });
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_TRUE(Names(errors[0], "road")) << errors[0];
    EXPECT_NE(errors[0].find("spline"), std::string::npos) << errors[0];
    EXPECT_EQ(field->ActiveTrafficCount(), 0);
    EXPECT_EQ(manager->GameState, ::GameState::PlayLevel);
}

TEST_F(BadInputTest, ARoadWithoutLanesIsReportedOnce) {
    UseLevel([](Engine::Json&, Engine::Json& road) { road["components"][2]["countLines"] = 0; });
    const std::vector<std::string> errors = Run(3.0f);
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_TRUE(Names(errors[0], "countLines 0")) << errors[0];
    EXPECT_EQ(field->ActiveTrafficCount(), 0);
    field->OnSwipe(Swiper::Side::Left, nullptr);  // nowhere to go, and no crash
    EXPECT_EQ(player->currentRoadLine, 1);
}

TEST_F(BadInputTest, ATrafficTemplateWithoutCarIsReportedByTheLoaderAndTheOthersStillDrive) {
    UseLevel([](Engine::Json& field, Engine::Json&) { field["botsCar"][1] = {{"asset", "templates/Sound"}}; });
    const std::vector<std::string> errors = Run(6.0f);
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("Broken"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("RoadGameField"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("botsCar"), std::string::npos) << errors[0];
    EXPECT_EQ(field->botsCar.size(), 4u);
    EXPECT_GT(field->ActiveTrafficCount(), 0);
}

TEST_F(BadInputTest, AnEmptyTemplateListIsReportedOnceAndTheRunHasNoTraffic) {
    UseLevel([](Engine::Json& field, Engine::Json&) { field["botsCar"] = Engine::Json::array(); });
    const std::vector<std::string> errors = Run(3.0f);
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_TRUE(Names(errors[0], "botsCar")) << errors[0];
    EXPECT_EQ(field->ActiveTrafficCount(), 0);
    EXPECT_GT(player->distanceOnRoad, distanceAtStart + 30.0f);
}

}  // namespace
}  // namespace RoadTest
