/*
 * Shrinks a target by one of two paths, a coroutine that samples a curve or a scale tween, and
 * both end in Remove. Restart is the way into either: it stops what is running before it starts
 * the one useCurve selects.
 */
#include "behaviours/DoDestroyByScalingOnAttach.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/time/CoroutineScheduler.h"
#include "engine/reflection/MethodRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/time/Time.h"
#include "engine/scene/World.h"
#include "kit/FindInterface.h"
#include "services/IPool.h"

ENGINE_REGISTER_COMPONENT(DoDestroyByScalingOnAttach);
ENGINE_REGISTER_METHOD(DoDestroyByScalingOnAttach, Restart);

void DoDestroyByScalingOnAttach::OnEnable() { Restart(); }

bool DoDestroyByScalingOnAttach::IsShrinking() const {
    // The scheduler is asked as well, because a coroutine stopped from elsewhere leaves its handle
    // in shrink_.
    return (shrink_ && GetWorld().Coroutines().IsRunning(shrink_)) || tween_.IsPlaying();
}

void DoDestroyByScalingOnAttach::Restart() {
    if (shrink_) StopCoroutine(shrink_);
    shrink_ = {};
    tween_.Kill(false);
    if (!target) target = gameObject();
    // Checked after the stops above, so a restart on an inactive object only cancels the running
    // shrink.
    if (!gameObject()->ActiveInHierarchy()) return;
    if (useCurve) {
        shrink_ = StartCoroutine(ShrinkByCurve());
        return;
    }
    Engine::GameObject* shrinking = target.Get();
    if (!shrinking) return;
    tween_ = Engine::Tween::Scale(shrinking->transform(), 0.0f, duration);
    tween_.SetTarget(*shrinking).OnComplete([this] { Remove(); });
}

Engine::Coroutine DoDestroyByScalingOnAttach::ShrinkByCurve() {
    const float start = Engine::Time::GameTime();
    const Engine::Vector3 scale = transform().LocalScale();
    while (true) {
        // c runs from 0 to 1 and the curve is read backwards: with duration 0.5, 0.25 s in gives c
        // = 0.5 and samples the curve at 0.5, and the end samples it at 0. A duration of 0 or less
        // gives c = 1 at once, which avoids the division and finishes without a wait.
        const float c = duration > 0.0f ? (Engine::Time::GameTime() - start) / duration : 1.0f;
        if (Engine::GameObject* shrinking = target.Get()) shrinking->transform().SetLocalScale(scale * curve.Evaluate(1.0f - c));
        if (c >= 1.0f) break;
        co_await Engine::WaitForSeconds(0.1f);
    }
    // Cleared before Remove, so a Restart reached from the removal does not try to stop this
    // coroutine.
    shrink_ = {};
    Remove();
}

IPool* DoDestroyByScalingOnAttach::ResolvePool() const {
    if (poolOverride) return poolOverride;
    const Engine::GameObject* holder = pool.Get();
    return holder ? QUILLMARK::FindInterface<IPool>(*holder) : nullptr;
}

void DoDestroyByScalingOnAttach::Remove() {
    Engine::GameObject* removed = target.Get();
    if (!removed) return;
    if (IPool* p = ResolvePool()) p->Put(removed, true);
    else GetWorld().Destroy(removed);
}

void DoDestroyByScalingOnAttach::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("duration", duration);
    v("useCurve", useCurve);
    v("curve", curve);
    v("target", target);
    v("pool", pool);
}
