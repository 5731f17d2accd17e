/*
 * Replaces the base's wait with one that updates the image fill every frame, and calls Finish at
 * the end of either path.
 */
#include "behaviours/DoTimerWithImageFill.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/time/Time.h"

ENGINE_REGISTER_COMPONENT(DoTimerWithImageFill);

Engine::Coroutine DoTimerWithImageFill::Wait(float length) {
    if (!fillingImage) {
        co_await Engine::WaitForSeconds(length);
        Finish();
        co_return;
    }
    const double end = Engine::Time::State().time + length;
    // For a length of 4 s, the fill is 0.75 after one second. A length of zero skips the loop, and
    // with it the division.
    while (Engine::Time::State().time < end) {
        // The image may go away during the wait; the call still comes at the end.
        if (fillingImage) fillingImage->fillAmount = static_cast<float>((end - Engine::Time::State().time) / length);
        co_await Engine::NextFrame();
    }
    if (fillingImage) fillingImage->fillAmount = 1.0f;
    Finish();
}

void DoTimerWithImageFill::Reflect(Engine::FieldVisitor& v) {
    DoInvokeByTimerSingle::Reflect(v);
    v("fillingImage", fillingImage);
}
