#pragma once
// Turns its object to face a transform every frame (late, after the cameras moved), or the main
// camera when onCamera is set: faces, merge lights and labels above the cars use it.

#include "engine/Component.h"
#include "engine/Ref.h"

class LookOn : public Engine::Component {
public:
    /// The transform's object to face.
    Engine::Ref<Engine::GameObject> onTransform;
    /// Face the main camera (or, without one, any camera of the scene) instead.
    bool onCamera = false;

    void Start() override;
    void LateUpdate() override;
    void Reflect(Engine::FieldVisitor& v) override;
};
