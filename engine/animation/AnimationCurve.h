#pragma once
// A curve authored as keys (time, value, in and out tangents) and evaluated by cubic Hermite
// interpolation between neighbouring keys: lane changes, flights, pulses and other authored
// motion read a value per time from it.
//
// Before the first key and after the last one the curve holds the end key's value (Clamp), or
// repeats (Loop, PingPong) when a wrap mode says so. A curve without keys is 0 everywhere.
//
// Authored form (a field `v("turnCurve", turnCurve)` of a component):
//   {"keys": [[0, 0, 0, 0], [1, 1, 0, 0]], "postWrapMode": "Loop"}
// Each key is [time, value, inTangent, outTangent] or {"time": .., "value": .., "inTangent": ..,
// "outTangent": ..}. A key written as [time, value] (or an object without tangents) gets tangents
// that make a smooth curve through its neighbours; an end key takes the slope of its one segment,
// so two such keys give a straight line. A step tangent is written "Infinity" (or "-Infinity").
// A bare list of keys stands for {"keys": [...]}.

#include <array>
#include <limits>
#include <utility>
#include <vector>

#include "engine/reflection/Reflection.h"

namespace Engine {

/// One key of a curve. Tangents are slopes in value units per time unit: `inTangent` is the slope
/// arriving at the key, `outTangent` the slope leaving it. An infinite tangent holds the value of
/// the earlier key until the next one (a step).
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    constexpr Keyframe() = default;
    constexpr Keyframe(float keyTime, float keyValue, float in = 0.0f, float out = 0.0f)
        : time(keyTime), value(keyValue), inTangent(in), outTangent(out) {}
    friend constexpr bool operator==(const Keyframe&, const Keyframe&) = default;
};

/// What a curve does outside the time span of its keys.
enum class CurveWrapMode {
    /// Holds the value of the first (before) or last (after) key.
    Clamp,
    /// Repeats the keys' span.
    Loop,
    /// Repeats the span forwards, then backwards.
    PingPong,
};

template <>
struct EnumNames<CurveWrapMode> {
    static constexpr std::array<std::pair<CurveWrapMode, const char*>, 3> values{
        {{CurveWrapMode::Clamp, "Clamp"}, {CurveWrapMode::Loop, "Loop"}, {CurveWrapMode::PingPong, "PingPong"}}};
};

class AnimationCurve {
public:
    /// Slope of a step key.
    static constexpr float STEP_TANGENT = std::numeric_limits<float>::infinity();

    /// A curve without keys (0 everywhere).
    AnimationCurve() = default;
    /// A curve through the keys, which are sorted by time.
    explicit AnimationCurve(std::vector<Keyframe> keys);
    AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}

    /// Straight line from (timeStart, valueStart) to (timeEnd, valueEnd), clamped outside.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    /// S-shaped curve between the two points: flat at both ends (zero tangents).
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    /// The same value over the span.
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    /// Value at `time`. O(log n) in the number of keys; allocates nothing.
    float Evaluate(float time) const;

    const std::vector<Keyframe>& Keys() const { return keys_; }
    int Length() const { return static_cast<int>(keys_.size()); }
    bool Empty() const { return keys_.empty(); }
    const Keyframe& operator[](int index) const { return keys_[static_cast<size_t>(index)]; }

    /// Inserts a key in time order; returns its index, or -1 when a key with the same time exists.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    /// Replaces the key at `index` (kept in time order); returns its new index, or -1 when the
    /// index is out of range or another key already sits at the new time.
    int MoveKey(int index, const Keyframe& key);
    /// Removes the key at `index`; an index out of range is ignored.
    void RemoveKey(int index);
    /// Replaces every key (sorted by time).
    void SetKeys(std::vector<Keyframe> keys);

    /// Gives key `index` the tangents of a smooth curve through its neighbours (the slope from the
    /// previous to the next key; an end key takes its one segment's slope). Out of range: ignored.
    void SmoothTangents(int index);

    CurveWrapMode preWrapMode = CurveWrapMode::Clamp;
    CurveWrapMode postWrapMode = CurveWrapMode::Clamp;

    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

private:
    float WrapTime(float time) const;

    std::vector<Keyframe> keys_;
};

/// JSON form of a curve, as described at the top of this file.
template <>
struct FieldCodec<AnimationCurve> {
    static void Read(const Json& j, AnimationCurve& value, ReadContext& context);
    static Json Write(const AnimationCurve& value, WriteContext& context);
    static void Remap(AnimationCurve&, const RemapTable&) {}
};

}  // namespace Engine
