/*
 * Feeds a fixed amount into an animated bar whenever Do runs, and puts the bar back on a separate
 * reset event. The reset listener is registered in Awake, after the base class has done its own
 * setup.
 */
#include "ui/DoAddValueToProgressBar.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "events/EventManager.h"
#include "loggers/Debug.h"
#include "ui/AnimatedSlider.h"

ENGINE_REGISTER_COMPONENT(DoAddValueToProgressBar);

void DoAddValueToProgressBar::Awake() {
    DoBaseOnEvent::Awake();
    // The name is read once, here; changing doResetOnEvent later does not move the subscription.
    if (doResetOnEvent.empty()) return;
    if (Utilities::EventManager* bus = Utilities::EventManager::Instance())
        bus->StartListening(doResetOnEvent,
                            Utilities::GameEventHandler::Bind<&DoAddValueToProgressBar::OnReset>(this));
}

void DoAddValueToProgressBar::Do(Utilities::GameEvent*) {
    AnimatedSlider* bar = progressBar.Get();
    if (!bar) {
        // reported_ limits a missing bar to one log entry per component, however often the event
        // is raised.
        if (!reported_) {
            reported_ = true;
            Core::Loggers::Debug::LogError("DoAddValueToProgressBar \"" + gameObject()->Name() +
                                           "\": progressBar is not set; the event is ignored");
        }
        return;
    }
    bar->AddValue(value);
}

void DoAddValueToProgressBar::OnReset(Utilities::GameEvent&) {
    if (AnimatedSlider* bar = progressBar.Get()) bar->ResetValue(true);
}

void DoAddValueToProgressBar::Reflect(Engine::FieldVisitor& v) {
    DoBaseOnEvent::Reflect(v);
    v("progressBar", progressBar);
    v("value", value);
    v("doResetOnEvent", doResetOnEvent);
}
