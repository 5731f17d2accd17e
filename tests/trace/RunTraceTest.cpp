// The run trace written in-process: event lines for every kind of payload slot (records with
// their declared fields and named references included), raises nobody listens to, the state
// cadence of one line per game second plus one per lane change, and the end line.

#include <gtest/gtest.h>

#include <string>

#include "core/SpineFixture.h"
#include "road/Car.h"
#include "support/TempDir.h"
#include "trace/RunTrace.h"
#include "trace/TraceFile.h"

namespace {

using TraceTest::Json;

// A record as a result container would be: plain fields and a reference.
struct ResultRecord {
    int32_t level = 0;
    float flyDist = 0.0f;
    std::string caption;
    Engine::Ref<Engine::GameObject> car;
    void Reflect(Engine::FieldVisitor& v) {
        v("level", level);
        v("flyDist", flyDist);
        v("caption", caption);
        v("car", car);
    }
};

struct OpaqueRecord {
    int hidden = 3;
};

class RunTraceTest : public SpineTest::SpineFixture {
protected:
    void SetUp() override {
        SpineFixture::SetUp();
        file = folder / "run.jsonl";
        auto opened = RunTrace::Open(file, world);
        ASSERT_NE(opened, nullptr);
        trace = world.AddSystem(std::move(opened));
        BuildLevel();
    }
    void TearDown() override {
        if (trace) trace->Finish("frames");
        SpineFixture::TearDown();
    }

    std::vector<Json> Finish() {
        trace->Finish("frames");
        return TraceTest::ReadTrace(file);
    }

    TestSupport::TempDir folder;
    std::filesystem::path file;
    RunTrace* trace = nullptr;
};

TEST_F(RunTraceTest, EveryRaiseIsALineWithItsFrameTimeNameAndPayload) {
    Engine::GameObject* car = world.CreateGameObject("PlayerCar");
    Engine::GameObject* gone = world.CreateGameObject("Gone");
    Step(3);
    ResultRecord result{7, 123.5f, "Level \"7\"", car};
    bus->TriggerEvent("WinLevel", {Utilities::GameEventArg::Record(result)});
    bus->TriggerEvent("Mixed", {true, int32_t{-4}, 0.25f, Engine::Vector3(1, 2.5f, -3), "text", car, gone,
                                Utilities::GameEventArg(), Utilities::GameEventArg::Record(OpaqueRecord{})});
    world.Destroy(gone);
    Step();
    // Raised every frame with one slot, and without a payload.
    bus->TriggerEventWith("OnTouch", Engine::Vector3(540, 960, 0));
    bus->TriggerEvent("NobodyListens");
    const std::vector<Json> lines = Finish();

    const auto win = TraceTest::Events(lines, "WinLevel");
    ASSERT_EQ(win.size(), 1u);
    EXPECT_EQ(win[0]["frame"], 4);
    EXPECT_NEAR(win[0]["time"].get<double>(), 4.0 / 60.0, 1e-4);
    const Json& record = win[0]["payload"][0];
    EXPECT_EQ(record["record"], "ResultRecord");
    EXPECT_EQ(record["fields"]["level"], 7);
    EXPECT_FLOAT_EQ(record["fields"]["flyDist"].get<float>(), 123.5f);
    EXPECT_EQ(record["fields"]["caption"], "Level \"7\"");
    EXPECT_EQ(record["fields"]["car"], Json({{"object", "PlayerCar"}}));

    const auto mixed = TraceTest::Events(lines, "Mixed");
    ASSERT_EQ(mixed.size(), 1u);
    const Json want = Json::parse(R"([true, -4, 0.25, [1, 2.5, -3], "text", {"object": "PlayerCar"},
                                      {"object": "Gone"}, null, {"record": "OpaqueRecord"}])");
    EXPECT_EQ(mixed[0]["payload"], want);

    const auto touch = TraceTest::Events(lines, "OnTouch");
    ASSERT_EQ(touch.size(), 1u);
    EXPECT_EQ(touch[0]["frame"], 5);
    EXPECT_EQ(touch[0]["payload"], Json::parse("[[540, 960, 0]]"));
    ASSERT_EQ(TraceTest::Events(lines, "NobodyListens").size(), 1u);
    EXPECT_EQ(TraceTest::Events(lines, "NobodyListens")[0]["payload"], Json::array());

    EXPECT_EQ(lines.back()["kind"], "end");
    EXPECT_EQ(lines.back()["reason"], "frames");
}

TEST_F(RunTraceTest, AReferenceToADestroyedObjectIsNull) {
    Engine::GameObject* car = world.CreateGameObject("Doomed");
    Utilities::GameEventObjects payload{car};
    world.Destroy(car);
    Step();
    bus->TriggerEvent("Late", payload);
    const auto late = TraceTest::Events(Finish(), "Late");
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0]["payload"], Json::parse("[null]"));
}

TEST_F(RunTraceTest, StateLinesComeOncePerGameSecondAndInTheFrameOfALaneChange) {
    Engine::GameObject* object = world.CreateGameObject("PlayerCar");
    object->SetActive(false);
    Car* car = object->AddComponent<Car>();
    car->SetEnabled(false);  // stands still: the test moves it
    object->SetActive(true);
    manager->player = object;
    car->distanceOnRoad = 12.5f;
    car->speedMove = 16.0f;
    car->activeBooster = BoosterType::Shield;
    Step(100);
    car->currentRoadLine = 2;
    car->rightShift = 0.75f;
    Step();
    // Paused game time: no seconds pass, so no second lines.
    Engine::Time::SetTimeScale(0.0f);
    Step(120);
    Engine::Time::SetTimeScale(1.0f);
    Step(80);
    const std::vector<Json> states = TraceTest::OfKind(Finish(), "state");

    std::vector<int64_t> secondFrames;
    std::vector<Json> lanes;
    for (const Json& state : states) {
        if (state["cause"] == "second") secondFrames.push_back(state["frame"].get<int64_t>());
        if (state["cause"] == "lane") lanes.push_back(state);
    }
    // Game second 0 shows in frame 1 (the fixture builds the level in it), second 1 in frame 60.
    // Frames 103..222 are frozen at 1.7 s, so second 2 comes 18 frames after them, in 240.
    EXPECT_EQ(secondFrames, (std::vector<int64_t>{1, 60, 240, 300}));
    ASSERT_EQ(lanes.size(), 1u);
    EXPECT_EQ(lanes[0]["frame"], 102);
    const Json& player = lanes[0]["player"];
    EXPECT_EQ(player["object"], "PlayerCar");
    EXPECT_EQ(player["lane"], 2);
    EXPECT_FLOAT_EQ(player["offset"].get<float>(), 0.75f);
    EXPECT_FLOAT_EQ(player["distance"].get<float>(), 12.5f);
    EXPECT_FLOAT_EQ(player["speed"].get<float>(), 16.0f);
    EXPECT_EQ(player["state"], "Default");
    EXPECT_EQ(player["booster"], "Shield");
    EXPECT_EQ(player["carLevel"], 0);
    EXPECT_EQ(player["mergeIndex"], 0);
    EXPECT_EQ(lanes[0]["gameState"], "Loading");
    EXPECT_EQ(lanes[0]["traffic"], 0);
}

TEST_F(RunTraceTest, WithoutAPlayerCarTheStateLineSaysSo) {
    Step(2);
    const auto states = TraceTest::OfKind(Finish(), "state");
    ASSERT_FALSE(states.empty());
    EXPECT_TRUE(states[0]["player"].is_null());
}

}  // namespace
