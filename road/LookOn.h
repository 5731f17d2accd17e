#pragma once
// Turns its object every frame to look at a target transform: the main camera when `onCamera` is
// set (or any camera of the scene when there is no main camera), else `onTransform`. Faces and
// merge lights above the cars carry one.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class LookOn : public Engine::Component {
public:
    /// The object to face; replaced by the camera at start when `onCamera` is set.
    Engine::Ref<Engine::GameObject> onTransform;
    bool onCamera = false;

    void Start() override;
    void Update() override;
    void Reflect(Engine::FieldVisitor& v) override;
};
