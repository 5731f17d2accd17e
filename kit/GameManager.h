#pragma once
// The kit's own game manager (not the road game's GameManager): a module controller that also
// keeps the register of shakable objects, relays shock waves ("OnShokWave") to them, ticks
// registered tickables, raises the kit's game-over event ("OnGameOver") and reloads the scene.
// Registered for files as "QUILLMARK.GameManager".

#include <vector>

#include "engine/scene/Ref.h"
#include "engine/render/Camera.h"
#include "kit/BaseController.h"
#include "kit/BaseMoveController.h"
#include "kit/CameraModule.h"
#include "kit/IShakable.h"
#include "kit/ITikable.h"

namespace Utilities {
class GameEvent;
}

namespace QUILLMARK {

class GameManager : public BaseControllers::BaseController {
public:
    /// Register of objects that react to relayed shock waves; static, it outlives scenes, so
    /// shakables remove themselves when destroyed.
    static inline std::vector<IShakable*> shakableObjects;

    /// The camera of the scene; the first camera found when not authored.
    Engine::Ref<Engine::Camera> mainCamera;
    /// The camera module on the main camera (the camera folder's CameraManager), found at
    /// initialisation.
    Engine::Ref<BaseControllers::CameraModule> cameraManager;
    /// Authored: the fly-by-points controller to use; kept only when the camera module's controller
    /// is such a controller (then that one), cleared otherwise.
    Engine::Ref<BaseMoveController> cameraFlyController;
    /// Set by GameOver, cleared by ReloadScene; runners stop while it is set.
    bool isGameOver = false;
    /// Seconds between two ticks of the registered tickables.
    float tickFrequent = 0.05f;
    std::vector<ITikable*> tikableObjects;
    float shockWaveRangeCoef = 1.0f;
    Engine::Ref<Engine::GameObject> loading;
    int indexLevel = 0;

    /// The newest created manager; nullptr when none.
    static GameManager* Instance() { return instance_.Get(); }

    static void RegisterNewShakableObjects(IShakable* shakable);
    static void UnRegisterNewShakableObjects(IShakable* shakable);

    /// Ends the game: isGameOver ← true and "OnGameOver" with [win, isOpenNextLevel]. A second
    /// call while the game is already over is ignored, so listeners hear of the end once. Without
    /// a manager: one error line, nothing raised.
    static void GameOver(bool win, bool isOpenNextLevel);
    /// Clears isGameOver and reloads the active scene (at the end of the frame).
    void ReloadScene();
    /// Listener of "OnShokWave": payload [anything, epicenter, power]; every registered shakable,
    /// in registration order, is told ShockWave(epicenter, power, its own object).
    void OnShokWave(Utilities::GameEvent& event);

    void RegisterTikable(ITikable* tikable);
    void UnregisterTikable(ITikable* tikable);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    static inline Engine::Ref<GameManager> instance_;
    float nextTick_ = 0.0f;
};

}  // namespace QUILLMARK
