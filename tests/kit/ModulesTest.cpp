// The module framework and the kit game manager: order of initialisation, update and teardown,
// failing and repeated modules, game over, the shock-wave relay and the input module.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "camera/CameraManager.h"
#include "camera/FlyByPointsController.h"
#include "camera/FlyPoint.h"
#include "camera/MouseMoveController.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/input/InputState.h"
#include "engine/input/InputSystem.h"
#include "events/EventManager.h"
#include "kit/GameManager.h"
#include "kit/GlobalManagerModule.h"
#include "kit/InputManager.h"
#include "kit/ModulesListController.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

namespace {

using QUILLMARK::BaseControllers::BaseModule;
using QUILLMARK::BaseControllers::GlobalManagerModule;
using QUILLMARK::BaseControllers::ModulesListController;

// Steps modules, listeners and tickable objects through a small world and checks what the kit game
// manager does with them. Recording modules append their hook calls to this shared journal, so the
// order across objects shows as one list; the fixture empties it before a test, and some tests
// clear it again to look at a single frame. Modules are created before the manager, which takes up
// those present when it initialises and leaves later ones alone. Events travel over the fixture's
// bus, while shakables sit in a static register on the manager.
std::vector<std::string> journal;

/// Writes every hook call into the journal; `fails` makes its initialisation fail.
class RecordingModule : public BaseModule {
public:
    bool fails = false;
    bool ModuleInit() override {
        journal.push_back("init " + gameObject()->Name());
        // The call is journalled before the result is decided, so a failing module still leaves an
        // init line. The base initialisation is skipped when the flag is set.
        return !fails && BaseModule::ModuleInit();
    }
    void ModuleUpdate() override { journal.push_back("update " + gameObject()->Name()); }
    void ModuleDestroy() override {
        journal.push_back("destroy " + gameObject()->Name());
        BaseModule::ModuleDestroy();
    }
};
ENGINE_REGISTER_COMPONENT(RecordingModule);

// Keeps what a shock wave delivers instead of reacting to it. Nothing here calls Register on
// creation, so a new object hears no waves until a test registers it.
class Shaken : public Engine::Component, public QUILLMARK::IShakable {
public:
    std::vector<std::pair<Engine::Vector3, float>> waves;
    Engine::GameObject* lastBy = nullptr;
    Engine::Transform& GetTransform() override { return transform(); }
    void ShockWave(const Engine::Vector3& epicenter, float power, Engine::GameObject* by) override {
        waves.emplace_back(epicenter, power);
        lastBy = by;
    }
    void Register() override { QUILLMARK::GameManager::RegisterNewShakableObjects(this); }
    void UnRegister() override { QUILLMARK::GameManager::UnRegisterNewShakableObjects(this); }
    // The register was given this object's own pointer, so the object has to leave it before it is
    // gone; otherwise the next wave would be sent to a destroyed entry.
    void OnDestroy() override { UnRegister(); }
};

class ModulesTest : public TestSupport::WorldFixture {
protected:
    void SetUp() override {
        journal.clear();
        // The register is static and outlasts a test, so entries left by an earlier one would
        // upset the counts.
        QUILLMARK::GameManager::shakableObjects.clear();
        bus = world.CreateGameObject("Bus")->AddComponent<Utilities::EventManager>();
    }
    // Sets the failure flag after the component has been added. That is early enough because
    // ModuleInit runs in the manager's first step, not when the component is created.
    RecordingModule* AddModule(const std::string& name, bool fails = false) {
        Engine::GameObject* object = world.CreateGameObject(name);
        auto* module = object->AddComponent<RecordingModule>();
        module->fails = fails;
        return module;
    }
    QUILLMARK::GameManager* AddManager() {
        return world.CreateGameObject("KitGameManager")->AddComponent<QUILLMARK::GameManager>();
    }
    Utilities::EventManager* bus = nullptr;
};

TEST_F(ModulesTest, ModulesInitialiseAndUpdateInSceneOrderAndTearDownInReverse) {
    AddModule("A");
    AddModule("B");
    AddModule("C");
    QUILLMARK::GameManager* manager = AddManager();
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"init A", "init B", "init C", "update A", "update B", "update C"}));
    ASSERT_EQ(manager->modules.size(), 3u);
    journal.clear();
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"update A", "update B", "update C"}));
    AddModule("Late");
    journal.clear();
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"update A", "update B", "update C"}))
        << "a module created after initialisation is not driven";
    journal.clear();
    // Destroying the manager alone takes the modules through ModuleDestroy, last one first, though
    // the test leaves their own objects in place. Late was never taken up and so gets no call.
    world.Destroy(manager->gameObject());
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"destroy C", "destroy B", "destroy A"}));
}

TEST_F(ModulesTest, AModuleWhoseInitialisationFailsIsReportedOnceAndLeftOut) {
    TestSupport::LogCapture log;
    AddModule("A");
    // Placed between two working modules, so the test also shows that initialisation goes on past
    // a failure: A and C remain.
    AddModule("Broken", true);
    AddModule("C");
    QUILLMARK::GameManager* manager = AddManager();
    Step(3);
    EXPECT_EQ(manager->modules.size(), 2u);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "update Broken"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "update C"), 3) << "the rest goes on";
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("\"Broken\""), std::string::npos) << log.Errors()[0];
}

