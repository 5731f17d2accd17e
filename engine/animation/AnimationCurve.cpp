/*
 * Keeps keys sorted by time and turns a time into a value: the time is first wrapped into the span
 * of the keys, then the segment around it is found by binary search and interpolated. The editing
 * methods maintain the sort order that this search depends on. The second half converts curves to
 * and from JSON. Reading builds a separate curve and assigns it only when no error was reported,
 * and keys given without tangents are smoothed once the order of all keys is known.
 */
#include "engine/animation/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Engine {
namespace {

bool EarlierKey(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// Position in a repeated span of `length`: forwards, then backwards.
float PingPong(float t, float length) {
    // Folds a sawtooth of twice the length into a triangle. With length 2, t = 3 gives 2 - |3 - 2|
    // = 1, which is one unit back from the far end.
    const float doubled = Mathf::Repeat(t, length * 2.0f);
    return length - std::fabs(doubled - length);
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Equal times would divide by zero below. The single key left makes Evaluate return valueStart
    // at every time.
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    // With both inner tangents equal to the slope, the Hermite form reduces to a straight line:
    // (1, 2) to (3, 6) gives slope 2 and the value 4 at time 2. The outer tangents can stay 0
    // because Evaluate reads only the tangents that face the segment.
    return AnimationCurve({Keyframe(timeStart, valueStart, 0.0f, slope), Keyframe(timeEnd, valueEnd, slope, 0.0f)});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
    return AnimationCurve({Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, value)});
    return AnimationCurve({Keyframe(timeStart, value), Keyframe(timeEnd, value)});
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    keys_ = std::move(keys);
    // Keys with equal times are kept, in the order they were given. Evaluate then uses the last of
    // them from that time on, while ReadKeys rejects such a list.
    std::stable_sort(keys_.begin(), keys_.end(), EarlierKey);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    // This finds the first key that is not earlier, so a duplicate time can only sit at this
    // position and one comparison is enough.
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key, EarlierKey);
    if (it != keys_.end() && it->time == key.time) return -1;
    it = keys_.insert(it, key);
    return static_cast<int>(it - keys_.begin());
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= Length()) return -1;
    // The clash is looked for before anything is erased, so a refused move leaves the curve as it
    // was. The key being moved is skipped, which lets it keep its own time and change only its
    // value or tangents.
    for (int i = 0; i < Length(); ++i) {
        if (i != index && keys_[static_cast<size_t>(i)].time == key.time) return -1;
    }
    keys_.erase(keys_.begin() + index);
    return AddKey(key);
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= Length()) return;
    keys_.erase(keys_.begin() + index);
}

void AnimationCurve::SmoothTangents(int index) {
    const int n = Length();
    if (index < 0 || index >= n) return;
    // Clamping the indices makes an end key its own neighbour, which yields the slope of its one
    // segment. For keys (0, 0), (1, 2), (3, 3) the middle key gets (3 - 0) / (3 - 0) = 1 and the
    // first gets 2. A lone key has a span of 0 and gets a flat tangent.
    const Keyframe& before = keys_[static_cast<size_t>(std::max(index - 1, 0))];
    const Keyframe& after = keys_[static_cast<size_t>(std::min(index + 1, n - 1))];
    const float span = after.time - before.time;
    const float slope = span > 0.0f ? (after.value - before.value) / span : 0.0f;
    Keyframe& key = keys_[static_cast<size_t>(index)];
    key.inTangent = key.outTangent = slope;
}

