/*
 * Launches driving cars that enter the trigger and starts their win flight when they leave it.
 * carsOnSpringboard links the two events: a car ignored on entry is not listed, so its exit does
 * nothing.
 */
#include "road/Springboard.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "road/Car.h"

ENGINE_REGISTER_COMPONENT(Springboard);

Engine::Vector3 Springboard::calculateImpulseFor(Car& car) const {
    // speedMove is added as a distance, that is one second of travel: at 100 with speed 16, the
    // target is the road point at 116.
    const Engine::Vector3 ahead =
        car.RoadPosition(car.distanceOnRoad + car.speedMove, car.rightShift, car.LastRoadRotation());
    return ahead - car.transform().Position();
}

void Springboard::Awake() {
    // The player's car and the traffic around it jump at the end of the run: room made at load.
    carsOnSpringboard.reserve(16);
}

void Springboard::OnTriggerEnter(Engine::Collider& other) {
    Car* car = other.gameObject()->GetComponent<Car>();
    if (!car || car->state != UnitState::Default) return;
    car->SetOutOfRoad(true);
    impulseValue = calculateImpulseFor(*car);
    if (Engine::Rigidbody* body = car->rigidbody.Get()) body->SetVelocity(impulseValue);
    carsOnSpringboard.emplace_back(car);
}

void Springboard::OnTriggerExit(Engine::Collider& other) {
    Engine::GameObject* leaving = other.gameObject();
    for (auto it = carsOnSpringboard.begin(); it != carsOnSpringboard.end(); ++it) {
        Car* car = it->Get();
        if (car && car->gameObject() == leaving) {
            // The erase invalidates the iterator, so the loop must end here; car is a separate
            // pointer and remains usable.
            carsOnSpringboard.erase(it);
            car->OnWinStartFly();
            return;
        }
    }
}

void Springboard::Reflect(Engine::FieldVisitor& v) { Component::Reflect(v); }