TEST_F(ModulesTest, ListedModulesAreUpdatedOnceEachEvenWhenListedTwice) {
    TestSupport::LogCapture log;
    RecordingModule* a = AddModule("A");
    RecordingModule* b = AddModule("B");
    // No game manager takes part here: the list controller updates its entries by itself, and the
    // journal holds no init lines because it does not initialise them.
    auto* list = world.CreateGameObject("List")->AddComponent<ModulesListController>();
    // Four entries lead to two updates a frame: the second a is dropped as a repeat and the null
    // is passed over, with one error for each.
    list->modules = {a, b, a, nullptr};
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"update A", "update B"}));
    EXPECT_EQ(log.Errors().size(), 2u) << "one line for the repeated entry, one for the missing one";
    journal.clear();
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"update A", "update B"})) << "reported once, not every frame";
    EXPECT_EQ(log.Errors().size(), 2u);
}

TEST_F(ModulesTest, TheGlobalModuleUpdatesItsListAfterItself) {
    RecordingModule* a = AddModule("A");
    Engine::GameObject* holder = world.CreateGameObject("Global");
    // The list is filled while the object is inactive, so it is complete when activation makes
    // this the instance returned by GetInstance, which happens before any step.
    holder->SetActive(false);
    auto* global = holder->AddComponent<GlobalManagerModule>();
    global->modules = {a, a};
    holder->SetActive(true);
    EXPECT_EQ(GlobalManagerModule::GetInstance(), global);
    TestSupport::LogCapture log;
    AddManager();
    Step();
    // The controller drives A and the global module; the global module drives A once more.
    EXPECT_EQ(journal, (std::vector<std::string>{"init A", "update A", "update A"}));
    // The error comes from the doubled entry of A in the global list, which therefore adds one
    // update instead of two.
    EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(ModulesTest, GameOverIsRaisedOnceWithItsPayloadAndHoldsUntilTheReload) {
    QUILLMARK::GameManager* manager = AddManager();
    Step();
    std::vector<std::pair<bool, bool>> seen;
    class Listener : public Engine::Component {
    public:
        std::vector<std::pair<bool, bool>>* out = nullptr;
        // The payload must start with two bools, because both values are dereferenced without a
        // check.
        void On(Utilities::GameEvent& e) { out->emplace_back(*e.At(0).Value<bool>(), *e.At(1).Value<bool>()); }
    };
    auto* listener = world.CreateGameObject("L")->AddComponent<Listener>();
    listener->out = &seen;
    bus->StartListening("OnGameOver", Utilities::GameEventHandler::Bind<&Listener::On>(listener));
    QUILLMARK::GameManager::GameOver(true, false);
    QUILLMARK::GameManager::GameOver(false, true);
    ASSERT_EQ(seen.size(), 1u) << "the second end while the game is over is not relayed";
    EXPECT_EQ(seen[0], std::make_pair(true, false));
    EXPECT_TRUE(manager->isGameOver);
    Step(5);
    EXPECT_TRUE(manager->isGameOver) << "stays set until ReloadScene";
    // Clears the flag so that a new end can be relayed. The bus and the listener live on here, so
    // the third call reaches the same vector.
    manager->ReloadScene();
    EXPECT_FALSE(manager->isGameOver);
    QUILLMARK::GameManager::GameOver(false, true);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], std::make_pair(false, true));
}

