/*
 * Holds the game-over state and two registers, and passes shock waves and timed ticks on to what
 * is registered. Awake settles the camera and publishes the instance that the static GameOver
 * looks up; Start initialises the modules, finds the camera module and begins listening for waves.
 * Update runs the modules first and the tickables after them. Both registers hold raw pointers, so
 * an entry must be removed before its object dies.
 */
#include "kit/GameManager.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/scene/World.h"
#include "events/EventManager.h"
#include "loggers/Debug.h"

// The road game has a GameManager of its own; files name this one with its namespace.
[[maybe_unused]] static const bool kRegisteredKitGameManager =
    Engine::ComponentRegistry::Instance().Register<QUILLMARK::GameManager>("QUILLMARK.GameManager");

namespace QUILLMARK {

void GameManager::RegisterNewShakableObjects(IShakable* shakable) {
    if (!shakable) return;
    // A repeated registration is ignored, so one wave is not relayed twice to the same object.
    if (std::find(shakableObjects.begin(), shakableObjects.end(), shakable) == shakableObjects.end())
        shakableObjects.push_back(shakable);
}

void GameManager::UnRegisterNewShakableObjects(IShakable* shakable) { std::erase(shakableObjects, shakable); }

void GameManager::GameOver(bool win, bool isOpenNextLevel) {
    GameManager* manager = Instance();
    if (!manager) {
        Core::Loggers::Debug::LogError(
            "QUILLMARK.GameManager [GameOver] no kit game manager in the scene; add a QUILLMARK.GameManager");
        return;
    }
    if (manager->isGameOver) return;
    // Set before the event goes out, so a listener that calls GameOver again returns at the check
    // above.
    manager->isGameOver = true;
    if (Utilities::EventManager* bus = Utilities::EventManager::Instance())
        bus->TriggerEvent("OnGameOver", {win, isOpenNextLevel});
}

void GameManager::ReloadScene() {
    isGameOver = false;
    Engine::SceneManager& scenes = GetWorld().Scenes();
    const int index = scenes.ActiveSceneBuildIndex();
    if (index >= 0) scenes.LoadScene(index);
}

void GameManager::OnShokWave(Utilities::GameEvent& event) {
    // Item 0 of the payload is not read; a null from either of the next two means the wave can't
    // be relayed.
    const Engine::Vector3* epicenter = event.At(1).Value<Engine::Vector3>();
    const float* power = event.At(2).Value<float>();
    if (!epicenter || !power) {
        Core::Loggers::Debug::LogError(
            "QUILLMARK.GameManager [OnShokWave] the payload must be [anything, epicenter (vector), power (float)]; "
            "the wave is not relayed");
        return;
    }
    // Index loop over a snapshot size: a reaction may register or remove shakables.
    const size_t count = shakableObjects.size();
    // Starting with 5 entries, a sixth added by a reaction waits for the next wave; if the list
    // shrinks to 3, the second bound ends the loop there.
    for (size_t i = 0; i < count && i < shakableObjects.size(); ++i) {
        IShakable* shakable = shakableObjects[i];
        shakable->ShockWave(*epicenter, *power, shakable->GetTransform().gameObject());
    }
}

void GameManager::RegisterTikable(ITikable* tikable) {
    if (tikable && std::find(tikableObjects.begin(), tikableObjects.end(), tikable) == tikableObjects.end())
        tikableObjects.push_back(tikable);
}

void GameManager::UnregisterTikable(ITikable* tikable) { std::erase(tikableObjects, tikable); }

void GameManager::Awake() {
    // An authored camera is kept; otherwise the main camera is tried, then one found in the world.
    if (!mainCamera) {
        Engine::Camera* camera = Engine::Camera::Main();
        if (!camera) camera = GetWorld().FindObjectOfType<Engine::Camera>();
        mainCamera = camera;
    }
    instance_ = this;
    StoreInstance(this);
}

void GameManager::Start() {
    ModuleInit();
    Engine::Camera* camera = mainCamera.Get();
    BaseControllers::CameraModule* rig =
        camera ? camera->gameObject()->GetComponent<BaseControllers::CameraModule>() : nullptr;
    cameraManager = rig;
    // The authored reference acts as a request: it is replaced by the camera module's route
    // controller, or cleared when there is none. A non-null route implies a non-null rig, so the
    // call on rig needs no check of its own.
    if (cameraFlyController) {
        BaseMoveController* route = rig ? rig->RouteController() : nullptr;
        cameraFlyController = route;
        if (route) rig->PlaceAtRouteStart();
    }
    if (Utilities::EventManager* bus = Utilities::EventManager::Instance())
        bus->StartListening("OnShokWave", Utilities::GameEventHandler::Bind<&GameManager::OnShokWave>(this));
    // The first tick comes one full interval after Start.
    nextTick_ = Engine::Time::GameTime() + tickFrequent;
}

void GameManager::Update() {
    ModuleUpdate();
    if (!tikableObjects.empty() && tickFrequent > 0.0f && Engine::Time::GameTime() >= nextTick_) {
        // Counted from now, not from the missed due time: with an interval of 0.05, a tick due at
        // 1.05 but run at 1.08 puts the next at 1.13. Late ticks are not made up, and a frame runs
        // at most one round.
        nextTick_ = Engine::Time::GameTime() + tickFrequent;
        const size_t count = tikableObjects.size();
        for (size_t i = 0; i < count && i < tikableObjects.size(); ++i) tikableObjects[i]->Tick();
    }
}

void GameManager::OnDestroy() {
    BaseController::OnDestroy();
    // Only the published manager clears the reference, so destroying an older one leaves a newer
    // one in place.
    if (instance_.Get() == this) instance_.Reset();
}

void GameManager::Reflect(Engine::FieldVisitor& v) {
    BaseController::Reflect(v);
    v("mainCamera", mainCamera);
    v("cameraFlyController", cameraFlyController);
    v("tickFrequent", tickFrequent);
    v("shockWaveRangeCoef", shockWaveRangeCoef);
    v("loading", loading);
    v("indexLevel", indexLevel);
}

}  // namespace QUILLMARK
