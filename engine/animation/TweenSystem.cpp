/*
 * Runs a world's tweens from a pool of reusable records. Start takes a free slot and appends an
 * entry to the active list; OnAfterUpdate walks that list, advances each record and passes the
 * eased fraction to Apply, or calls Complete when the time is up. Release ends a tween by raising
 * its slot's generation, which makes old ids and entries stale at once. Stale entries stay in the
 * list until the sweep at the end of OnAfterUpdate, so the list never shrinks while a callback may
 * be running inside one of the loops.
 */
#include "engine/animation/TweenSystem.h"

#include <algorithm>

#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace Engine {
namespace {

// Exactly `to` at the end, so a finished tween lands on its end value.
float Mix(float from, float to, float fraction) { return fraction == 1.0f ? to : from + (to - from) * fraction; }

}  // namespace

// lifetime_ points back at this object, and handles hold it weakly, so it expires together with
// the system.
TweenSystem::TweenSystem() : lifetime_(std::make_shared<TweenSystem*>(this)) {
    // Records for the tweens of a busy scene are made with the system, so the first tweens of a
    // level's busiest moment allocate nothing. Free slots are taken from the back: lowest first.
    constexpr uint32_t kRecords = 128;
    records_.reserve(kRecords);
    freeSlots_.reserve(kRecords);
    // Larger than the pool because an ended tween's entry stays until the sweep while its slot may
    // already be in use again.
    active_.reserve(2 * kRecords);
    for (uint32_t slot = 0; slot < kRecords; ++slot) records_.push_back(std::make_unique<Record>());
    for (uint32_t slot = kRecords; slot-- > 0;) freeSlots_.push_back(slot);
}

TweenSystem::~TweenSystem() = default;

TweenSystem& TweenSystem::Of(World& world) {
    if (TweenSystem* system = world.GetSystem<TweenSystem>()) return *system;
    return *world.AddSystem(std::make_unique<TweenSystem>());
}

TweenSystem::Record& TweenSystem::Start(const World& world, Kind kind, TweenId& id) {
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(records_.size());
        records_.push_back(std::make_unique<Record>());
        // Room for every slot to be freed without the free list growing inside a frame.
        freeSlots_.reserve(records_.size());
    }
    Record& record = *records_[slot];
    record.playing = true;
    record.kind = kind;
    // A reused record still carries the previous tween's settings, so they are reset here. Release
    // has already cleared the functions and the target. The old curve remains but is not read
    // while useCurve is false.
    record.mask = 0xF;
    record.ease = defaultEase_;
    record.useCurve = false;
    record.ignoreTimeScale = false;
    record.hasTarget = false;
    record.duration = 0.0f;
    record.delay = 0.0f;
    record.elapsed = 0.0;
    record.startFrame = world.Time().frameCount;
    record.from = record.to = Vector4(0.0f);
    active_.push_back({slot, record.generation});
    ++playing_;
    id = {slot, record.generation};
    return record;
}

TweenSystem::Record* TweenSystem::Find(TweenId id) {
    // A default id is slot 0, generation 0. The slot exists, but generations start at 1 and skip
    // 0, so it matches nothing.
    if (id.slot >= records_.size()) return nullptr;
    Record* record = records_[id.slot].get();
    return record->playing && record->generation == id.generation ? record : nullptr;
}

const TweenSystem::Record* TweenSystem::Find(TweenId id) const {
    return const_cast<TweenSystem*>(this)->Find(id);
}

// Leaves active_ alone, since callers may be looping over it. An entry {3, 1} goes stale when slot
// 3 moves to generation 2. Clearing the functions lets go of whatever they captured.
void TweenSystem::Release(uint32_t slot) {
    Record& record = *records_[slot];
    record.playing = false;
    if (++record.generation == 0) record.generation = 1;  // 0 never matches a handed-out id
    record.target.Reset();
    record.transform = nullptr;
    record.getFloat = nullptr;
    record.setFloat = nullptr;
    record.getColor = nullptr;
    record.setColor = nullptr;
    record.onComplete = nullptr;
    freeSlots_.push_back(slot);
    --playing_;
}

