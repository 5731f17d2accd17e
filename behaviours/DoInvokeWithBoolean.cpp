#include "behaviours/DoInvokeWithBoolean.h"

#include "engine/ComponentRegistry.h"
#include "engine/Reflection.h"

ENGINE_REGISTER_COMPONENT(DoInvokeWithBoolean);

void DoInvokeWithBoolean::Reflect(Engine::FieldVisitor& v) {
    DoSwitchByEvents::Reflect(v);
    v("doTurn", doTurn);
}
