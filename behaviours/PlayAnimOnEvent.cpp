/*
 * Looks up the animator on its own object when none is set, and fires the trigger on it. Renaming
 * the object therefore changes which trigger is set.
 */
#include "behaviours/PlayAnimOnEvent.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"

ENGINE_REGISTER_COMPONENT(PlayAnimOnEvent);

void PlayAnimOnEvent::OnValidate() {
    if (!animator) animator = gameObject()->GetComponent<Engine::Animator>();
}

void PlayAnimOnEvent::Do(Utilities::GameEvent*) {
    // Repeated here because the reference may be unset or its animator destroyed by the time the
    // event comes.
    if (!animator) animator = gameObject()->GetComponent<Engine::Animator>();
    if (Engine::Animator* a = animator.Get()) a->SetTrigger(gameObject()->Name());
}

void PlayAnimOnEvent::Reflect(Engine::FieldVisitor& v) {
    DoBaseOnEvent::Reflect(v);
    v("animator", animator);
}
