/*
 * Switches the marker object on and off with the stun and turns it while it is active; Start hides
 * it first.
 */
#include "kit/StunMarker.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/MethodRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/time/Time.h"

namespace QUILLMARK {

ENGINE_REGISTER_COMPONENT(StunMarker);
// Stunable looks this method up by name before it subscribes a part, so without the registration
// the marker would be passed over.
ENGINE_REGISTER_METHOD(StunMarker, SetStun);

void StunMarker::SetStun(bool val) {
    if (Engine::GameObject* m = marker.Get()) m->SetActive(val);
}

void StunMarker::Start() {
    if (Engine::GameObject* m = marker.Get()) m->SetActive(false);
}

void StunMarker::Update() {
    Engine::GameObject* m = marker.Get();
    if (m && m->ActiveSelf()) m->transform().Rotate({0.0f, spinSpeed * Engine::Time::DeltaTime(), 0.0f}, false);
}

void StunMarker::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("marker", marker);
    v("spinSpeed", spinSpeed);
}

}  // namespace QUILLMARK
