#pragma once
// On its bus event restarts each of its particle effects one second into its simulation (so it
// shows at full strength at once) and plays it.

#include <vector>

#include "behaviours/DoBaseOnEvent.h"
#include "engine/scene/Ref.h"
#include "engine/render/ParticleSystem.h"

class DoPlayEffect : public DoBaseOnEvent {
public:
    /// The object's own particle effect when authored empty.
    std::vector<Engine::Ref<Engine::ParticleSystem>> effects;

    void Awake() override;
    void Do(Utilities::GameEvent* event) override;
    void Reflect(Engine::FieldVisitor& v) override;
};
