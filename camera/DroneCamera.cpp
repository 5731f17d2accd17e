/*
 * Each LateUpdate moves the object a share of the way to its target plus an offset, then turns it
 * to the target. The offset is a copy that UpdateCameraZoom refreshes, so a later edit to
 * cameraShiftPos shows only after that method runs again.
 */
#include "camera/DroneCamera.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "loggers/Debug.h"

ENGINE_REGISTER_COMPONENT(DroneCamera);

void DroneCamera::UpdateCameraZoom() {
    // shiftPos starts at zero and is left alone while there is no target, so a target assigned
    // after Start needs another call.
    if (target) shiftPos = cameraShiftPos;
}

void DroneCamera::Awake() {
    state = CameraState::LookOnLeader;
    if (!camera) camera = gameObject()->GetComponent<Engine::Camera>();
}

void DroneCamera::Start() { UpdateCameraZoom(); }

void DroneCamera::LateUpdate() {
    Engine::GameObject* followed = target.Get();
    if (!followed) {
        if (!reported_) {
            reported_ = true;
            Core::Loggers::Debug::LogError("DroneCamera \"" + gameObject()->Name() +
                                           "\" has no target; set target (the camera stays put)");
        }
        return;
    }
    // Rearms the report: losing the target again later is logged once more.
    reported_ = false;
    Engine::Transform& t = transform();
    const Engine::Vector3 goal = followed->transform().Position() + shiftPos;
    // From 10 m away the steps leave 4 m, then 1.6 m. The turn follows the move because the
    // direction depends on the new position.
    t.SetPosition(t.Position() + (goal - t.Position()) * 0.6f);
    t.LookAt(followed->transform().Position());
}

void DroneCamera::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("target", target);
    v("cameraShiftPos", cameraShiftPos);
    v("DistBySizeCrowd", DistBySizeCrowd);
    v("camera", camera);
    v("speedUpDownCameraFly", speedUpDownCameraFly);
    v("cheatZoom", cheatZoom);
    v("zoomValue", zoomValue);
    v("delay", delay);
}
