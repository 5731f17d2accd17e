#pragma once
// Shrinks its target away when it is enabled (or on Restart) and then removes it: along `curve`
// (checked every 0.1 s) with useCurve, else by a scale tween to zero over `duration`. Removing
// puts the target back into `pool` (deactivated) when one is set, else destroys it.
//
// The pool is authored as a scene object that carries a pool (a pool field manager, for
// example): the first component on it that is a pool is used. Code may set poolOverride instead.

#include "engine/animation/AnimationCurve.h"
#include "engine/time/Coroutine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/animation/Tween.h"

class IPool;

class DoDestroyByScalingOnAttach : public Engine::Component {
public:
    float duration = 0.5f;
    bool useCurve = false;
    Engine::AnimationCurve curve;
    /// What shrinks; the component's own object when not authored.
    Engine::Ref<Engine::GameObject> target;
    /// Object carrying the pool the target goes back to; none = destroy.
    Engine::Ref<Engine::GameObject> pool;
    /// A pool set by code; used before `pool`. The caller keeps it alive.
    IPool* poolOverride = nullptr;

    /// Stops the running shrink and starts again.
    void Restart();
    bool IsShrinking() const;

    void OnEnable() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    Engine::Coroutine ShrinkByCurve();
    void Remove();
    IPool* ResolvePool() const;

    Engine::CoroutineHandle shrink_;
    Engine::Tween tween_;
};
