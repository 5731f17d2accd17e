/*
 * Compares the first payload value of its event with enableOnLevel and deactivates the object when
 * the threshold is higher; nothing here activates it again.
 */
#include "behaviours/DoDisableByBiggestValue.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "loggers/Debug.h"

ENGINE_REGISTER_COMPONENT(DoDisableByBiggestValue);

void DoDisableByBiggestValue::Awake() {
    if (doOnEvent.empty()) doOnEvent = "DisableIfBiggestValue";
    DoBaseOnEvent::Awake();
}

void DoDisableByBiggestValue::Do(Utilities::GameEvent* event) {
    const float* value = event ? event->At(0).Value<float>() : nullptr;
    if (!value) {
        // A whole number is accepted as well, since the float lookup does not yield a value for
        // it.
        if (const int32_t* whole = event ? event->At(0).Value<int32_t>() : nullptr) {
            if (enableOnLevel > static_cast<float>(*whole)) gameObject()->SetActive(false);
            return;
        }
        if (!reported_) {
            reported_ = true;
            Core::Loggers::Debug::LogError("DoDisableByBiggestValue \"" + gameObject()->Name() + "\": \"" +
                                           doOnEvent + "\" must carry a number first; the event is ignored");
        }
        return;
    }
    // The comparison is strict: with enableOnLevel 5, a value of 4 deactivates the object and a
    // value of 5 leaves it as it is.
    if (enableOnLevel > *value) gameObject()->SetActive(false);
}

void DoDisableByBiggestValue::Reflect(Engine::FieldVisitor& v) {
    DoBaseOnEvent::Reflect(v);
    v("enableOnLevel", enableOnLevel);
}
