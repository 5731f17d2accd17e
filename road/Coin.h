#pragma once
// The kit's coin pickup: activated by another field object, it flies for 1.5 s to the game
// manager's inventory point (the coin counter of the HUD), then credits `nominal` coins, runs its
// done action, goes back to its pool and plays its destroy sound. The road game sends coins with
// a nominal of 0 from its payout ticks: they only show the flow, the payout has already counted.

#include <cstdint>
#include <functional>

#include "core/FieldObject.h"
#include "engine/animation/Tween.h"

class Coin : public FieldObject {
public:
    int32_t nominal = 1;
    /// Seconds of the flight to the inventory point.
    float flyTime = 1.5f;
    /// Runs once when the coin has arrived (after the credit).
    std::function<void()> doneAction;

    /// The coin's visible part: its first child, or the coin itself.
    Engine::GameObject* VisualPrefab() const;

    void Activate(FieldObject* byObject) override;
    void OnDisable() override;
    void OnDestroy() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    void Arrive();

    Engine::Tween flight_;
};
