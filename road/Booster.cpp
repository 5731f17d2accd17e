#include "road/Booster.h"

#include "engine/ComponentRegistry.h"
#include "engine/Tween.h"
#include "engine/World.h"

ENGINE_REGISTER_COMPONENT(Booster);

void Booster::DestroyByScale(float duration) {
    Engine::GameObject* object = gameObject();
    Engine::Tween::Scale(transform(), 0.0f, duration).OnComplete([object] { object->GetWorld().Destroy(object); });
}

void Booster::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("caption", caption);
    v("timeAction", timeAction);
    v("timeContinueWork", timeContinueWork);
    v("type", type);
    v("isAlive", isAlive);
}
