/*
 * Makes the orbit limits available as authored component data; applying them is left to whoever
 * reads them.
 */
#include "camera/FocusPoint.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"

ENGINE_REGISTER_COMPONENT(FocusPoint);

void FocusPoint::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("_yawLimit", _yawLimit);
    v("_pitchLimit", _pitchLimit);
    v("minMaxScale", minMaxScale);
}
