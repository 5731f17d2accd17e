#pragma once
// The police car: a Car on physics layer 14 whose type is always Police, driven by its
// PoliceCarBehavior (on the same object). For its first 3 s its solid colliders are off, so it
// passes through traffic while it catches up. It never slows down behind a car (it only wants to
// change lane), ignores the player's car in its forward volume, and ends its pursuit at its
// first crash: the behaviour stops, the car no longer takes part in contacts and
// "OnPoliceCarCrash" [other car, contact point] is raised.

#include <vector>

#include "data/SoundKinds.h"
#include "engine/time/Coroutine.h"
#include "engine/scene/Ref.h"
#include "road/Car.h"

class PoliceCarBehavior;
class Sound;
struct SoundSetting;
class Sounds;

class PoliceCar : public Car {
public:
    /// Seconds the solid colliders stay off after the car first becomes active.
    static constexpr float GHOST_TIME = 3.0f;

    Engine::Ref<PoliceCarBehavior> policeCarBehavior;
    /// The body's solid colliders.
    std::vector<Engine::Ref<Engine::Collider>> phythicalColliders;
    PlayOn sirenSound = PlayOn::PoliceSiren;
    const SoundSetting* sirenSoundSettings = nullptr;

    /// Plays the siren at the car while it is alive, enabled and active.
    void PlaySirenSound();

    /// Also makes a reused police car whole again: its behaviour back on and, when it was in
    /// play before, its ghost phase from the start.
    void ReInit() override;
    void OnValidate() override;
    void OnCrashCar(Car& car, const Engine::Collision& contact) override;
    void InitLayer() override;
    void Start() override;
    void OnForwardCar() override;
    bool SelectSideIfForwardCar() override;
    bool TryTurn(bool right, bool inOtherSideIfBlocked) override;
    bool CheckCrash(Car& withCar) override;
    void OnObserverSpotted(Engine::Transform& target) override;
    void OnObserverLost(Engine::Transform& target) override;

    void Reflect(Engine::FieldVisitor& v) override;

private:
    Engine::Coroutine GhostAtStart();
    void StopSiren();

    std::shared_ptr<const Sounds> sounds_;
    Engine::CoroutineHandle ghost_;
    bool started_ = false;
    Engine::Ref<Sound> siren_;
};
