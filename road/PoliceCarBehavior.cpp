/*
 * Steers a police car and sets its speed through coroutines. StartPursuit stores the target and
 * starts LaneFollowing, which changes lanes until both cars share one and starts Ramming when the
 * gap is short; while `forsing` is set it just waits for the burst to end. SpeedAdaptation runs
 * beside them and keeps setting the speed from the target's for a few seconds after the start and
 * after a player speed change. LaneFollowing and Ramming end when the car or target is gone.
 */
#include "road/PoliceCarBehavior.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"
#include "engine/math/Random.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "events/Constants.h"
#include "events/EventManager.h"
#include "road/PoliceCar.h"

ENGINE_REGISTER_COMPONENT(PoliceCarBehavior);

using Utilities::EventManager;
using Utilities::GameEventHandler;

void PoliceCarBehavior::OnValidate() {
    if (!car) car = gameObject()->GetComponent<PoliceCar>();
}

void PoliceCarBehavior::Start() {
    OnValidate();
    if (EventManager* bus = EventManager::Instance(); bus && !listening_) {
        bus->StartListening(kPlayerChangeSpeedEvent, GameEventHandler::Bind<&PoliceCarBehavior::OnPlayerChangeSpeed>(this));
        listening_ = true;
    }
}

void PoliceCarBehavior::OnDestroy() {
    if (!listening_) return;
    if (EventManager* bus = EventManager::Instance()) {
        bus->StopListening(kPlayerChangeSpeedEvent, GameEventHandler::Bind<&PoliceCarBehavior::OnPlayerChangeSpeed>(this));
    }
}

// Earlier coroutines must be stopped first, as PoliceCar::ReInit does, or two LaneFollowing
// routines would run. The target is stored before the routine starts, because LaneFollowing ends
// for good when it finds none.
void PoliceCarBehavior::StartPursuit(Car* Target) {
    OnValidate();
    target = Target;
    StartCoroutine(LaneFollowing());
    AdaptSpeed(0.0f);
    if (PoliceCar* police = car.Get()) police->Turn(true);
    if (EventManager* bus = EventManager::Instance()) bus->TriggerEvent(Utilities::Constants::ON_POLICE_CAR_START_PURSUIT, {this});
    if (PoliceCar* police = car.Get()) police->PlaySirenSound();
}

void PoliceCarBehavior::OnPlayerChangeSpeed(Utilities::GameEvent&) {
    // Reserve and crashed cars can still be subscribed, so inactive or disabled ones are filtered
    // out here.
    if (!IsActiveAndEnabled() || !target) return;
    AdaptSpeed(changeSpeedAfterPlayerBySeconds);
}

void PoliceCarBehavior::AdaptSpeed(float wait) {
    // The player's speed changes every frame of a speed tween: one sequence follows them all
    // (a sequence per change would pile up dozens setting the same speed).
    adaptUntil_ = std::max(adaptUntil_, static_cast<double>(Engine::Time::GameTime()) + wait + 3.0);
    // With `wait` 2 at time 10 the end is 15 and the first speed is set at 12; a change at 13 just
    // moves the end to 18.
    if (GetWorld().Coroutines().IsRunning(adaptation_)) return;
    adaptation_ = StartCoroutine(SpeedAdaptation(wait));
}

void PoliceCarBehavior::SetPoliceSpeed(float factor) {
    PoliceCar* police = car.Get();
    Car* pursued = target.Get();
    if (police && pursued) police->SetSpeedMove(pursued->speedMove * factor);
}

Engine::Coroutine PoliceCarBehavior::SpeedAdaptation(float wait) {
    co_await Engine::WaitForSeconds(wait);
    do {
        SetPoliceSpeed(overflowPoliceSpeed);
        co_await Engine::WaitForSeconds(0.1f);
    } while (static_cast<double>(Engine::Time::GameTime()) < adaptUntil_ - 1e-4);
}

bool PoliceCarBehavior::GetTurnSideByTargetLineRoad() const {
    const PoliceCar* police = car.Get();
    const Car* pursued = target.Get();
    if (!police || !pursued) return false;
    if (pursued->currentRoadLine == police->currentRoadLine) return Engine::Random::Range(0, 2) == 0;
    return pursued->currentRoadLine > police->currentRoadLine;
}

Engine::Coroutine PoliceCarBehavior::LaneFollowing() {
    while (true) {
        Car* pursued = target.Get();
        PoliceCar* police = car.Get();
        if (!pursued || !police) co_return;
        if (police->turning || forsing) {
            co_await Engine::NextFrame();
            continue;
        }
        if (pursued->currentRoadLine == police->currentRoadLine) {
            // A police car ahead of its target gives a negative gap, also below the limit, so a
            // burst starts then too and its last phase lets the target pass.
            if (pursued->distanceOnRoad - police->distanceOnRoad < RAM_DISTANCE) StartCoroutine(Ramming());
            co_await Engine::NextFrame();
            continue;
        }
        // A lane change takes two passes: one waits 0.1 s and sets `wasSkip`, the next tries to
        // turn. If the lanes still differ afterwards, the same pair of passes repeats.
        if (wasSkip) {
            wasSkip = false;
            police->EnableSideChecker();
            police->TryTurn(pursued->currentRoadLine > police->currentRoadLine, false);
            co_await Engine::NextFrame();
            continue;
        }
        co_await Engine::WaitForSeconds(0.1f);
        wasSkip = true;
    }
}

// One burst: ease off for 1 s, surge for about 0.5 s, then brake. With a target at 20 the speeds
// set are 18, 25, 44, 36 and 26.
Engine::Coroutine PoliceCarBehavior::Ramming() {
    forsing = true;
    SetPoliceSpeed(0.9f);
    co_await Engine::WaitForSeconds(1.0f);
    SetPoliceSpeed(1.25f);
    co_await Engine::WaitForSeconds(0.08f);
    SetPoliceSpeed(2.2f);
    co_await Engine::WaitForSeconds(0.3f);
    SetPoliceSpeed(1.8f);
    co_await Engine::WaitForSeconds(0.05f);
    SetPoliceSpeed(1.3f);
    co_await Engine::WaitForSeconds(0.05f);
    while (true) {
        const Car* pursued = target.Get();
        const PoliceCar* police = car.Get();
        if (!pursued || !police) break;
        // Holds 85% of the target's speed until the target is 5 m ahead. That is less than
        // RAM_DISTANCE, so another burst can follow at once in the same lane.
        if (pursued->distanceOnRoad < police->distanceOnRoad + 5.0f) {
            SetPoliceSpeed(0.85f);
            co_await Engine::NextFrame();
            continue;
        }
        SetPoliceSpeed(overflowPoliceSpeed);
        break;
    }
    forsing = false;
}

void PoliceCarBehavior::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("car", car);
    v("target", target);
    v("changeSpeedAfterPlayerBySeconds", changeSpeedAfterPlayerBySeconds);
    v("overflowPoliceSpeed", overflowPoliceSpeed);
    v("forsing", forsing);
    v("wasSkip", wasSkip);
}
