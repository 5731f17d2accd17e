#pragma once
// A single timer that shows its wait on an image: the fill amount runs from 1 down to 0 over the
// wait and is set back to 1 when the wait ends, just before the call. Without an image it is a
// plain single timer.

#include "behaviours/DoInvokeByTimerSingle.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"

class DoTimerWithImageFill : public DoInvokeByTimerSingle {
public:
    /// The image whose fill shows the time left; none = no display.
    Engine::Ref<Engine::Image> fillingImage;

    void Reflect(Engine::FieldVisitor& v) override;

protected:
    Engine::Coroutine Wait(float length) override;
};
