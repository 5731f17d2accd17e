#pragma once
// Pointer input of an orbit camera: dragging turns it (360 degrees per screen height), a tap on
// an object with a FocusPoint makes that the orbit centre, the scroll wheel changes the distance
// within the focus point's range.

#include "camera/OrbitCamera.h"
#include "engine/scene/Ref.h"
#include "engine/render/Camera.h"

class CameraMouseInput : public Engine::Component {
public:
    static constexpr int LeftButton = 0;

    Engine::Ref<OrbitCamera> _obritCamera;
    Engine::Ref<Engine::Camera> _camera;
    Engine::Vector3 _prevMousePos{0.0f};
    Engine::Vector3 lastMousePos{0.0f};
    Engine::Vector3 mouseDelta{0.0f};
    Engine::Vector3 moveDelta{0.0f};

    void Start() override;
    void Update() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    void TryRetarget();
};
