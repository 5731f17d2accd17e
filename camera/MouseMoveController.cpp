/*
 * Orbits the object around LookTarget from mouse movement. InitController takes the starting yaw
 * and pitch from the current rotation, so it has to run before the first drag. After that
 * UpdateController either recomputes the orbit while button 1 is held or reapplies oldPos, the
 * offset left by the last drag.
 */
#include "camera/MouseMoveController.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/input/Input.h"
#include "engine/reflection/Reflection.h"
#include "engine/physics/Rigidbody.h"

ENGINE_REGISTER_COMPONENT(MouseMoveController);

float MouseMoveController::ClampAngle(float angle, float min, float max) {
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return Engine::Mathf::Clamp(angle, min, max);
}

Engine::Vector2 MouseMoveController::getInputs() const {
    return {Engine::Input::GetAxis("Mouse X"), Engine::Input::GetAxis("Mouse Y")};
}

void MouseMoveController::InitController() {
    const Engine::Vector3 angles = transform().EulerAngles();
    x = angles.y;
    y = angles.x;
    if (auto* body = gameObject()->GetComponent<Engine::Rigidbody>()) body->SetFreezeRotation(true);
    UpdateController();
}

void MouseMoveController::UpdateController() {
    if (Engine::Input::GetMouseButton(1)) {
        UpdateCameraPosition();
        return;
    }
    // Only the position is rewritten here, so the object follows a moving target with its rotation
    // unchanged.
    if (Engine::GameObject* target = LookTarget.Get()) transform().SetPosition(target->transform().Position() + oldPos);
}

void MouseMoveController::UpdateCameraPosition() {
    const Engine::Vector2 inputs = getInputs();
    // At the default xSpeed an axis value of 1 turns the yaw by 250 * 0.02 = 5 degrees; frame time
    // plays no part.
    x += inputs.x * xSpeed * 0.02f;
    y -= inputs.y * ySpeed * 0.02f;
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    const Engine::Quaternion rotation = Engine::Euler(y, x, 0.0f);
    oldPos = rotation * Engine::Vector3(0.0f, 0.0f, -distance);
    Engine::GameObject* target = LookTarget.Get();
    // Without a target the orbit is centred on the world origin.
    const Engine::Vector3 centre = target ? target->transform().Position() : Engine::Vector3(0.0f);
    transform().SetPositionAndRotation(centre + oldPos, rotation);
}

void MouseMoveController::LateUpdate() {
    if (updateEveryFrame) UpdateController();
}

void MouseMoveController::Reflect(Engine::FieldVisitor& v) {
    BaseMoveController::Reflect(v);
    v("LookTarget", LookTarget);
    v("xSpeed", xSpeed);
    v("ySpeed", ySpeed);
    v("yMinLimit", yMinLimit);
    v("yMaxLimit", yMaxLimit);
    v("distance", distance);
    v("updateEveryFrame", updateEveryFrame);
}
