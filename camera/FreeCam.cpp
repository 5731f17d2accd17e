/*
 * Turns the object from the pointer axes and then moves it, so each step uses the facing of the
 * same frame. The modes with pitch write the whole local rotation from yaw_ and rotationY, which
 * replaces a rotation set elsewhere.
 */
#include "camera/FreeCam.h"

#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/input/Input.h"

ENGINE_REGISTER_COMPONENT(FreeCam);

void FreeCam::Start() {
    // The yaw is kept here rather than read back from the rotation each frame: Euler angles read
    // from a steeply pitched rotation may come back as another, equal triple and the yaw drifts.
    const Engine::Vector3 angles = transform().LocalEulerAngles();
    yaw_ = angles.y;
    // A roll past 90 marks a flipped triple: yaw 30 with pitch 100 can read as pitch 80, yaw 210,
    // roll 180, and adding 180 gives 390, the same heading as 30.
    if (std::fabs(angles.z) > 90.0f) yaw_ += 180.0f;
}

void FreeCam::Update() {
    using Engine::Input;
    Engine::Transform& t = transform();
    const bool turning = !turnOnlyWhileHeld || Input::PointerHeld();
    const float mouseX = turning ? Input::GetAxis("Mouse X") : 0.0f;
    const float mouseY = turning ? Input::GetAxis("Mouse Y") : 0.0f;
    switch (axes) {
        case RotationAxes::MouseX:
            t.Rotate({0.0f, mouseX * sensitivityX, 0.0f});
            // Kept in step with the turn so that a switch to another mode continues from this
            // heading.
            yaw_ += mouseX * sensitivityX;
            break;
        case RotationAxes::MouseXAndY:
            yaw_ += mouseX * sensitivityX;
            // With rotationY at 50, a Mouse Y of 2 at sensitivity 15 would give 80; the default
            // limit holds it at 60, and the rotation gets -60.
            rotationY = Engine::Mathf::Clamp(rotationY + mouseY * sensitivityY, minimumY, maximumY);
            t.SetLocalEulerAngles({-rotationY, yaw_, 0.0f});
            break;
        case RotationAxes::MouseY:
            rotationY = Engine::Mathf::Clamp(rotationY + mouseY * sensitivityY, minimumY, maximumY);
            t.SetLocalEulerAngles({-rotationY, yaw_, 0.0f});
            break;
    }
    const float h = Input::GetAxis("Horizontal") * moveSpeed;
    const float v = Input::GetAxis("Vertical") * moveSpeed;
    if (h == 0.0f && v == 0.0f) return;
    if (!lockHeight) {
        t.Translate({h, 0.0f, v}, true);
        return;
    }
    // The height is dropped after rotating, so a steep pitch shortens the step: forward 1 at 60
    // degrees covers 0.5.
    const Engine::Vector3 world = t.Rotation() * Engine::Vector3(h, 0.0f, v);
    t.SetPosition(t.Position() + Engine::Vector3(world.x, 0.0f, world.z));
}

void FreeCam::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("axes", axes);
    v("sensitivityX", sensitivityX);
    v("sensitivityY", sensitivityY);
    v("minimumX", minimumX);
    v("maximumX", maximumX);
    v("minimumY", minimumY);
    v("maximumY", maximumY);
    v("moveSpeed", moveSpeed);
    v("lockHeight", lockHeight);
    v("rotationY", rotationY);
    v("turnOnlyWhileHeld", turnOnlyWhileHeld);
}
