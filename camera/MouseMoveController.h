#pragma once
// A mouse-orbit move controller for the camera module: while the secondary button is held the
// pointer turns the object around LookTarget (pitch kept within yMinLimit..yMaxLimit) at
// `distance`; otherwise the object keeps its last offset from the target.

#include "kit/BaseMoveController.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

class MouseMoveController : public BaseMoveController {
public:
    Engine::Ref<Engine::GameObject> LookTarget;
    float xSpeed = 250.0f;
    float ySpeed = 120.0f;
    float yMinLimit = 10.0f;
    float yMaxLimit = 80.0f;
    float distance = 10.0f;
    /// Current yaw and pitch, degrees.
    float x = 0.0f;
    float y = 0.0f;
    Engine::Vector3 oldPos{0.0f};
    /// Run UpdateController every frame (nothing else drives it).
    bool updateEveryFrame = false;

    void InitController() override;
    void UpdateController() override;
    /// The pointer axes "Mouse X" and "Mouse Y".
    Engine::Vector2 getInputs() const;
    void UpdateCameraPosition();
    /// Wraps by one turn beyond ±360, then clamps to [min, max].
    static float ClampAngle(float angle, float min, float max);

    void LateUpdate() override;
    void Reflect(Engine::FieldVisitor& v) override;
};
