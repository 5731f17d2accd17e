#pragma once
// Tweens for game code: change a float, a position, a local position, a local scale or a colour
// from its current value to an end value over a duration, with a named ease, on the game clock.
//
//   Tween::Move(transform(), target, 0.5f).SetEase(Ease::InOutSine).OnComplete([this] { Arrive(); });
//   speedTween = Tween::To(*this, [this] { return SpeedMove(); }, [this](float v) { SetSpeedMove(v); },
//                          targetSpeed, 0.5f).SetEase(Ease::Linear);
//   if (speedTween.IsPlaying()) speedTween.Kill();
//
// Timing: a tween reads its start value when it is started and advances in every later frame's
// tween phase (after Update and the timed sequences) by the scaled frame time, so time scale 0
// freezes it. When its time is up it takes the end value exactly and then runs its completion
// callback, once. The default ease is OutQuad (TweenSystem::SetDefaultEase changes it).
//
// Targets: a transform or colour tween belongs to the object it changes, and a getter/setter tween
// to the object given to it (or set with SetTarget). When that object is destroyed, the tween ends
// silently: no more writes, no callback. A getter/setter tween without a target must not outlive
// what its functions touch.
//
// The static functions use the world of the target object, or World::Current() for a tween
// without one, and add the world's TweenSystem on first use. Without a world they log an error
// and return an empty handle. Main thread only.

#include <functional>
#include <memory>

#include "engine/animation/AnimationCurve.h"
#include "engine/animation/Easing.h"
#include "engine/math/Math.h"
#include "engine/animation/TweenSystem.h"

namespace Engine {

class Object;
class Transform;

/// Handle of a started tween. Cheap to copy; an empty or ended handle reads as not playing and
/// ignores every call. The settings return the handle, so they chain after a start.
class Tween {
public:
    /// An empty handle (plays nothing).
    Tween() = default;

    // --- Starting --------------------------------------------------------------------------------

    /// A float read through `getter` (once, at the start) and written through `setter`.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                    float duration);
    /// The same, ending silently when `target` is destroyed.
    static Tween To(Object& target, std::function<float()> getter, std::function<void(float)> setter,
                    float endValue, float duration);
    /// A float member of `target` (or of something `target` owns).
    static Tween To(Object& target, float& field, float endValue, float duration);

    /// World position of the transform's object.
    static Tween Move(Transform& transform, const Vector3& endValue, float duration);
    /// One world axis of the position; the other two stay free to change.
    static Tween MoveX(Transform& transform, float endValue, float duration);
    static Tween MoveY(Transform& transform, float endValue, float duration);
    static Tween MoveZ(Transform& transform, float endValue, float duration);
    /// Position relative to the parent.
    static Tween LocalMove(Transform& transform, const Vector3& endValue, float duration);
    /// Local scale, per axis or uniform.
    static Tween Scale(Transform& transform, const Vector3& endValue, float duration);
    static Tween Scale(Transform& transform, float endValue, float duration);

    /// A colour member of `target` (a renderer's material colour, a light's colour, ...).
    static Tween ColorTo(Object& target, Color& field, const Color& endValue, float duration);
    /// A colour read through `getter` and written through `setter`, belonging to `target`.
    static Tween ColorTo(Object& target, std::function<Color()> getter, std::function<void(const Color&)> setter,
                         const Color& endValue, float duration);
    /// Only the alpha of a colour member; red, green and blue stay free to change.
    static Tween Fade(Object& target, Color& field, float endAlpha, float duration);

    /// Kills every tween belonging to `target`; returns how many. With `complete` each takes its
    /// end value and runs its callback.
    static int KillTweensOf(const Object& target, bool complete = false);

    // --- Settings (any time while playing) -------------------------------------------------------

    const Tween& SetEase(Ease ease) const;
    /// Eases by a curve instead: it maps the elapsed fraction (0..1) to the fraction of the way.
    const Tween& SetEase(const AnimationCurve& curve) const;
    /// Waits `seconds` (game time) before it starts moving; counts into Elapsed().
    const Tween& SetDelay(float seconds) const;
    /// Runs on unscaled time (keeps moving at time scale 0), for menus over a frozen game.
    const Tween& SetIgnoreTimeScale(bool ignore = true) const;
    /// Makes the tween belong to `target`: it ends silently when `target` is destroyed.
    const Tween& SetTarget(Object& target) const;
    /// Called once when the tween completes (not when it is killed without completing, nor when
    /// its target goes away). Replaces an earlier callback.
    const Tween& OnComplete(Callback callback) const;

    // --- State -----------------------------------------------------------------------------------

    /// Started and neither completed nor killed (a delayed or frozen tween is playing).
    bool IsPlaying() const;
    /// Ends the tween now. With `complete` the end value is set and the callback runs, as if its
    /// time were up. An ended handle ignores it.
    void Kill(bool complete = false) const;
    /// Seconds advanced so far (delay included) and the duration; 0 for an ended handle.
    float Elapsed() const;
    float Duration() const;

private:
    Tween(std::weak_ptr<TweenSystem*> system, TweenId id) : system_(std::move(system)), id_(id) {}

    TweenSystem::Record* Find() const;
    static Tween Begin(World* world, TweenSystem::Kind kind, Object* target, TweenSystem::Record*& record);
    static Tween BeginFloat(World* world, Object* target, std::function<float()> getter,
                            std::function<void(float)> setter, float endValue, float duration);
    static Tween BeginTransform(Transform& transform, TweenSystem::Kind kind, const Vector3& current,
                                const Vector3& endValue, uint8_t mask, float duration);

    std::weak_ptr<TweenSystem*> system_;
    TweenId id_;
};

}  // namespace Engine
