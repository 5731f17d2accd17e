#pragma once
// A simple chase camera: once per frame, after every other update, it closes 0.6 of the way to
// its target's position + shiftPos and looks at the target (a per-frame rate: faster frames
// follow faster). Without a target it reports once and stays.

#include "camera/CameraState.h"
#include "engine/animation/AnimationCurve.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/render/Camera.h"

namespace Utilities {
class GameEvent;
}

class DroneCamera : public Engine::Component {
public:
    Engine::Ref<Engine::GameObject> target;
    /// Authored offset from the target.
    Engine::Vector3 cameraShiftPos{0.0f, 6.0f, -8.0f};
    /// Offset in use.
    Engine::Vector3 shiftPos{0.0f};
    /// Set to LookOnLeader when created; the follow runs whatever its value.
    CameraState state = CameraState::LookOnLeader;
    Engine::AnimationCurve DistBySizeCrowd;
    Engine::Ref<Engine::Camera> camera;
    float speedUpDownCameraFly = 5.0f;
    float cheatZoom = 0.0f;
    float zoomValue = 1.0f;
    float delay = 0.05f;

    const Engine::Vector3& ShiftPos() const { return shiftPos; }
    void SetShiftPos(const Engine::Vector3& value) { shiftPos = value; }
    CameraState State() const { return state; }
    void SetState(CameraState value) { state = value; }
    /// shiftPos ← cameraShiftPos when there is a target.
    void UpdateCameraZoom();
    void OnLoadLevel(Utilities::GameEvent&) { UpdateCameraZoom(); }
    void OnPlayerUnitsCountChange(Utilities::GameEvent&) { UpdateCameraZoom(); }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    bool reported_ = false;
};
