#pragma once
// A small animation controller: named states, each driving one procedural motion of the
// object (a scale pop, a bounce, a shake) for a duration, and transitions between them fired by
// triggers or by integer parameters. Motions are offsets from the pose the object had when the
// controller started, so they never drift.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/math/Math.h"
#include "engine/reflection/Reflection.h"

namespace Engine {

enum class AnimatorMotion { None, ScalePop, Bounce, Shake };

template <>
struct EnumNames<AnimatorMotion> {
    static constexpr std::array<std::pair<AnimatorMotion, const char*>, 4> values{{{AnimatorMotion::None, "None"},
                                                                                  {AnimatorMotion::ScalePop, "ScalePop"},
                                                                                  {AnimatorMotion::Bounce, "Bounce"},
                                                                                  {AnimatorMotion::Shake, "Shake"}}};
};

struct AnimatorState {
    std::string name;
    AnimatorMotion motion = AnimatorMotion::None;
    /// Seconds of one run of the motion.
    float duration = 0.3f;
    /// Scale pop: extra scale at the peak (0.2 = 120 %); bounce: height in metres (or canvas
    /// units); shake: sideways reach.
    float amplitude = 0.2f;
    bool loop = false;
    /// State entered when a non-looping run ends; empty = stay (at rest) in this one.
    std::string next;

    void Reflect(FieldVisitor& v);
};

struct AnimatorTransition {
    /// State the transition leaves; empty = any state.
    std::string from;
    std::string to;
    /// Fires when this trigger is set (the trigger is used up) ...
    std::string trigger;
    /// ... or, without a trigger, while the integer parameter equals `equals`.
    std::string parameter;
    int equals = 0;

    void Reflect(FieldVisitor& v);
};

class Animator : public Component {
public:
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    /// State entered at start; empty = the first state.
    std::string defaultState;

    void Reflect(FieldVisitor& v) override;
    void OnValidate() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    void SetInteger(std::string_view name, int value);
    /// Value of an integer parameter; 0 when it was never set.
    int GetInteger(std::string_view name) const;
    /// Sets a trigger; it stays set until a transition uses it or ResetTrigger.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    /// Enters a state now, from its beginning; false (after an error line) for an unknown name.
    bool Play(std::string_view state);

    /// Name of the current state ("" before the start).
    std::string_view CurrentState() const;
    /// Seconds spent in the current state.
    float StateTime() const { return stateTime_; }

private:
    int FindState(std::string_view name) const;
    void Enter(int index);
    void ApplyMotion();
    void RestorePose();

    struct Parameter {
        std::string name;
        int value = 0;
    };
    std::vector<Parameter> parameters_;
    std::vector<std::string> triggers_;
    int current_ = -1;
    float stateTime_ = 0.0f;
    bool haveBase_ = false;
    Vector3 basePosition_{0.0f};
    Vector3 baseScale_{1.0f};
    Quaternion baseRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace Engine
