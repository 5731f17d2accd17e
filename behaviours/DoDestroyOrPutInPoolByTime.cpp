#include "behaviours/DoDestroyOrPutInPoolByTime.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Reflection.h"
#include "engine/World.h"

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
