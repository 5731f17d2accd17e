#pragma once
// Offset settings of the level camera: the base shift from what the camera follows, a distance
// factor and the delay copied into the camera. Applying them to a camera recomputes its shift.

#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "engine/reflection/Reflection.h"

class GameCamera;

class CameraSettings {
public:
    /// The camera these settings were applied to (run time only, not authored).
    Engine::Ref<GameCamera> myCamera;
    /// Scales the whole shift.
    float cameraDistCoef = 1.0f;
    bool postProcessing = false;
    /// Shift from the followed point at zoom 1, metres (y up, z forward).
    Engine::Vector3 cameraShiftPos{0.0f, 7.0f, -4.0f};
    /// Seconds; copied into the camera when applied.
    float moveDelay = 0.2f;

    /// Remembers `camera`, copies moveDelay into it and recomputes its shift from these settings.
    void initBy(GameCamera* camera);
    /// The same for the remembered camera; nothing when none.
    void UpdateSettings();

    void Reflect(Engine::FieldVisitor& v);
};
