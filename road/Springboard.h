#pragma once
// The ramp at the finish. A driving car that enters its trigger volume leaves the road in a
// winning jump: it becomes a free physics body moving with its road speed along the road, and
// the ramp's shape throws it into the air. When it leaves the volume its flight starts.

#include <vector>

#include "engine/scene/Component.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"

class Car;

class Springboard : public Engine::Component {
public:
    /// Cars that entered the volume and have not left it yet.
    std::vector<Engine::Ref<Car>> carsOnSpringboard;
    /// The last launch velocity, m/s.
    Engine::Vector3 impulseValue{0.0f};

    /// The car's road position one second ahead minus its position now: its road speed along
    /// the road's direction.
    Engine::Vector3 calculateImpulseFor(Car& car) const;

    void Awake() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
    void Reflect(Engine::FieldVisitor& v) override;
};
