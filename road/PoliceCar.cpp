/*
 * Specialises Car for the chase: side choice goes to its PoliceCarBehavior, each launch begins
 * with a spell without solid contact, and the first crash ends the pursuit. On a launch ReInit
 * must come before the behaviour's StartPursuit, because it stops that behaviour's coroutines. A
 * crash is handled in two places: CheckCrash shuts down the behaviour, engine sound and siren, and
 * OnCrashCar raises the event by which the manager retires the car and schedules the next one.
 */
#include "road/PoliceCar.h"

#include "core/GameManager.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "events/Constants.h"
#include "events/EventManager.h"
#include "road/PoliceCarBehavior.h"
#include "services/Sound.h"
#include "services/Sounds.h"

ENGINE_REGISTER_COMPONENT(PoliceCar);

void PoliceCar::OnValidate() {
    Car::OnValidate();
    type = CarType::Police;
    if (!policeCarBehavior) policeCarBehavior = gameObject()->GetComponent<PoliceCarBehavior>();
}

void PoliceCar::InitLayer() { SetLayerRecursive(LAYER_POLICE); }

void PoliceCar::Start() {
    type = CarType::Police;
    if (!sounds_) sounds_ = GameManager::SoundsAsset();
    sirenSoundSettings = sounds_ ? sounds_->GetSoundByOrName(sirenSound, {}) : nullptr;
    started_ = true;
    ghost_ = StartCoroutine(GhostAtStart());
}

void PoliceCar::ReInit() {
    Car::ReInit();
    type = CarType::Police;
    if (PoliceCarBehavior* behavior = policeCarBehavior.Get()) {
        // Coroutines left from an earlier pursuit would steer alongside the new ones, and
        // `forsing` left true by a burst cut short would keep LaneFollowing idle.
        behavior->StopAllCoroutines();
        behavior->forsing = false;
        behavior->SetEnabled(true);
    }
    // A first launch gets its ghost phase from Start.
    if (started_) {
        // Stops a ghost phase still running: with a relaunch 2 s into it, the old routine would
        // switch the colliders back on after 1 s instead of 3.
        if (ghost_) StopCoroutine(ghost_);
        ghost_ = StartCoroutine(GhostAtStart());
    }
}

Engine::Coroutine PoliceCar::GhostAtStart() {
    for (const auto& collider : phythicalColliders) {
        if (Engine::Collider* c = collider.Get()) c->SetEnabled(false);
    }
    co_await Engine::WaitForSeconds(GHOST_TIME);
    // A car put in reserve during the wait does not get here; its colliders stay off until the
    // ghost phase of its next launch ends.
    for (const auto& collider : phythicalColliders) {
        if (Engine::Collider* c = collider.Get()) c->SetEnabled(true);
    }
}

void PoliceCar::PlaySirenSound() {
    if (!isAlive || !Enabled() || !gameObject()->ActiveInHierarchy()) return;
    // StartPursuit can ask for the siren before Start has looked it up, so the lookup is repeated
    // here.
    if (!sirenSoundSettings) {
        if (!sounds_) sounds_ = GameManager::SoundsAsset();
        sirenSoundSettings = sounds_ ? sounds_->GetSoundByOrName(sirenSound, {}) : nullptr;
    }
    siren_ = Sound::Play(sirenSoundSettings, &transform(), {}, 0.0f);
}

void PoliceCar::StopSiren() {
    // The looping siren belongs to the pursuit; a crashed police car falls silent.
    if (Sound* siren = siren_.Get(); siren && siren->gameObject()->ActiveInHierarchy()) siren->Stop();
    siren_.Reset();
}

void PoliceCar::OnForwardCar() {
    needTurn = true;
    EnableSideChecker();
}

bool PoliceCar::SelectSideIfForwardCar() {
    PoliceCarBehavior* behavior = policeCarBehavior.Get();
    return behavior ? behavior->GetTurnSideByTargetLineRoad() : Car::SelectSideIfForwardCar();
}

bool PoliceCar::TryTurn(bool right, bool inOtherSideIfBlocked) { return Car::TryTurn(right, inOtherSideIfBlocked); }

bool PoliceCar::CheckCrash(Car& withCar) {
    if (state == UnitState::FreeImpulseFly || !Car::CheckCrash(withCar)) return false;
    if (PoliceCarBehavior* behavior = policeCarBehavior.Get()) {
        behavior->StopAllCoroutines();
        behavior->forsing = false;
        // While disabled, the behaviour also ignores the player's speed changes; ReInit enables it
        // again.
        behavior->SetEnabled(false);
    }
    isAlive = false;
    if (Engine::AudioSource* engine = engineSoundSource.Get()) engine->Stop();
    StopSiren();
    return true;
}

void PoliceCar::OnCrashCar(Car& car, const Engine::Collision& contact) {
    Car::OnCrashCar(car, contact);
    // Cleared before the event goes out: the manager moves a car to its crashed list only if it is
    // no longer alive.
    isAlive = false;
    // The contact record is valid during this call only; the payload carries its first point.
    const Engine::Vector3 point = contact.contacts.empty() ? transform().Position() : contact.contacts.front().point;
    if (Utilities::EventManager* bus = Utilities::EventManager::Instance()) {
        bus->TriggerEvent(Utilities::Constants::ON_POLICE_CAR_CRASH, {Utilities::GameEventArg(&car), point});
    }
}

void PoliceCar::OnObserverSpotted(Engine::Transform& target) {
    if (Car* player = PlayerCarOrNull(); player && target.gameObject() == player->gameObject()) return;
    Car::OnObserverSpotted(target);
}

void PoliceCar::OnObserverLost(Engine::Transform&) {
    needTurn = false;
    forwardCar.Reset();
}

void PoliceCar::Reflect(Engine::FieldVisitor& v) {
    Car::Reflect(v);
    v("policeCarBehavior", policeCarBehavior);
    v("phythicalColliders", phythicalColliders);
    v("sirenSound", sirenSound);
}
