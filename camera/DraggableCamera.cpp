/*
 * Pans the object's local position along two selectable axes as the pointer drags, and lets it
 * coast after release. Awake prepares the pixel-to-world factor, and Update uses it to turn
 * pointer offsets into positions. Both Update and DragToPoint pass their results through ClampAxis
 * to stay within the borders.
 */
#include "camera/DraggableCamera.h"

#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/input/Input.h"
#include "engine/reflection/Reflection.h"
#include "engine/time/Time.h"

ENGINE_REGISTER_COMPONENT(DraggableCamera);

void DraggableCamera::Borders::Reflect(Engine::FieldVisitor& v) {
    v("x", x);
    v("y", y);
    v("width", width);
    v("height", height);
}

void DraggableCamera::Awake() {
    if (!camera) camera = gameObject()->GetComponent<Engine::Camera>();
    // With a coefficient of 10 and a size of 5 the factor is 2; a size of zero or less skips the
    // division. Later changes to either field are not picked up here.
    worldPosToCameraCoefWithSize = cameraSize > 0.0f ? worldPosToCameraCoef / cameraSize : worldPosToCameraCoef;
}

float DraggableCamera::ClampAxis(int i, float value) const {
    const Engine::Rect r = borders.ToRect();
    return i == 0 ? Engine::Mathf::Clamp(value, r.x, r.XMax()) : Engine::Mathf::Clamp(value, r.y, r.YMax());
}

void DraggableCamera::Update() {
    using Engine::Input;
    const bool pressed = Input::PointerPressed();
    const bool held = Input::PointerHeld();
    const Engine::Vector2 pointer = Input::PointerPosition();
    Engine::Transform& t = transform();
    inert = glm::dot(currentInertia, currentInertia) >= 1e-10f;
    // A drag measures from where it was pressed, while coasting takes a new start each frame, so
    // its steps add up.
    if (pressed || (!held && inert)) {
        camPos = t.LocalPosition();
        startDragPos = held ? pointer : Engine::Vector2(camPos.x, camPos.y);
        startCameraPos = {camPos[xAxisIndex], camPos[yAxisIndex]};
        prevPos = pointer;
    }
    if (held) {
        pressPos = pointer;
        // Start minus pointer moves the camera against the finger: 100 pixels right gives -100.
        diff = startDragPos - pointer;
        prevDiff = prevPos - pointer;
        prevPos = pointer;
    } else if (!inert) {
        return;
    }
    const bool enabled[2] = {horizontal, vertical};
    const int index[2] = {xAxisIndex, yAxisIndex};
    for (int i = 0; i < 2; ++i) {
        if (!enabled[i]) continue;
        if (held) {
            d = diff[i] * worldPosToCameraCoefWithSize;
            currentInertia[i] = d * inertiaCoef;
        } else {
            // With inertiaCoef 0.5, a last movement of 8 pixels shrinks to 4, then 2.
            prevDiff[i] *= inertiaCoef;
            // Judged per axis, so an axis that was barely dragged does not coast with the other.
            if (std::fabs(currentInertia[i]) <= 0.0001f) {
                prevDiff[i] = 0.0f;
                d = 0.0f;
            } else {
                d = prevDiff[i] * Engine::Time::DeltaTime();
            }
        }
        camPos[index[i]] = ClampAxis(i, startCameraPos[i] + d);
    }
    t.SetLocalPosition(camPos);
}

void DraggableCamera::DragToPoint(const Engine::Vector3& position) {
    Engine::Transform& t = transform();
    const Engine::Vector3 world = t.Position();
    // Starting from the local position keeps the coordinate that neither index selects.
    Engine::Vector3 p = t.LocalPosition();
    p[xAxisIndex] = ClampAxis(0, horizontal ? position[xAxisIndex] : world[xAxisIndex]);
    p[yAxisIndex] = ClampAxis(1, vertical ? position[yAxisIndex] : world[yAxisIndex]);
    t.SetLocalPosition(p);
}

void DraggableCamera::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("horizontal", horizontal);
    v("vertical", vertical);
    v("borders", borders);
    v("xAxisIndex", xAxisIndex);
    v("yAxisIndex", yAxisIndex);
    v("inertiaCoef", inertiaCoef);
    v("worldPosToCameraCoef", worldPosToCameraCoef);
    v("cameraSize", cameraSize);
}
