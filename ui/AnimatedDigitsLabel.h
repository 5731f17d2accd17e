#pragma once
// A number that counts to its new value over a duration (game time), written through `format`
// ("{0:000}" shows 7 as 007) and followed by iconTag. A hidden label jumps at once. Its update
// event carries [int value, bool animate]. Main thread only.

#include <string>

#include "engine/scene/Component.h"
#include "engine/time/Coroutine.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Label.h"
#include "events/GameEvent.h"

class AnimatedDigitsLabel : public Engine::Component {
public:
    /// Bus event that sets the value; empty = none.
    std::string updateEventName;
    /// The label written; the object's own when not authored.
    Engine::Ref<Engine::Label> label;
    /// Seconds of a count.
    float durationAnimation = 2.0f;
    /// Text appended to the number (a sprite tag).
    std::string iconTag;
    /// Number format; empty = plain decimal.
    std::string format = "{0:000}";

    int CurrentVal() const { return currentVal_; }
    /// Shows the value now.
    void SetCurrentVal(int value);
    /// Value the count ends at.
    int Value() const { return endValue_; }
    Engine::Label* Label() const { return label.Get(); }

    /// Counts to `val` over byDuration seconds (negative: durationAnimation); nothing when it
    /// is the current value; at once when hidden.
    void SetValue(int val, float byDuration);
    /// Shows `from`, then counts to toVal over durationAnimation.
    void SetValue(int from, int toVal);
    void SetValueImmediately(int val);
    /// Jumps to the end of a running count.
    void SetValueImmediately();
    /// The text a value shows.
    std::string Text(int value) const;

    void Awake() override;
    void OnDestroy() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    Engine::Coroutine Count(float duration);
    void OnUpdateEvent(Utilities::GameEvent& event);

    int currentVal_ = 0;
    int endValue_ = 0;
    Engine::CoroutineHandle count_;
    bool subscribed_ = false;
};
