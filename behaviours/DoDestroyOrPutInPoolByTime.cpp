/*
 * Start launches one coroutine that waits and then asks the world to destroy the object; the
 * countdown hangs on Start, so enabling the object again does not begin another.
 */
#include "behaviours/DoDestroyOrPutInPoolByTime.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/World.h"

ENGINE_REGISTER_COMPONENT(DoDestroyOrPutInPoolByTime);

void DoDestroyOrPutInPoolByTime::Start() { StartCoroutine(WaitAndDestroy()); }

Engine::Coroutine DoDestroyOrPutInPoolByTime::WaitAndDestroy() {
    co_await Engine::WaitForSeconds(duration);
    GetWorld().Destroy(gameObject());
}

void DoDestroyOrPutInPoolByTime::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("duration", duration);
}
