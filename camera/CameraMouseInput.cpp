/*
 * Turns mouse input into orbit changes in Update: a held left button rotates, a release without
 * movement picks a new focus, and the wheel changes distance. Update and TryRetarget share the
 * mouse delta and the orbit reference, and both leave early when there is no orbit camera.
 */
#include "camera/CameraMouseInput.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/input/Input.h"
#include "engine/reflection/Reflection.h"
#include "engine/physics/PhysicsQueries.h"
#include "engine/physics/Collider.h"

ENGINE_REGISTER_COMPONENT(CameraMouseInput);

void CameraMouseInput::Start() {
    if (!_obritCamera) _obritCamera = gameObject()->GetComponent<OrbitCamera>();
    OrbitCamera* orbit = _obritCamera.Get();
    // The rendering camera is taken from the orbit's object, which may differ from this one.
    _camera = orbit ? orbit->gameObject()->GetComponent<Engine::Camera>() : nullptr;
}

void CameraMouseInput::Update() {
    OrbitCamera* orbit = _obritCamera.Get();
    if (!orbit) return;
    using Engine::Input;
    // Restarting from the press position makes the first delta of a drag zero instead of a jump.
    if (Input::GetMouseButtonDown(LeftButton)) _prevMousePos = Input::MousePosition();
    if (Input::GetMouseButton(LeftButton)) {
        lastMousePos = Input::MousePosition();
        mouseDelta = lastMousePos - _prevMousePos;
        // On a screen 1800 pixels high k is 0.2, so a 50 pixel drag turns the orbit 10 degrees.
        const float k = 360.0f / static_cast<float>(Engine::Screen::Height());
        moveDelta = mouseDelta * k;
        orbit->Move(mouseDelta.x * k, -mouseDelta.y * k);
    }
    _prevMousePos = lastMousePos;
    // The delta is refreshed only while the button is held, so on release it can still describe
    // the last held frame.
    if (mouseDelta == Engine::Vector3(0.0f) && Input::GetMouseButtonUp(LeftButton)) TryRetarget();
    const float scroll = Input::GetAxis("Mouse ScrollWheel");
    if (scroll != 0.0f) {
        // A scroll of 0.1 shortens the distance by 50 before the clamp.
        orbit->distance += scroll * -500.0f;
        if (FocusPoint* target = orbit->Target())
            orbit->distance = Engine::Mathf::Clamp(orbit->distance, target->minMaxScale.x, target->minMaxScale.y);
    }
}

void CameraMouseInput::TryRetarget() {
    Engine::Camera* camera = _camera.Get();
    OrbitCamera* orbit = _obritCamera.Get();
    if (!camera || !orbit) return;
    const Engine::Vector2 pointer = Engine::Input::PointerPosition();
    const Engine::Vector2 viewport(pointer.x / static_cast<float>(Engine::Screen::Width()),
                                   pointer.y / static_cast<float>(Engine::Screen::Height()));
    const Engine::Ray ray = camera->ViewportPointToRay(viewport);
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(ray.origin, ray.direction, hit, 8000.0f, Engine::PhysicsLayers::ALL,
                                  Engine::QueryTriggers::Collide))
        return;
    // Searching the parents lets a collider on a child part select the whole object.
    FocusPoint* focus = hit.collider ? hit.collider->gameObject()->GetComponentInParent<FocusPoint>() : nullptr;
    if (!focus) return;
    orbit->SetTarget(focus);
    // The old distance may lie outside the new focus point's range.
    orbit->distance = Engine::Mathf::Clamp(orbit->distance, focus->minMaxScale.x, focus->minMaxScale.y);
}

void CameraMouseInput::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("_obritCamera", _obritCamera);
}
