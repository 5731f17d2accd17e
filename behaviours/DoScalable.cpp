#include "behaviours/DoScalable.h"

#include "engine/ComponentRegistry.h"
#include "engine/Reflection.h"
#include "engine/Time.h"
#include "engine/Transform.h"

ENGINE_REGISTER_COMPONENT(DoScalable);

void DoScalable::Start() { startScale_ = transform().LocalScale(); }

void DoScalable::Update() { transform().SetLocalScale(startScale_ * curve.Evaluate(Engine::Time::GameTime())); }

void DoScalable::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("curve", curve);
}