// Needs at least one key; Evaluate returns early for an empty curve. Both end times count as
// inside, so a looping curve still gives the last key's value exactly at the end of its first
// pass.
float AnimationCurve::WrapTime(float time) const {
    const float first = keys_.front().time;
    const float last = keys_.back().time;
    const float length = last - first;
    if (time >= first && time <= last) return time;
    const CurveWrapMode mode = time < first ? preWrapMode : postWrapMode;
    // A span of zero length has nothing to repeat, so it holds the end key whatever the mode is.
    if (mode == CurveWrapMode::Clamp || !(length > 0.0f)) return time < first ? first : last;
    // For keys from 1 to 3, time 3.5 lies 2.5 past the first key: Loop maps it to 1 + 0.5 = 1.5,
    // and PingPong below to 1 + 1.5 = 2.5.
    if (mode == CurveWrapMode::Loop) return first + Mathf::Repeat(time - first, length);
    return first + PingPong(time - first, length);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (keys_.size() == 1) return keys_.front().value;
    const float t = WrapTime(time);

    // First key later than t; the segment is the one before it.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), t,
                                 [](float value, const Keyframe& key) { return value < key.time; });
    // Reached at or after the last key's time, where no later key exists to close a segment.
    if (next == keys_.end()) return keys_.back().value;
    if (next == keys_.begin()) return keys_.front().value;
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;

    const float span = b.time - a.time;
    if (!(span > 0.0f)) return b.value;
    // A step on either side holds the earlier value. This must come before the polynomial, where
    // an infinite tangent times a zero weight would give NaN.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;

    // Cubic Hermite on s in 0..1; tangents are per time unit, so they scale with the span.
    const float s = (t - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // The h00 and h01 weights blend the two values and always add up to 1; h10 and h11 weigh the
    // tangents. Halfway along, s = 0.5 gives 0.5 and 0.5 for the values and 0.125 and -0.125 for
    // the tangents, so zero tangents yield the plain average.
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

// --- JSON form -----------------------------------------------------------------------------------

namespace {

// Reads one key; `smooth` is set when the key came without tangents. False (with an error line)
// when the entry is not a key.
bool ReadKey(const Json& j, Keyframe& key, bool& smooth, ReadContext& context) {
    auto number = [&](const Json& value, const char* what, float& out) {
        if (value.is_number()) {
            if (ReadJsonNumber(value, out) == JsonNumberRead::Ok) return true;
            context.Error(std::string("key ") + what + ": the number " + value.dump() + " is beyond the range of a float");
            return false;
        }
        // JSON has no infinity; step tangents are written as text.
        if (value.is_string() && (value == "Infinity" || value == "-Infinity")) {
            out = value == "Infinity" ? AnimationCurve::STEP_TANGENT : -AnimationCurve::STEP_TANGENT;
            return true;
        }
        context.Error(std::string("key ") + what + ": expected a number, got " + std::string(JsonTypeName(value)));
        return false;
    };
    smooth = false;
    if (j.is_array()) {
        if (j.size() != 2 && j.size() != 4) {
            context.Error("a key is [time, value] or [time, value, inTangent, outTangent], got " +
                          std::to_string(j.size()) + " numbers");
            return false;
        }
        if (!number(j[0], "time", key.time) || !number(j[1], "value", key.value)) return false;
        if (j.size() == 2) {
            smooth = true;
            return true;
        }
        return number(j[2], "inTangent", key.inTangent) && number(j[3], "outTangent", key.outTangent);
    }
    if (j.is_object()) {
        bool ok = true;
        int tangents = 0;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& name = it.key();
            // The number is read before `ok` is tested, so one bad field doesn't hide the errors
            // of the fields after it.
            if (name == "time") ok = number(*it, "time", key.time) && ok;
            else if (name == "value") ok = number(*it, "value", key.value) && ok;
            else if (name == "inTangent" || name == "outTangent") {
                ++tangents;
                ok = number(*it, name.c_str(), name == "inTangent" ? key.inTangent : key.outTangent) && ok;
            } else {
                context.Error("unknown key field \"" + name + "\" (a key has time, value, inTangent, outTangent)");
                ok = false;
            }
        }
        if (!j.contains("time")) {
            context.Error("key without \"time\"");
            ok = false;
        }
        // One tangent is enough to turn smoothing off; the other then stays at its default of 0.
        smooth = tangents == 0;
        return ok;
    }
    context.Error("expected a key ([time, value, inTangent, outTangent] or an object), got " +
                  std::string(JsonTypeName(j)));
    return false;
}

bool ReadKeys(const Json& list, AnimationCurve& curve, ReadContext& context) {
    if (!list.is_array()) {
        context.Error("expected a list of keys, got " + std::string(JsonTypeName(list)));
        return false;
    }
    std::vector<Keyframe> keys(list.size());
    // Holds times rather than indices, because sorting moves the keys. The check for equal times
    // further down makes a time identify exactly one key.
    std::vector<float> smoothTimes;
    bool ok = true;
    for (size_t i = 0; i < list.size(); ++i) {
        context.location.push_back("[" + std::to_string(i) + "]");
        bool smooth = false;
        if (!ReadKey(list[i], keys[i], smooth, context)) ok = false;
        else if (smooth) smoothTimes.push_back(keys[i].time);
        context.location.pop_back();
    }
    // Waits until the whole list has been read, so every bad entry gets its own error line.
    if (!ok) return false;
    AnimationCurve read(std::move(keys));
    // Sorting has put equal times next to each other, so comparing neighbours finds every
    // duplicate.
    for (int i = 1; i < read.Length(); ++i) {
        if (read[i].time == read[i - 1].time) {
            context.Error("two keys at time " + Json(read[i].time).dump() + "; each key needs its own time");
            return false;
        }
    }
    // Tangents after sorting, so neighbours are the keys in time order.
    for (int i = 0; i < read.Length(); ++i) {
        if (std::find(smoothTimes.begin(), smoothTimes.end(), read[i].time) != smoothTimes.end()) {
            read.SmoothTangents(i);
        }
    }
    // The new curve starts with default wrap modes, so the caller's modes are carried over before
    // it is replaced.
    read.preWrapMode = curve.preWrapMode;
    read.postWrapMode = curve.postWrapMode;
    curve = std::move(read);
    return true;
}

}  // namespace

