/*
 * Fills in the Do step of DoBaseOnEvent; the event's own data is not passed on.
 */
#include "behaviours/DoInvokeByEvent.h"

#include "engine/scene/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(DoInvokeByEvent);

void DoInvokeByEvent::Do(Utilities::GameEvent*) { doInvokeOnEvent.Invoke(); }

void DoInvokeByEvent::Reflect(Engine::FieldVisitor& v) {
    DoBaseOnEvent::Reflect(v);
    v("doInvokeOnEvent", doInvokeOnEvent);
}
