/*
 * Stores the scale on enable, zeroes it and lets a tween grow it back; OnDisable cancels an
 * unfinished tween, which also keeps its onDone from being called.
 */
#include "behaviours/DoScaleFromZero.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/Transform.h"

ENGINE_REGISTER_COMPONENT(DoScaleFromZero);

void DoScaleFromZero::OnEnable() {
    // Must be read before the zeroing below, or the tween would grow towards zero.
    fullScale_ = transform().LocalScale();
    transform().SetLocalScale(Engine::Vector3(0.0f));
    tween_ = Engine::Tween::Scale(transform(), fullScale_, duration).OnComplete([this] {
        if (onDone) onDone();
    });
}

void DoScaleFromZero::OnDisable() {
    // Remembering a half-grown scale at the next enable would shrink the object for good.
    if (tween_.IsPlaying()) {
        tween_.Kill();
        transform().SetLocalScale(fullScale_);
    }
}

void DoScaleFromZero::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("duration", duration);
}
