#pragma once
// Base of the controllers that move a camera (the kit's camera module, CameraManager, drives one):
// set-up once, then an update wherever the scene calls for one.

#include "engine/scene/Component.h"

class BaseMoveController : public Engine::Component {
public:
    /// Set-up; the camera module calls it when it takes the controller.
    virtual void InitController() {}
    /// One step of motion.
    virtual void UpdateController() {}
};
