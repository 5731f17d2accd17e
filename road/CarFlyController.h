#pragma once
// Switches a car between driving on the road and flying as a free physics body. Enabled: the
// car's rigid body is not kinematic and uses gravity. Disabled: no gravity (the car is driven
// along the road again). ReInit stops the body and disables the controller.

#include "engine/scene/Component.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "engine/physics/Rigidbody.h"

class CarFlyController : public Engine::Component {
public:
    /// The car's rigid body; found on this object when validated.
    Engine::Ref<Engine::Rigidbody> rigidbody;
    // Kept for authored data; nothing reads them.
    float attractionToCenterRoad = 0.1f;
    Engine::Vector2 attractionRangeCenterRoad{0.0f, 0.0f};
    float attractionToToDefaultRotation = 0.85f;
    float xPos = 0.0f;
    Engine::Vector3 rigidbodyVelocity{0.0f};

    /// Velocity and angular velocity zero, then the controller is disabled.
    void ReInit();

    void OnValidate() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    Engine::Rigidbody* Body();
};
