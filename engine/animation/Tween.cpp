/*
 * Starts tweens and steers them through a handle made of a weak system pointer and an id. A start
 * call goes through Begin, which takes a fresh record from the world's TweenSystem, then fills in
 * the start value, end value, duration and, for floats and colours, the functions to call. From
 * then on the system does the writing, frame by frame. Later calls on the handle look the record
 * up again by id, so they do nothing once the tween has ended or its system is gone.
 */
#include "engine/animation/Tween.h"

#include <algorithm>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/World.h"

namespace Engine {
namespace {

// The world a target lives in; the current world when there is no target or it can't tell.
World* WorldOf(Object* target) {
    if (auto* object = dynamic_cast<GameObject*>(target)) return &object->GetWorld();
    // The gameObject() check must come before GetWorld(): a component not attached to an object
    // falls through to the current world.
    if (auto* component = dynamic_cast<Component*>(target); component && component->gameObject()) {
        return &component->GetWorld();
    }
    return World::Current();
}

// Channel order r, g, b, a becomes x, y, z, w, matching mask bits 0 to 3 in TweenSystem::Apply.
Vector4 ToVector(const Color& c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

// Hands back the handle and, through `record`, the record for the caller to fill. `record` stays
// null when there is no world, so callers test it before writing. The target is stored here,
// before the caller sets any values.
Tween Tween::Begin(World* world, TweenSystem::Kind kind, Object* target, TweenSystem::Record*& record) {
    record = nullptr;
    if (!world) {
        Log::Error("Tween: no world is running, so the tween can't start; create a World (or start the "
                   "tween from a component) first");
        return {};
    }
    TweenSystem& system = TweenSystem::Of(*world);
    TweenId id;
    record = &system.Start(*world, kind, id);
    if (target) {
        record->hasTarget = true;
        record->target = target;
    }
    return Tween(system.Lifetime(), id);
}

Tween Tween::BeginTransform(Transform& transform, TweenSystem::Kind kind, const Vector3& current,
                            const Vector3& endValue, uint8_t mask, float duration) {
    TweenSystem::Record* record = nullptr;
    GameObject* owner = transform.gameObject();
    Tween tween = Begin(owner ? &owner->GetWorld() : World::Current(), kind, owner, record);
    if (!record) return tween;
    // Begin has stored the owner as the target, and the system checks the target before it writes
    // through this raw pointer.
    record->transform = &transform;
    record->mask = mask;
    record->from = Vector4(current, 0.0f);
    record->to = Vector4(endValue, 0.0f);
    // A negative duration becomes 0, and such a tween completes in the first later frame that
    // advances it.
    record->duration = std::max(duration, 0.0f);
    return tween;
}

// --- Starting ------------------------------------------------------------------------------------

Tween Tween::BeginFloat(World* world, Object* target, std::function<float()> getter,
                        std::function<void(float)> setter, float endValue, float duration) {
    TweenSystem::Record* record = nullptr;
    Tween tween = Begin(world, TweenSystem::Kind::Float, target, record);
    if (!record) return tween;
    // The getter has to be read here, before it is moved into the record below. Without a getter
    // the tween starts from 0.
    record->from.x = getter ? getter() : 0.0f;
    record->to.x = endValue;
    record->duration = std::max(duration, 0.0f);
    record->getFloat = std::move(getter);
    record->setFloat = std::move(setter);
    return tween;
}

Tween Tween::To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration) {
    return BeginFloat(World::Current(), nullptr, std::move(getter), std::move(setter), endValue, duration);
}

Tween Tween::To(Object& target, std::function<float()> getter, std::function<void(float)> setter, float endValue,
                float duration) {
    return BeginFloat(WorldOf(&target), &target, std::move(getter), std::move(setter), endValue, duration);
}

Tween Tween::To(Object& target, float& field, float endValue, float duration) {
    // Both lambdas keep the bare address, so the field must live at least as long as `target`,
    // whose destruction ends the tween.
    float* address = &field;
    return To(target, [address] { return *address; }, [address](float value) { *address = value; }, endValue,
              duration);
}

Tween Tween::Move(Transform& transform, const Vector3& endValue, float duration) {
    return BeginTransform(transform, TweenSystem::Kind::Position, transform.Position(), endValue, 0x7, duration);
}

Tween Tween::MoveX(Transform& transform, float endValue, float duration) {
    const Vector3 current = transform.Position();
    // Mask 0x1 lets only x be written; y and z just fill the vector. From (1, 2, 3) to x = 5, a
    // fraction of 0.5 writes x = 3 and leaves y and z as they are that frame, so MoveX and MoveY
    // can run side by side.
    return BeginTransform(transform, TweenSystem::Kind::Position, current, {endValue, current.y, current.z}, 0x1,
                          duration);
}

Tween Tween::MoveY(Transform& transform, float endValue, float duration) {
    const Vector3 current = transform.Position();
    return BeginTransform(transform, TweenSystem::Kind::Position, current, {current.x, endValue, current.z}, 0x2,
                          duration);
}

Tween Tween::MoveZ(Transform& transform, float endValue, float duration) {
    const Vector3 current = transform.Position();
    return BeginTransform(transform, TweenSystem::Kind::Position, current, {current.x, current.y, endValue}, 0x4,
                          duration);
}

Tween Tween::LocalMove(Transform& transform, const Vector3& endValue, float duration) {
    return BeginTransform(transform, TweenSystem::Kind::LocalPosition, transform.LocalPosition(), endValue, 0x7,
                          duration);
}

Tween Tween::Scale(Transform& transform, const Vector3& endValue, float duration) {
    return BeginTransform(transform, TweenSystem::Kind::LocalScale, transform.LocalScale(), endValue, 0x7, duration);
}

Tween Tween::Scale(Transform& transform, float endValue, float duration) {
    return Scale(transform, Vector3(endValue), duration);
}

Tween Tween::ColorTo(Object& target, std::function<Color()> getter, std::function<void(const Color&)> setter,
                     const Color& endValue, float duration) {
    TweenSystem::Record* record = nullptr;
    Tween tween = Begin(WorldOf(&target), TweenSystem::Kind::Color, &target, record);
    if (!record) return tween;
    // The mask stays at the 0xF set by Start, so all four channels are written. Without a getter
    // the start colour is a default Color.
    record->from = ToVector(getter ? getter() : Color());
    record->to = ToVector(endValue);
    record->duration = std::max(duration, 0.0f);
    record->getColor = std::move(getter);
    record->setColor = std::move(setter);
    return tween;
}

Tween Tween::ColorTo(Object& target, Color& field, const Color& endValue, float duration) {
    Color* address = &field;
    return ColorTo(target, [address] { return *address; }, [address](const Color& value) { *address = value; },
                   endValue, duration);
}

Tween Tween::Fade(Object& target, Color& field, float endAlpha, float duration) {
    Color end = field;
    end.a = endAlpha;
    Tween tween = ColorTo(target, field, end, duration);
    // Set after ColorTo because Start resets the mask to 0xF. With only bit 3 set, Apply fetches
    // the current colour through the stored getter each frame and replaces just its alpha.
    if (TweenSystem::Record* record = tween.Find()) record->mask = 0x8;
    return tween;
}

int Tween::KillTweensOf(const Object& target, bool complete) {
    World* world = WorldOf(const_cast<Object*>(&target));
    // Uses GetSystem rather than TweenSystem::Of, so a world that has no tweens doesn't gain a
    // system just to kill nothing.
    TweenSystem* system = world ? world->GetSystem<TweenSystem>() : nullptr;
    return system ? system->KillTweensOf(target, complete) : 0;
}

// --- Handle --------------------------------------------------------------------------------------

TweenSystem::Record* Tween::Find() const {
    // The lock fails for an empty handle and after the system is destroyed. The record is looked
    // up on each call because its slot is reused after the tween ends.
    const std::shared_ptr<TweenSystem*> system = system_.lock();
    return system ? (*system)->Find(id_) : nullptr;
}

const Tween& Tween::SetEase(Ease ease) const {
    if (TweenSystem::Record* record = Find()) {
        record->ease = ease;
        record->useCurve = false;
    }
    return *this;
}

const Tween& Tween::SetEase(const AnimationCurve& curve) const {
    if (TweenSystem::Record* record = Find()) {
        record->curve = curve;
        record->useCurve = true;
    }
    return *this;
}

const Tween& Tween::SetDelay(float seconds) const {
    // The delay is subtracted from the total elapsed time, so changing it mid-run shifts the
    // tween: at 0.4 s elapsed, a delay of 0.3 leaves 0.1 s of progress. A delay beyond the elapsed
    // time pauses the writes until it is reached.
    if (TweenSystem::Record* record = Find()) record->delay = std::max(seconds, 0.0f);
    return *this;
}

const Tween& Tween::SetIgnoreTimeScale(bool ignore) const {
    if (TweenSystem::Record* record = Find()) record->ignoreTimeScale = ignore;
    return *this;
}

const Tween& Tween::SetTarget(Object& target) const {
    if (TweenSystem::Record* record = Find()) {
        // This flag tells a tween that never had a target from one whose target was destroyed; the
        // reference alone reads as empty in both cases.
        record->hasTarget = true;
        record->target = &target;
    }
    return *this;
}

const Tween& Tween::OnComplete(Callback callback) const {
    // On an ended tween the callback is dropped without being run.
    if (TweenSystem::Record* record = Find()) record->onComplete = std::move(callback);
    return *this;
}

// Already false inside the tween's own completion callback, because the record is released before
// the callback runs.
bool Tween::IsPlaying() const { return Find() != nullptr; }

void Tween::Kill(bool complete) const {
    const std::shared_ptr<TweenSystem*> system = system_.lock();
    if (system) (*system)->Kill(id_, complete);
}

float Tween::Elapsed() const {
    const TweenSystem::Record* record = Find();
    return record ? static_cast<float>(record->elapsed) : 0.0f;
}

// Leaves the delay out, so a tween is due when Elapsed() reaches the delay plus this value.
float Tween::Duration() const {
    const TweenSystem::Record* record = Find();
    return record ? record->duration : 0.0f;
}

}  // namespace Engine
