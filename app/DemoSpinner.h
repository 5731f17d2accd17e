#pragma once
// A small component of the demo scene: turns its object and, optionally, ends the run.

#include "engine/scene/Component.h"

class DemoSpinner : public Engine::Component {
public:
    float degreesPerSecond = 45.0f;
    /// Ends the application after this much game time; 0 = never.
    float quitAfterSeconds = 0.0f;

    void Reflect(Engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;

private:
    float turned_ = 0.0f;
};
