/*
 * Finds the image on enable if none is set, then runs one alpha fade at a time, held in fade_.
 */
#include "behaviours/DoChangeImageAlpha.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"

ENGINE_REGISTER_COMPONENT(DoChangeImageAlpha);

void DoChangeImageAlpha::OnEnable() {
    if (!image) image = gameObject()->GetComponent<Engine::Image>();
}

void DoChangeImageAlpha::Do(Utilities::GameEvent*) {
    Engine::Image* target = image.Get();
    if (!target) return;
    // The old fade is stopped before alpha is set; left running, it would compete with the new
    // one.
    fade_.Kill(false);
    target->color.a = fromTo.x;
    fade_ = Engine::Tween::Fade(*target, target->color, fromTo.y, duration);
}

void DoChangeImageAlpha::Reflect(Engine::FieldVisitor& v) {
    DoBaseOnEvent::Reflect(v);
    v("image", image);
    v("fromTo", fromTo);
    v("duration", duration);
}
