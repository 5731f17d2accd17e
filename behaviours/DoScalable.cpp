/*
 * Writes the scale stored in Start times the curve value every frame; multiplying the current
 * scale instead would compound the factor from frame to frame.
 */
#include "behaviours/DoScalable.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/time/Time.h"
#include "engine/scene/Transform.h"

ENGINE_REGISTER_COMPONENT(DoScalable);

void DoScalable::Start() { startScale_ = transform().LocalScale(); }

void DoScalable::Update() { transform().SetLocalScale(startScale_ * curve.Evaluate(Engine::Time::GameTime())); }

void DoScalable::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("curve", curve);
}
