#pragma once
// Shows a marker (stars over the head) while its object is stunned: its Stunable calls SetStun.
// The marker turns while it is shown.

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "kit/IStunAutoSubscribe.h"

namespace QUILLMARK {

class StunMarker : public Engine::Component, public IStunAutoSubscribe {
public:
    Engine::Ref<Engine::GameObject> marker;
    /// Degrees per second the marker turns.
    float spinSpeed = 180.0f;

    void SetStun(bool val) override;
    void Start() override;
    void Update() override;
    void Reflect(Engine::FieldVisitor& v) override;
};

}  // namespace QUILLMARK
