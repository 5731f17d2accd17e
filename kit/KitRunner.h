#pragma once
// The kit's lane runner for sandbox levels: a RunnerCharacterController steered by the arrow keys
// (or A / D), by horizontal swipes of the pointer and by the bus events "OnRunnerLeft",
// "OnRunnerRight" and "OnRunnerSprint" (on-screen buttons); Up, W or Shift sprint. It picks up
// what enters its trigger tagged `pickUpTag`, raising "OnRunnerPickUp" with the running count,
// stands still while stunned (its Stunable calls SetStun), and ends the game with a win when it
// has run `trackLength` metres. Every lane change raises "OnRunnerLane" with the target lane.

#include <string>

#include "engine/scene/Ref.h"
#include "kit/IStunAutoSubscribe.h"
#include "kit/RunnerCharacterController.h"

namespace Utilities {
class GameEvent;
}

namespace QUILLMARK {

class KitRunner : public RunnerCharacterController, public IStunAutoSubscribe {
public:
    std::string pickUpTag = "PickUp";
    /// Metres run before the game ends with a win; 0 = never.
    float trackLength = 0.0f;
    /// Shown while stunned; none = nothing shown.
    Engine::Ref<Engine::GameObject> stunMarker;
    /// Pointer stroke, in screen widths, that counts as a swipe.
    float swipeDistance = 0.08f;
    /// Pointer strokes steer (off while a camera uses the pointer).
    bool swipeSteering = true;
    /// Keys steer (off while a camera flies with them).
    bool keySteering = true;

    int pickUps = 0;
    bool stunned = false;

    void SetStun(bool val) override;
    void UpdateMove() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnCollisionEnter(const Engine::Collision&) override {}

    void Start() override;
    void Update() override;
    void Reflect(Engine::FieldVisitor& v) override;

    void OnLeft(Utilities::GameEvent&) { Turn(-1.0f); }
    void OnRight(Utilities::GameEvent&) { Turn(1.0f); }
    void OnSprint(Utilities::GameEvent&) { Sprint(sprintTime); }

private:
    void Turn(float side);

    Engine::Vector3 startPosition_{0.0f};
    Engine::Vector2 strokeStart_{0.0f};
    bool stroking_ = false;
    bool finished_ = false;
};

}  // namespace QUILLMARK

namespace QUILLMARK {

/// On the runner's body (which carries its collider and moves between lanes): passes trigger
/// contacts on to the KitRunner above it.
class KitRunnerBody : public Engine::Component {
public:
    void OnTriggerEnter(Engine::Collider& other) override;
};

}  // namespace QUILLMARK
