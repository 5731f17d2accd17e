#pragma once
// Moves its object every frame: the local position at its first update plus a shift whose listed
// axes follow their curves at the current game time (the curves' wrap modes make it repeat).

#include <vector>

#include "engine/animation/AnimationCurve.h"
#include "engine/scene/Component.h"
#include "engine/math/Math.h"
#include "engine/reflection/Reflection.h"

class DoMovablePeriodically : public Engine::Component {
public:
    /// One moving axis: 0 = x, 1 = y, 2 = z, and its shift in metres by game time.
    struct AxisAnimationCurve {
        int axis = 0;
        Engine::AnimationCurve curve;
        void Reflect(Engine::FieldVisitor& v) {
            v("axis", axis);
            v("curve", curve);
        }
    };

    /// The moving axes; empty disables the component at its first update.
    std::vector<AxisAnimationCurve> moveShift;

    void Start() override;
    void Update() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    Engine::Vector3 startPosition_{0.0f};
};
