/*
 * Stores a way point's authored flight data and lends its pose to other transforms through SetIn;
 * the timing and callbacks are run by the flight's owner.
 */
#include "camera/FlyPoint.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Transform.h"

ENGINE_REGISTER_COMPONENT(FlyPoint);

void FlyPoint::SetRotate(const Engine::Vector3& degrees) {
    // Saved before the overwrite, so prevRotate is one write behind.
    prevRotate = rotate;
    rotate = degrees;
    transform().SetLocalEulerAngles(degrees);
}

void FlyPoint::SetIn(Engine::Transform& t) const {
    t.SetPositionAndRotation(transform().Position(), transform().Rotation());
}

void FlyPoint::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("durationFlyTo", durationFlyTo);
    v("flyCurve", flyCurve);
    v("flyShift", flyShift);
    v("onFlyStart", onFlyStart);
    v("onFlyDone", onFlyDone);
    v("rotate", rotate);
}
