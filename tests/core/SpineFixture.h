#pragma once
// A headless world with the game's static state reset: an in-memory store, no profile loaded,
// no pools, the real assets and build order, analytics written to a temporary folder.

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/GameField.h"
#include "core/GameManager.h"
#include "data/InternalMember.h"
#include "engine/platform/AnalyticsLog.h"
#include "engine/platform/Haptics.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"
#include "engine/scene/SceneManager.h"
#include "events/EventManager.h"
#include "services/PoolManager.h"
#include "support/GameStatics.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"

namespace SpineTest {

/// Records which handler ran, with the event's payload.
class Listener : public Engine::Component {
public:
    std::vector<std::string>* log = nullptr;
    std::string name = "listener";
    std::vector<Utilities::GameEventObjects> payloads;

    void On(Utilities::GameEvent& event) {
        if (log) log->push_back(name + ":" + event.EventName);
        payloads.push_back(event.Objects);
    }
    void Listen(std::string_view eventName) {
        Utilities::EventManager::Instance()->StartListening(eventName, Utilities::GameEventHandler::Bind<&Listener::On>(this));
    }
};

class SpineFixture : public TestSupport::WorldFixture {
protected:
    void SetUp() override {
        world.MakeCurrent();
        world.SetAssetsRoot(std::filesystem::path(ROADGAME_SOURCE_DIR) / "assets");
        ASSERT_TRUE(world.Scenes().LoadBuildOrder(world.AssetsRoot() / "build.json"));
        TestSupport::ResetGameStatics(temp.Path());
    }
    void TearDown() override {
        world.Shutdown();
        TestSupport::ReleaseGameStatics();
    }

    /// A level scene built in code: bus, manager and a field of `type`, in that order.
    void BuildLevel(StorageData::LevelType type = StorageData::LevelType::Basic) {
        bus = world.CreateGameObject("EventManager")->AddComponent<Utilities::EventManager>();
        manager = world.CreateGameObject("GameManager")->AddComponent<GameManager>();
        field = world.CreateGameObject("GameField")->AddComponent<GameField>();
        field->type = type;
        Step();
    }

    Listener* AddListener(const std::string& name = "listener") {
        Listener* listener = world.CreateGameObject(name)->AddComponent<Listener>();
        listener->name = name;
        listener->log = &log;
        return listener;
    }

    /// Lines of analytics.jsonl.
    std::vector<std::string> AnalyticsLines() const {
        std::vector<std::string> lines;
        std::ifstream in(temp / Engine::AnalyticsLog::FILE_NAME);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    TestSupport::TempDir temp;
    std::vector<std::string> log;
    Utilities::EventManager* bus = nullptr;
    GameManager* manager = nullptr;
    GameField* field = nullptr;
};

}  // namespace SpineTest
