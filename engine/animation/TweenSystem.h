#pragma once
// The engine system that runs the tweens of one world. Tweens advance in the after-update phase
// of the frame (after Update and the timed sequences, before LateUpdate) by the frame's scaled
// time, so a time scale of 0 freezes them. Game code starts and controls tweens through Tween
// (Tween.h); this class holds their records.
//
// Records live in a pool and are reused: a running tween costs no allocation per frame, and
// starting one allocates only when the pool grows or its callbacks need heap storage.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/animation/AnimationCurve.h"
#include "engine/animation/Easing.h"
#include "engine/scene/Callback.h"
#include "engine/scene/EngineSystem.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"

namespace Engine {

class Transform;
class World;

/// A tween record's slot and the generation it had when handed out; a stale id finds nothing.
struct TweenId {
    uint32_t slot = 0;
    uint32_t generation = 0;
};

class TweenSystem final : public EngineSystem {
public:
    /// What a tween writes.
    enum class Kind : uint8_t { Float, Color, Position, LocalPosition, LocalScale };

    /// One tween. Engine use (Tween and this system); game code holds a Tween handle instead.
    struct Record {
        uint32_t generation = 1;
        bool playing = false;
        Kind kind = Kind::Float;
        /// Components written: bits 0..2 = x, y, z of a vector, bits 0..3 = r, g, b, a of a colour.
        /// Components outside the mask keep whatever they are each frame.
        uint8_t mask = 0xF;
        Ease ease = Ease::OutQuad;
        bool useCurve = false;
        bool ignoreTimeScale = false;
        /// The tween belongs to `target` and dies silently with it.
        bool hasTarget = false;
        float duration = 0.0f;
        float delay = 0.0f;
        /// Seconds advanced so far, delay included.
        double elapsed = 0.0;
        /// Frame in which it was started; it advances from the next frame's after-update phase on.
        int64_t startFrame = 0;
        Ref<Object> target;
        /// Transform of the target object for the position and scale kinds.
        Transform* transform = nullptr;
        /// Start and end values: a float in x, a vector in x, y, z, a colour in x, y, z, w.
        Vector4 from{0.0f};
        Vector4 to{0.0f};
        std::function<float()> getFloat;
        std::function<void(float)> setFloat;
        std::function<Color()> getColor;
        std::function<void(const Color&)> setColor;
        Callback onComplete;  // kept in place: a callback holding weak handles allocates nothing
        AnimationCurve curve;
    };

    TweenSystem();
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    /// The world's tween system; adds one on first use.
    static TweenSystem& Of(World& world);

    /// A new playing record, started in the world's current frame, with the default ease. The
    /// caller fills what it tweens; the reference stays valid until the tween ends.
    Record& Start(const World& world, Kind kind, TweenId& id);
    /// The playing record of `id`, or nullptr when it has ended or was killed.
    Record* Find(TweenId id);
    const Record* Find(TweenId id) const;

    /// Ends a tween. With `complete` the end value is set and the completion callback runs (unless
    /// the target is gone: then it ends silently). A stale id is ignored.
    void Kill(TweenId id, bool complete);
    /// Kills every tween belonging to `target` (SetTarget or a transform/colour tween of it);
    /// returns how many.
    int KillTweensOf(const Object& target, bool complete);
    /// Kills every tween; returns how many.
    int KillAll(bool complete);
    /// Tweens started and not yet ended.
    int PlayingCount() const { return playing_; }

    /// Ease given to tweens that don't choose one (authored tween settings may change it).
    Ease DefaultEase() const { return defaultEase_; }
    void SetDefaultEase(Ease ease) { defaultEase_ = ease; }

    /// Handles hold this weakly, so a handle that outlives its world reads as not playing.
    std::weak_ptr<TweenSystem*> Lifetime() const { return lifetime_; }

    void OnAfterUpdate(World& world) override;
    void OnShutdown(World& world) override;

private:
    struct Entry {
        uint32_t slot;
        uint32_t generation;
    };

    void Apply(Record& record, float fraction);
    void Complete(uint32_t slot);
    void Release(uint32_t slot);

    std::vector<std::unique_ptr<Record>> records_;  // stable addresses: callbacks may start tweens
    std::vector<uint32_t> freeSlots_;
    std::vector<Entry> active_;  // in start order
    int playing_ = 0;
    Ease defaultEase_ = Ease::OutQuad;
    std::shared_ptr<TweenSystem*> lifetime_;
};

}  // namespace Engine
