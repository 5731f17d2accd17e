/*
 * Copies the delay into the remembered camera before asking it to refresh its settings, and does
 * nothing when that reference is empty.
 */
#include "camera/CameraSettings.h"

#include "camera/GameCamera.h"

void CameraSettings::initBy(GameCamera* camera) {
    myCamera = camera;
    UpdateSettings();
}

void CameraSettings::UpdateSettings() {
    GameCamera* camera = myCamera.Get();
    if (!camera) return;
    camera->moveDelay = moveDelay;
    camera->UpdateCameraSettings(nullptr);
}

void CameraSettings::Reflect(Engine::FieldVisitor& v) {
    v("cameraDistCoef", cameraDistCoef);
    v("postProcessing", postProcessing);
    v("cameraShiftPos", cameraShiftPos);
    v("moveDelay", moveDelay);
}
