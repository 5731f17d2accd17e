#pragma once
// A smooth centre line through authored control points (a road), measured by distance.
//
// The curve is a centripetal Catmull-Rom spline: it passes through every control point, never
// forms cusps or loops between them, and closes smoothly when the path is a loop. Building samples
// it into a dense table of arc length against curve parameter (about every half metre, lengths
// by Gauss-Legendre quadrature in double precision); a query finds its table entry through an
// index of fixed-length distance buckets (a step or two from the bucket's first entry),
// interpolates the parameter and evaluates the curve there. A query takes constant time and
// allocates nothing; on a 3 km road the point lies well within 1 cm of the true arc-length
// position.
//
// Frame along the path: the direction is the unit tangent in the direction of travel; the normal
// lies across the path, to the traveller's right, and stays horizontal (the path's up is as near
// world up as the direction allows); up = direction × normal. RotationAtDistance looks along the
// direction with the *normal* as its up axis, the convention of the road code: a car stands
// upright after a further roll of +90° about its forward axis (Euler z + 90), and its right-hand
// direction is then the path normal. UprightRotationAtDistance gives the upright rotation directly.

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/math/Math.h"
#include "engine/reflection/Reflection.h"

namespace Engine {

/// What a distance beyond either end of the path means.
enum class EndOfPathInstruction {
    /// Wraps around by whole path lengths (a closed road goes round and round).
    Loop,
    /// Goes back and forth (ping-pong); on the way back the direction and rotation face backwards.
    Reverse,
    /// Stays at the nearer end.
    Stop,
};

template <>
struct EnumNames<EndOfPathInstruction> {
    static constexpr std::array<std::pair<EndOfPathInstruction, const char*>, 3> values{
        {{EndOfPathInstruction::Loop, "Loop"},
         {EndOfPathInstruction::Reverse, "Reverse"},
         {EndOfPathInstruction::Stop, "Stop"}}};
};

class SplinePath {
public:
    /// Distance between entries of the arc-length table, metres.
    static constexpr float DEFAULT_SAMPLE_SPACING = 0.5f;
    /// Control points closer than this to the previous one are dropped, metres.
    static constexpr float MIN_POINT_DISTANCE = 1e-3f;

    /// Position, unit direction of travel, unit normal (to the right of travel) and unit up.
    struct Frame {
        Vector3 point{0.0f};
        Vector3 direction{0.0f, 0.0f, 1.0f};
        Vector3 normal{1.0f, 0.0f, 0.0f};
        Vector3 up{0.0f, 1.0f, 0.0f};
    };

    /// An empty path: length 0, every point at the origin.
    SplinePath() = default;
    SplinePath(const std::vector<Vector3>& controlPoints, bool closed,
               float sampleSpacing = DEFAULT_SAMPLE_SPACING) {
        Build(controlPoints, closed, sampleSpacing);
    }

    /// Rebuilds the path. `closed` joins the last point back to the first. Returns false when
    /// fewer than two distinct points remain: the path then has length 0 and sits at its one point
    /// (or the origin). A spacing of 0 or less uses the default.
    bool Build(const std::vector<Vector3>& controlPoints, bool closed, float sampleSpacing = DEFAULT_SAMPLE_SPACING);

    /// At least two distinct control points.
    bool IsValid() const { return !segments_.empty(); }
    bool IsClosed() const { return closed_; }
    /// Length along the curve, metres.
    float Length() const { return length_; }
    /// Control points in use (after dropping repeated ones).
    const std::vector<Vector3>& ControlPoints() const { return points_; }
    int SegmentCount() const { return static_cast<int>(segments_.size()); }
    /// Entries of the arc-length table.
    int SampleCount() const { return static_cast<int>(samples_.size()); }

    /// The distance in 0..Length() that `distance` stands for under `instruction`. Distances inside
    /// 0..Length() are kept as they are. `backwards` (optional) tells whether the traveller is on
    /// the way back of a Reverse instruction.
    float ResolveDistance(float distance, EndOfPathInstruction instruction, bool* backwards = nullptr) const;

    Vector3 PointAtDistance(float distance, EndOfPathInstruction instruction = EndOfPathInstruction::Loop) const;
    Vector3 DirectionAtDistance(float distance, EndOfPathInstruction instruction = EndOfPathInstruction::Loop) const;
    Vector3 NormalAtDistance(float distance, EndOfPathInstruction instruction = EndOfPathInstruction::Loop) const;
    Vector3 UpAtDistance(float distance, EndOfPathInstruction instruction = EndOfPathInstruction::Loop) const;
    /// Forward = direction, up axis = normal (see the top of this file).
    Quaternion RotationAtDistance(float distance, EndOfPathInstruction instruction = EndOfPathInstruction::Loop) const;
    /// Forward = direction, up axis = up.
    Quaternion UprightRotationAtDistance(float distance,
                                         EndOfPathInstruction instruction = EndOfPathInstruction::Loop) const;
    /// Everything above with one table look-up.
    Frame FrameAtDistance(float distance, EndOfPathInstruction instruction = EndOfPathInstruction::Loop) const;

    /// Points every `spacing` metres from the start to the end (the end included; a closed path
    /// ends where it started), e.g. for the road mesh. Allocates the returned list.
    std::vector<Vector3> SamplePoints(float spacing) const;

    /// The curve by parameter: segment `segment` (0..SegmentCount()-1) from control point
    /// `segment` (t = 0) to the next one (t = 1), in double precision. For tools and accuracy
    /// checks; game code asks by distance.
    glm::dvec3 PreciseCurvePoint(int segment, double t) const;
    glm::dvec3 PreciseCurveDerivative(int segment, double t) const;

private:
    // One cubic: p(t) = origin + t (c1 + t (c2 + t c3)), t in 0..1. Stored in double for building
    // and tools, in float (relative to the origin) for queries.
    struct Segment {
        glm::dvec3 origin, c1, c2, c3;
        Vector3 originF, c1F, c2F, c3F;
    };
    // Table entry: parameter t of `segment` and the normal there. Its arc length from the start
    // of the path is kept apart in distances_, so the binary search walks a compact array.
    struct Sample {
        float t;
        int32_t segment;
        Vector3 normal;
    };
    struct Location {
        int32_t segment;
        float t;
        size_t sample;  // entry at or before the distance
        float fraction;  // between that entry and the next
    };

    Location Locate(float resolved) const;
    Vector3 CurvePoint(int32_t segment, float t) const;
    Vector3 CurveDerivative(int32_t segment, float t) const;
    Frame MakeFrame(const Location& at, bool backwards) const;

    std::vector<Vector3> points_;
    std::vector<Segment> segments_;
    std::vector<Sample> samples_;
    std::vector<float> distances_;  // one per sample, ascending
    // buckets_[k]: the last sample at or before distance k × bucketLength_.
    std::vector<uint32_t> buckets_;
    float bucketLength_ = DEFAULT_SAMPLE_SPACING;
    float length_ = 0.0f;
    bool closed_ = false;
};

}  // namespace Engine
