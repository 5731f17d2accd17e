/*
 * Start records the rest position and reports bad axes, then Update rebuilds the offset from the
 * curves and places the object.
 */
#include "behaviours/DoMovablePeriodically.h"

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/scene/Transform.h"
#include "loggers/Debug.h"

ENGINE_REGISTER_COMPONENT(DoMovablePeriodically);

void DoMovablePeriodically::Start() {
    startPosition_ = transform().LocalPosition();
    if (moveShift.empty()) {
        SetEnabled(false);
        return;
    }
    for (const AxisAnimationCurve& shift : moveShift) {
        if (shift.axis < 0 || shift.axis > 2) {
            // Reported once here, because Update skips such an entry silently on every frame.
            Core::Loggers::Debug::LogError("DoMovablePeriodically in \"" + gameObject()->Name() + "\": axis " +
                                           std::to_string(shift.axis) + " is ignored; use 0 (x), 1 (y) or 2 (z)");
        }
    }
}

void DoMovablePeriodically::Update() {
    const float time = Engine::Time::GameTime();
    Engine::Vector3 offset{0.0f};
    for (const AxisAnimationCurve& shift : moveShift) {
        // The range check keeps the index inside the vector. When two entries name the same axis,
        // the later one wins.
        if (shift.axis >= 0 && shift.axis <= 2) offset[shift.axis] = shift.curve.Evaluate(time);
    }
    // Added to the fixed start, not to the last position, so shifts do not build up: start (1, 2,
    // 3) with 0.5 on axis 1 gives (1, 2.5, 3).
    transform().SetLocalPosition(startPosition_ + offset);
}

void DoMovablePeriodically::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("moveShift", moveShift);
}