TEST_F(ModulesTest, GameOverWithoutAManagerIsReported) {
    TestSupport::LogCapture log;
    QUILLMARK::GameManager::GameOver(true, true);
    EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(ModulesTest, TheShockWaveRelayTellsEveryRegisteredShakableInOrder) {
    AddManager();
    Step();
    auto* first = world.CreateGameObject("First")->AddComponent<Shaken>();
    auto* second = world.CreateGameObject("Second")->AddComponent<Shaken>();
    first->Register();
    second->Register();
    first->Register();  // registered once
    ASSERT_EQ(QUILLMARK::GameManager::shakableObjects.size(), 2u);
    // Position 1 carries the epicentre and position 2 the power. The event name has to match,
    // letter for letter, the one the manager listens for.
    bus->TriggerEvent("OnShokWave", {0, Engine::Vector3(1, 2, 3), 7.5f});
    ASSERT_EQ(first->waves.size(), 1u);
    ASSERT_EQ(second->waves.size(), 1u);
    EXPECT_EQ(first->waves[0].first, Engine::Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(first->waves[0].second, 7.5f);
    EXPECT_EQ(second->lastBy, second->gameObject()) << "each is told with its own object";
    // The object leaves the register through its OnDestroy, which has run by the end of the
    // following step.
    world.Destroy(second->gameObject());
    Step();
    EXPECT_EQ(QUILLMARK::GameManager::shakableObjects.size(), 1u) << "a destroyed shakable leaves the register";
    TestSupport::LogCapture log;
    // The epicentre is left out, so the number stands where a vector is expected.
    bus->TriggerEvent("OnShokWave", {0, 7.5f});
    EXPECT_EQ(first->waves.size(), 1u);
    EXPECT_EQ(log.Errors().size(), 1u) << "a malformed payload is reported, not relayed";
}

TEST_F(ModulesTest, TheCameraHookKeepsAFlyByPointsControllerAndPlacesTheCameraAtItsFirstPoint) {
    Engine::GameObject* point = world.CreateGameObject("Point");
    point->transform().SetPosition({4, 5, 6});
    auto* flyPoint = point->AddComponent<FlyPoint>();
    Engine::GameObject* cameraObject = world.CreateGameObject("Main Camera");
    cameraObject->SetActive(false);
    auto* camera = cameraObject->AddComponent<Engine::Camera>();
    auto* route = cameraObject->AddComponent<FlyByPointsController>();
    route->flyPoints = {flyPoint};
    auto* cameraManager = cameraObject->AddComponent<CameraManager>();
    cameraManager->controller = route;
    cameraObject->SetActive(true);
    QUILLMARK::GameManager* manager = AddManager();
    manager->mainCamera = camera;
    manager->cameraFlyController = route;
    Step();
    // The test never sets this field: the manager finds the CameraManager on the object that holds
    // its main camera.
    EXPECT_EQ(manager->cameraManager.Get(), cameraManager);
    EXPECT_EQ(manager->cameraFlyController.Get(), route);
    EXPECT_EQ(cameraObject->transform().Position(), Engine::Vector3(4, 5, 6));

    // Another kind of controller: the authored fly controller is cleared.
    world.Destroy(manager->gameObject());
    // Completes the destruction, so the first manager is gone before the second one starts.
    Step();
    auto* orbit = cameraObject->AddComponent<MouseMoveController>();
    cameraManager->controller = orbit;
    QUILLMARK::GameManager* second = AddManager();
    second->mainCamera = camera;
    // Set by hand although the camera manager now holds a MouseMoveController; the game manager
    // must drop it rather than keep a route that no longer drives the camera.
    second->cameraFlyController = route;
    Step();
    EXPECT_EQ(second->cameraFlyController.Get(), nullptr);
}

TEST_F(ModulesTest, RegisteredTickablesAreTickedAtTheTickPeriod) {
    class Ticker : public Engine::Component, public QUILLMARK::ITikable {
    public:
        int ticks = 0;
        Engine::Transform& GetTransform() override { return transform(); }
        void Tick() override { ++ticks; }
        // Goes through the live instance, so a manager has to exist before this is called, and
        // still when Unregister is.
        void Register() override { QUILLMARK::GameManager::Instance()->RegisterTikable(this); }
        void Unregister() override { QUILLMARK::GameManager::Instance()->UnregisterTikable(this); }
    };
    QUILLMARK::GameManager* manager = AddManager();
    manager->tickFrequent = 0.1f;
    Step();
    auto* ticker = world.CreateGameObject("Ticker")->AddComponent<Ticker>();
    ticker->Register();
    ticker->Register();
    StepSeconds(1.0f);
    // A double entry would give about 20 ticks in the second. The margin of one allows for where
    // the period falls among the frames.
    EXPECT_NEAR(ticker->ticks, 10, 1) << "once per 0.1 s, and registered once";
    ticker->Unregister();
    const int before = ticker->ticks;
    StepSeconds(0.5f);
    EXPECT_EQ(ticker->ticks, before);
}

TEST_F(ModulesTest, TheInputModuleMeasuresMovementOverPairsOfFrames) {
    auto* input = world.AddSystem(std::make_unique<Engine::InputSystem>());
    QUILLMARK::InputManager* module = world.CreateGameObject("Input")->AddComponent<QUILLMARK::InputManager>();
    Engine::InputState& state = input->State();
    state.PointerMove({100, 200});
    // Called directly instead of through a step, so one call counts as one frame of the pair.
    module->ModuleUpdate();
    EXPECT_EQ(QUILLMARK::InputManager::inputPosition, Engine::Vector2(100, 200));
    EXPECT_EQ(module->lateInputPosition, Engine::Vector2(100, 200)) << "first frame of a pair";
    state.PointerMove({400, 600});
    module->ModuleUpdate();
    // From (100, 200) to (400, 600) is (300, 400), of length 500. The length is reported as 0.5
    // and the direction as (0.6, 0.8).
    EXPECT_FLOAT_EQ(QUILLMARK::InputManager::delta, 0.5f);
    EXPECT_NEAR(QUILLMARK::InputManager::inputDirection.x, 0.6f, 1e-5f);
    EXPECT_NEAR(QUILLMARK::InputManager::inputDirection.y, 0.8f, 1e-5f);
    EXPECT_EQ(module->lateInputPosition, Engine::Vector2(0, 0));
}

}  // namespace
