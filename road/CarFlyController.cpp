/*
 * Moves a car's rigid body in and out of free physics as the component is enabled and disabled.
 * The enable hooks and ReInit reach the body through Body() and skip their work when the object
 * has none.
 */
#include "road/CarFlyController.h"

#include "engine/scene/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(CarFlyController);

Engine::Rigidbody* CarFlyController::Body() {
    // Looked up on first use and then kept, so a caller need not wait for Awake. A failed lookup
    // is tried again on the next call.
    if (!rigidbody) rigidbody = gameObject()->GetComponent<Engine::Rigidbody>();
    return rigidbody.Get();
}

void CarFlyController::OnValidate() { Body(); }

void CarFlyController::Awake() { Body(); }

void CarFlyController::OnEnable() {
    if (Engine::Rigidbody* body = Body()) {
        body->SetIsKinematic(false);
        body->SetUseGravity(true);
    }
}

void CarFlyController::OnDisable() {
    if (Engine::Rigidbody* body = Body()) {
        body->SetUseGravity(false);
        body->SetIsKinematic(false);
    }
}

void CarFlyController::ReInit() {
    if (Engine::Rigidbody* body = Body()) {
        // Motion is cleared before the controller is disabled, so no leftover speed or spin is
        // carried over.
        body->SetVelocity({0.0f, 0.0f, 0.0f});
        body->SetAngularVelocity({0.0f, 0.0f, 0.0f});
    }
    SetEnabled(false);
    // A controller that was never enabled gets no disabled call: the body is put on the road here.
    if (Engine::Rigidbody* body = Body()) body->SetUseGravity(false);
}

void CarFlyController::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("rigidbody", rigidbody);
    v("attractionToCenterRoad", attractionToCenterRoad);
    v("attractionRangeCenterRoad", attractionRangeCenterRoad);
    v("attractionToToDefaultRotation", attractionToToDefaultRotation);
}
