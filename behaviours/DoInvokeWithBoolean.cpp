/*
 * Adds only the callback field; the Switch override in the header passes the state on.
 */
#include "behaviours/DoInvokeWithBoolean.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"

ENGINE_REGISTER_COMPONENT(DoInvokeWithBoolean);

void DoInvokeWithBoolean::Reflect(Engine::FieldVisitor& v) {
    DoSwitchByEvents::Reflect(v);
    v("doTurn", doTurn);
}
