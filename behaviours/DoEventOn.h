#pragma once
// Raises authored bus events at the moments of its object's life: when created, first updated,
// enabled, disabled and destroyed, each with the object as the one payload entry. An empty name
// raises nothing, and nothing is raised while there is no bus.

#include <string>

#include "engine/scene/Component.h"

class DoEventOn : public Engine::Component {
public:
    std::string onAwake;
    std::string onStart;
    std::string onDestroy;
    std::string onEnable;
    std::string onDisable;

    void Awake() override { Raise(onAwake); }
    void Start() override { Raise(onStart); }
    void OnEnable() override { Raise(onEnable); }
    void OnDisable() override { Raise(onDisable); }
    void OnDestroy() override { Raise(onDestroy); }
    void Reflect(Engine::FieldVisitor& v) override;

private:
    void Raise(const std::string& eventName);
};
