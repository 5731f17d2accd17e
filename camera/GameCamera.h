#pragma once
// The camera rig of a level: a scene singleton carrying the rendering camera that, every physics
// step, places itself relative to the player's car. LookOnLeader keeps a fixed offset from the
// car; FlyFolowTarget chases a target node with exponential smoothing (flyFollowCoef of the
// remaining distance per step) and looks at a second node. The offset (shiftPos) comes from the
// CameraSettings and the zoom values. On "OnGameFieldStart" the rig jumps to a scene object
// tagged "CameraWayPoint" when there is one.
//
// Without authored target nodes the rig follows the game manager's player car: it chases the
// car's cameraTarget and looks at its cameraLookTarget (the car itself for a missing anchor).
// Main thread only.

#include "camera/CameraSettings.h"
#include "camera/CameraState.h"
#include "core/SceneSingleton.h"
#include "engine/time/Coroutine.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "events/GameEvent.h"

namespace Engine {
class Camera;
class Transform;
}  // namespace Engine

class GameCamera : public SceneSingleton<GameCamera> {
public:
    /// Tag of the viewpoint the camera jumps to at level start.
    static constexpr const char* CAMERA_WAY_POINT_TAG = "CameraWayPoint";

    /// The rendering camera; the one on this object when unset.
    Engine::Ref<Engine::Camera> camera;
    /// Offset settings (cameraShiftPos, cameraDistCoef, moveDelay).
    CameraSettings settings;
    CameraState state = CameraState::MainMenu;
    /// Current offset from what the camera follows, metres, world axes.
    Engine::Vector3 shiftPos{0.0f};
    /// Base offset of the zoom animation (UpdateCameraZoom).
    Engine::Vector3 cameraShiftPos{0.0f, 7.0f, -4.0f};
    /// Zoom factor used with `settings`.
    float zoomValueByPlayerCount = 1.0f;
    /// Zoom factor used by the zoom animation.
    float zoomValue = 1.0f;
    /// Extra zoom, animated by UpdateCheatCameraZoom.
    float cheatZoom = 0.0f;
    /// What FlyFolowTarget chases and what it looks at; the player car's anchors when unset.
    Engine::Ref<Engine::GameObject> targetTransform;
    Engine::Ref<Engine::GameObject> lookTargetTransform;
    /// Smoothed position of the chased target; keeps its value between steps and modes.
    Engine::Vector3 nativePos{0.0f};
    /// Last smoothing step.
    Engine::Vector3 diff{0.0f};
    /// Share of the remaining distance closed per physics step.
    float flyFollowCoef = 0.02f;
    /// Base smoothing factor; flyFollowCoef is reset to it on the first update.
    float nativeflyFollowCoef = 0.02f;
    /// Seconds, copied from the settings when they are applied.
    float moveDelay = 0.2f;
    /// The first smoothed step starts the smoothed point at its target instead of gliding there
    /// from wherever it was (a level whose run starts far from the origin opens on the car).
    bool startAtTarget = false;
    /// Once the player's car has left the road (a springboard jump or a knock-out) the smoothed
    /// mode looks at the car itself until it drives on the road again, so a flight seen from
    /// the side or from ahead keeps the car in view. The look point then glides by
    /// lookFollowCoef per step instead of snapping.
    bool lookAtCarOffRoad = false;
    float lookFollowCoef = 0.1f;
    /// The chased node turns with the car: a car tumbling after a jump swings it anywhere, under
    /// the ground too. The smoothed mode keeps the camera at least this many metres above the car
    /// it follows, so the world is never seen from below (negative: no floor).
    float minHeightAboveCar = 4.0f;
    /// Seconds AnimateCheatZoom takes.
    float cheatZoomDuration = 1.0f;

    CameraState State() const { return state; }
    void SetState(CameraState value) { state = value; }
    const Engine::Vector3& ShiftPos() const { return shiftPos; }
    void SetShiftPos(const Engine::Vector3& value) { shiftPos = value; }

    /// Applies the current settings.
    void ApplySettings();
    /// Makes `newCameraSettings` current and applies it; with none, logs "newCameraSettings == null".
    void ApplySettings(const CameraSettings* newCameraSettings);
    /// With `bySettings`, it becomes current and is applied first. Then shiftPos =
    /// settings.cameraShiftPos × (zoomValueByPlayerCount + cheatZoom) × settings.cameraDistCoef.
    void UpdateCameraSettings(const CameraSettings* bySettings);
    /// shiftPos = cameraShiftPos × (zoomValue + cheatZoom) × the game manager's cameraDistCoef.
    void UpdateCameraZoom();
    /// Animates cheatZoom linearly to `toZoom` over `byDuration` seconds of game time, applying
    /// UpdateCameraZoom every frame; ends exactly on `toZoom`. Several may run; the last writer wins.
    void UpdateCheatCameraZoom(float toZoom, float byDuration);
    /// UpdateCheatCameraZoom(toZoom, cheatZoomDuration), for authored callbacks (a wider view
    /// when the car takes off).
    void AnimateCheatZoom(float toZoom) { UpdateCheatCameraZoom(toZoom, cheatZoomDuration); }
    /// Recomputes the shift from the settings; the payload is ignored.
    void OnPlayerUnitsCountChange(Utilities::GameEvent& event);
    /// Level start: a "CameraWayPoint" viewpoint (state LookAround) or the shift from the
    /// settings, then the level field prepares the camera for its type.
    void OnGameFieldStart(Utilities::GameEvent& event);

    /// The point FlyFolowTarget chases and the one it looks at this step (nullptr when none).
    Engine::Transform* ChaseTarget() const;
    Engine::Transform* LookTarget() const;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    void Subscribe();
    Engine::Coroutine CheatZoomRoutine(float toZoom, float byDuration);

    bool subscribed_ = false;
    bool followed_ = false;
    bool carOffRoad_ = false;
    bool lookFollowed_ = false;
    Engine::Vector3 lookPos_{0.0f};
};
