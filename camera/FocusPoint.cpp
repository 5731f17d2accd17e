#include "camera/FocusPoint.h"

#include "engine/ComponentRegistry.h"
#include "engine/Reflection.h"

ENGINE_REGISTER_COMPONENT(FocusPoint);

void FocusPoint::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("_yawLimit", _yawLimit);
    v("_pitchLimit", _pitchLimit);
    v("minMaxScale", minMaxScale);
}