void TweenSystem::Apply(Record& record, float fraction) {
    const Vector4& a = record.from;
    const Vector4& b = record.to;
    const uint8_t mask = record.mask;
    switch (record.kind) {
        case Kind::Float:
            if (record.setFloat) record.setFloat(Mix(a.x, b.x, fraction));
            return;
        case Kind::Color: {
            if (!record.setColor) return;
            // With a partial mask the current colour is read first, so unmasked channels keep what
            // other code gave them. A fade from alpha 1 to 0 at fraction 0.25 writes alpha 0.75
            // over the current red, green and blue.
            Color c = mask == 0xF || !record.getColor ? Color() : record.getColor();
            if (mask & 1) c.r = Mix(a.x, b.x, fraction);
            if (mask & 2) c.g = Mix(a.y, b.y, fraction);
            if (mask & 4) c.b = Mix(a.z, b.z, fraction);
            if (mask & 8) c.a = Mix(a.w, b.w, fraction);
            record.setColor(c);
            return;
        }
        case Kind::Position:
        case Kind::LocalPosition:
        case Kind::LocalScale: {
            Transform* t = record.transform;
            if (!t) return;
            // Read afresh each frame so that axes outside the mask are written back unchanged.
            Vector3 v = record.kind == Kind::Position        ? t->Position()
                        : record.kind == Kind::LocalPosition ? t->LocalPosition()
                                                             : t->LocalScale();
            if (mask & 1) v.x = Mix(a.x, b.x, fraction);
            if (mask & 2) v.y = Mix(a.y, b.y, fraction);
            if (mask & 4) v.z = Mix(a.z, b.z, fraction);
            if (record.kind == Kind::Position) t->SetPosition(v);
            else if (record.kind == Kind::LocalPosition) t->SetLocalPosition(v);
            else t->SetLocalScale(v);
            return;
        }
    }
}

void TweenSystem::Complete(uint32_t slot) {
    Record& record = *records_[slot];
    if (record.hasTarget && !record.target) {
        Release(slot);
        return;
    }
    // Passes 1 directly, bypassing ease and curve, so a curve that doesn't end at 1 still lands on
    // the end value.
    Apply(record, 1.0f);
    // Released before the callback runs: the callback sees its tween as ended and may start new
    // ones in the freed slot.
    Callback callback = std::move(record.onComplete);
    Release(slot);
    if (callback) callback();
}

void TweenSystem::Kill(TweenId id, bool complete) {
    // Without this check a stale id would end whichever tween now uses the slot.
    if (!Find(id)) return;
    if (complete) Complete(id.slot);
    else Release(id.slot);
}

int TweenSystem::KillTweensOf(const Object& target, bool complete) {
    int killed = 0;
    // By index: a completion callback may start more tweens (those are not killed).
    const size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        // Copied, not referenced: a callback that starts a tween can make active_ reallocate.
        const Entry entry = active_[i];
        Record* record = Find({entry.slot, entry.generation});
        if (!record || !record->hasTarget || record->target.Get() != &target) continue;
        Kill({entry.slot, entry.generation}, complete);
        ++killed;
    }
    return killed;
}

// The count is taken up front, so tweens started by completion callbacks survive. A tween that a
// callback kills first is not counted here.
int TweenSystem::KillAll(bool complete) {
    int killed = 0;
    const size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        const Entry entry = active_[i];
        if (!Find({entry.slot, entry.generation})) continue;
        Kill({entry.slot, entry.generation}, complete);
        ++killed;
    }
    return killed;
}

void TweenSystem::OnAfterUpdate(World& world) {
    const TimeState& time = world.Time();
    // By index: completion callbacks may start tweens (appended, first advanced next frame) and
    // kill others (their entries go stale and are skipped).
    for (size_t i = 0; i < active_.size(); ++i) {
        const Entry entry = active_[i];
        Record& record = *records_[entry.slot];
        if (!record.playing || record.generation != entry.generation) continue;
        // Covers tweens started earlier this frame as well as those started by callbacks in this
        // loop.
        if (record.startFrame == time.frameCount) continue;
        if (record.hasTarget && !record.target) {
            Release(entry.slot);
            continue;
        }
        const float delta = record.ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime;
        // At time scale 0 nothing is written and even a zero-length tween waits, unless it ignores
        // the time scale.
        if (!(delta > 0.0f)) continue;
        record.elapsed += delta;
        const double running = record.elapsed - record.delay;
        if (running < 0.0) continue;
        // With delay 0.5 and duration 2, 1.0 s elapsed gives running 0.5 and t = 0.25, and
        // completion comes at 2.5 s. A duration of 0 always ends here, so the division below never
        // divides by zero.
        if (running >= record.duration) {
            Complete(entry.slot);
            continue;
        }
        const float t = static_cast<float>(running / record.duration);
        Apply(record, record.useCurve ? record.curve.Evaluate(t) : Easing::Evaluate(record.ease, t));
    }
    // Done after the loop because erasing inside it would shift the indices. The remaining entries
    // keep their start order.
    std::erase_if(active_, [this](const Entry& entry) {
        const Record& record = *records_[entry.slot];
        return !record.playing || record.generation != entry.generation;
    });
}

// Ends the remaining tweens without writing end values or running completion callbacks.
void TweenSystem::OnShutdown(World&) { KillAll(false); }

}  // namespace Engine
