#pragma once
// The pursuit of a police car: its speed follows the pursued car's with a small surplus (again 2 s
// after every change of the player's speed), it changes lane toward the pursued car's lane, and
// right behind it in the same lane (closer than 5.6 m) it makes a short ramming burst.
// Raises "OnPoliceCarStartPursuit" [this behaviour] when a pursuit starts.

#include "engine/scene/Component.h"
#include "engine/time/Coroutine.h"
#include "engine/scene/Ref.h"
#include "events/GameEvent.h"

class Car;
class PoliceCar;

class PoliceCarBehavior : public Engine::Component {
public:
    /// The player's speed changes, which a pursuing car follows.
    static constexpr const char* kPlayerChangeSpeedEvent = "OnPlayerChangeSpeed";

    /// Distance behind the pursued car, same lane, below which a ramming burst starts, metres.
    static constexpr float RAM_DISTANCE = 5.6f;

    Engine::Ref<PoliceCar> car;
    Engine::Ref<Car> target;
    float changeSpeedAfterPlayerBySeconds = 2.0f;
    float overflowPoliceSpeed = 1.03f;
    /// A ramming burst runs.
    bool forsing = false;
    bool wasSkip = false;

    void StartPursuit(Car* Target);
    /// True toward a higher lane index; a coin toss on the target's own lane.
    bool GetTurnSideByTargetLineRoad() const;

    void OnPlayerChangeSpeed(Utilities::GameEvent& event);

    void OnValidate() override;
    void Start() override;
    void OnDestroy() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    void SetPoliceSpeed(float factor);
    Engine::Coroutine LaneFollowing();
    Engine::Coroutine SpeedAdaptation(float wait);
    Engine::Coroutine Ramming();
    /// Sets the police speed from the pursued car's every 0.1 s, from `wait` seconds on until
    /// 3 s after that (a change while one runs extends it).
    void AdaptSpeed(float wait);

    bool listening_ = false;
    // One adaptation runs at a time; changes while it runs make it last longer.
    Engine::CoroutineHandle adaptation_;
    double adaptUntil_ = 0.0;
};
