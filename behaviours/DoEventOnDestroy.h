#pragma once
// Raises an authored bus event, with no payload, when its object is destroyed. With
// onlyIfGameStateIsPlaing it raises only while a game manager exists and the game is in
// PlayLevel or WaitForExitUnits, so unloading a scene from a result screen raises nothing.

#include <string>

#include "engine/scene/Component.h"

class DoEventOnDestroy : public Engine::Component {
public:
    /// Event to raise; empty = none.
    std::string eventName;
    bool onlyIfGameStateIsPlaing = true;

    void OnDestroy() override;
    void Reflect(Engine::FieldVisitor& v) override;
};
