#pragma once
// The coin count that floats above the player's car: ShowCoins writes "<sprite name="money"> n",
// switches on `lookOn` (which keeps the label over the car) and plays the pop animation; the
// label fades out after a moment. Reached through the static Instance (the newest one).

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/animation/Animator.h"
#include "engine/ui/Label.h"
#include "ui/WorldFollower.h"

class CoinsLabel : public Engine::Component {
public:
    /// The label; the object's own when not authored.
    Engine::Ref<Engine::Label> label;
    /// Keeps the label over its target; enabled on show.
    Engine::Ref<WorldFollower> lookOn;
    Engine::Ref<Engine::Animator> animator;
    /// Seconds at full opacity, then seconds of fading (game time).
    float holdDuration = 0.7f;
    float fadeDuration = 0.3f;

    static CoinsLabel* Instance() { return instance_.Get(); }
    void ShowCoins(int count);
    float Opacity() const;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    static Engine::Ref<CoinsLabel> instance_;
    float shownAt_ = -1.0f;
};
