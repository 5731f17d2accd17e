#pragma once
// On its bus event ("DisableIfBiggestValue" when none is authored), whose first payload value is
// a float, deactivates its own object when enableOnLevel is greater than that value.

#include "behaviours/DoBaseOnEvent.h"

class DoDisableByBiggestValue : public DoBaseOnEvent {
public:
    float enableOnLevel = 0.0f;

    void Awake() override;
    void Do(Utilities::GameEvent* event) override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    bool reported_ = false;
};