void FieldCodec<AnimationCurve>::Read(const Json& j, AnimationCurve& value, ReadContext& context) {
    if (j.is_array()) {
        ReadKeys(j, value, context);
        return;
    }
    if (!j.is_object()) {
        context.Error("expected a curve ({\"keys\": [[time, value, inTangent, outTangent], ...]}), got " +
                      std::string(JsonTypeName(j)));
        return;
    }
    // Read into a copy: a curve with any error keeps its previous (default) value as a whole.
    AnimationCurve read = value;
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& name = it.key();
        if (name == "keys") continue;
        if (name != "preWrapMode" && name != "postWrapMode") {
            context.location.push_back(name);
            context.Error("unknown field (a curve has keys, preWrapMode, postWrapMode)");
            context.location.pop_back();
            ok = false;
            continue;
        }
        context.location.push_back(name);
        // A rise in the error count is how a failed wrap mode is noticed; it then blocks the
        // assignment at the end.
        const int before = context.errorCount;
        FieldCodec<CurveWrapMode>::Read(*it, name == "preWrapMode" ? read.preWrapMode : read.postWrapMode, context);
        if (context.errorCount != before) ok = false;
        context.location.pop_back();
    }
    // Without a "keys" field the copy keeps the keys that the curve already had.
    if (auto keys = j.find("keys"); keys != j.end()) {
        context.location.push_back("keys");
        if (!ReadKeys(*keys, read, context)) ok = false;
        context.location.pop_back();
    }
    if (ok) value = std::move(read);
}

Json FieldCodec<AnimationCurve>::Write(const AnimationCurve& value, WriteContext&) {
    Json keys = Json::array();
    for (const Keyframe& key : value.Keys()) {
        // JSON has no infinity; step tangents are written as text.
        auto tangent = [](float f) -> Json {
            if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
            return f;
        };
        // All four numbers are written even when the tangents are 0, since a shorter key would be
        // smoothed on reading.
        keys.push_back(Json::array({key.time, key.value, tangent(key.inTangent), tangent(key.outTangent)}));
    }
    Json object = Json::object();
    object["keys"] = std::move(keys);
    // Clamp is the default and is left out. Read leaves an unlisted mode as the target curve has
    // it.
    if (value.preWrapMode != CurveWrapMode::Clamp) {
        object["preWrapMode"] = std::string(EnumToString(value.preWrapMode));
    }
    if (value.postWrapMode != CurveWrapMode::Clamp) {
        object["postWrapMode"] = std::string(EnumToString(value.postWrapMode));
    }
    return object;
}

}  // namespace Engine
