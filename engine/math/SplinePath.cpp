/*
 * Builds a smooth curve through control points and answers queries by the distance travelled along
 * it. Build turns each pair of neighbouring points into a cubic, measures it in double precision,
 * and fills two parallel tables, samples_ and distances_, with buckets_ as an index into them. A
 * query folds its distance into the path's range, finds the table interval and curve parameter for
 * it, and evaluates the cubic in float. Build has to succeed before the curve can be followed;
 * until then the public distance queries fall back to a fixed point or axis.
 */
#include "engine/math/SplinePath.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace Engine {
namespace {

using glm::dvec3;

// Five-point Gauss-Legendre rule on -1..1: exact for polynomials up to degree 9, so the speed of a
// cubic over a short interval integrates to far below a millimetre.
constexpr std::array<double, 5> kGaussNodes{0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                                            0.9061798459386640};
// Weight k belongs to node k. The weights add up to 2, the width of -1..1, which is why arc
// multiplies its sum by half the interval.
constexpr std::array<double, 5> kGaussWeights{0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                              0.2369268850561891, 0.2369268850561891};

// Below this |up × direction| the direction counts as vertical and the normal is carried over.
constexpr double kVertical = 1e-3;

dvec3 ToDouble(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 ToFloat(const dvec3& v) { return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }

// The normal (right of travel, horizontal) for a unit direction; `previous` carries on where the
// direction is vertical.
dvec3 NormalFor(const dvec3& direction, const dvec3& previous) {
    // Travel along +Z gives +X. The length is the sine of the angle to the vertical, so the
    // kVertical limit is about 0.06 degrees.
    const dvec3 across = glm::cross(dvec3(0.0, 1.0, 0.0), direction);
    const double size = glm::length(across);
    if (size > kVertical) return across / size;
    // Removing the part along the direction leaves the old normal perpendicular to it. The
    // fallbacks cover a previous normal that was itself parallel to the direction.
    dvec3 carried = previous - glm::dot(previous, direction) * direction;
    if (glm::length(carried) < 1e-9) carried = glm::cross(direction, dvec3(0.0, 0.0, 1.0));
    if (glm::length(carried) < 1e-9) carried = dvec3(1.0, 0.0, 0.0);
    return glm::normalize(carried);
}

}  // namespace

// Everything is cleared first, so a failed build leaves no trace of the earlier curve. It fails
// with fewer than two distinct points, and a single remaining point then answers the position
// queries.
bool SplinePath::Build(const std::vector<Vector3>& controlPoints, bool closed, float sampleSpacing) {
    points_.clear();
    segments_.clear();
    samples_.clear();
    distances_.clear();
    buckets_.clear();
    length_ = 0.0f;
    // The comparison is also false for NaN, which therefore selects the default too.
    const double spacing = sampleSpacing > 0.0f ? sampleSpacing : DEFAULT_SAMPLE_SPACING;

    for (const Vector3& p : controlPoints) {
        // Each point is compared with the last one kept, not with its predecessor in the input.
        // Coincident neighbours would make a chord of length zero, and the tangents divide by its
        // square root.
        if (points_.empty() || Distance(points_.back(), p) > MIN_POINT_DISTANCE) points_.push_back(p);
    }
    // A loop whose last point repeats the first would otherwise close with a zero-length segment.
    if (closed && points_.size() > 1 && Distance(points_.back(), points_.front()) <= MIN_POINT_DISTANCE) {
        points_.pop_back();
    }
    // A loop needs three corners; two points make an open line.
    closed_ = closed && points_.size() >= 3;
    // Signed, because the neighbour lookup below asks for index -1.
    const long n = static_cast<long>(points_.size());
    if (n < 2) return false;

    // Open ends get mirrored phantom neighbours, so the curve leaves the end points straight on.
    auto point = [&](long i) -> dvec3 {
        // The double remainder handles negative indices: with n = 4, i = -1 gives 3 and i = 5
        // gives 1.
        if (closed_) return ToDouble(points_[static_cast<size_t>(((i % n) + n) % n)]);
        // For end points at z = 0 and z = 2 the phantom lies at z = -2, so its chord is as long as
        // the first real one and not zero.
        if (i < 0) return 2.0 * ToDouble(points_[0]) - ToDouble(points_[1]);
        if (i >= n) return 2.0 * ToDouble(points_[static_cast<size_t>(n - 1)]) - ToDouble(points_[static_cast<size_t>(n - 2)]);
        return ToDouble(points_[static_cast<size_t>(i)]);
    };

    // Four points give four segments when closed, the last leading back to the first, and three
    // when open.
    const long segmentCount = closed_ ? n : n - 1;
    segments_.reserve(static_cast<size_t>(segmentCount));
    for (long i = 0; i < segmentCount; ++i) {
        const dvec3 p0 = point(i - 1), p1 = point(i), p2 = point(i + 1), p3 = point(i + 2);
        // Centripetal knot spacing: square roots of the chord lengths.
        const double d01 = std::sqrt(glm::length(p1 - p0));
        const double d12 = std::sqrt(glm::length(p2 - p1));
        const double d23 = std::sqrt(glm::length(p3 - p2));
        // Tangents at p1 and p2 for the knot interval d12, scaled to the unit parameter.
        const dvec3 m1 = ((p1 - p0) / d01 - (p2 - p0) / (d01 + d12) + (p2 - p1) / d12) * d12;
        // With equal chords this reduces to (p3 - p1) / 2, and m1 to (p2 - p0) / 2.
        const dvec3 m2 = ((p2 - p1) / d12 - (p3 - p1) / (d12 + d23) + (p3 - p2) / d23) * d12;
        const dvec3 chord = p2 - p1;
        Segment s;
        s.origin = p1;
        s.c1 = m1;
        // The coefficients make the cubic reach p2 with tangent m2 at t = 1. The next segment
        // starts there in the same direction, though its speed in t can differ.
        s.c2 = 3.0 * chord - 2.0 * m1 - m2;
        s.c3 = -2.0 * chord + m1 + m2;
        s.originF = ToFloat(s.origin);
        s.c1F = ToFloat(s.c1);
        s.c2F = ToFloat(s.c2);
        s.c3F = ToFloat(s.c3);
        segments_.push_back(s);
    }

    // Reads segments_, so all the cubics must be stored before any length is measured.
    auto speed = [&](int segment, double t) { return glm::length(PreciseCurveDerivative(segment, t)); };
    auto arc = [&](int segment, double a, double b) {
        const double half = 0.5 * (b - a), mid = 0.5 * (a + b);
        double sum = 0.0;
        for (size_t k = 0; k < kGaussNodes.size(); ++k) sum += kGaussWeights[k] * speed(segment, mid + half * kGaussNodes[k]);
        return sum * half;
    };

    // World X is the starting normal if the path begins vertically. Later normals carry on from
    // this one.
    dvec3 normal = NormalFor(glm::normalize(PreciseCurveDerivative(0, 0.0)), dvec3(1.0, 0.0, 0.0));
    samples_.push_back({0.0f, 0, ToFloat(normal)});
    distances_.push_back(0.0f);
    double total = 0.0;
    for (int segment = 0; segment < static_cast<int>(segmentCount); ++segment) {
        double rough = 0.0;
        // Measuring in quarters gives a length good enough to choose the step count. A length of
        // 2.5 with spacing 1 gives 3 steps, equal in t but not necessarily in distance.
        for (int q = 0; q < 4; ++q) rough += arc(segment, q * 0.25, (q + 1) * 0.25);
        const int steps = std::max(1, static_cast<int>(std::ceil(rough / spacing)));
        for (int j = 1; j <= steps; ++j) {
            const double t0 = static_cast<double>(j - 1) / steps;
            const double t1 = j == steps ? 1.0 : static_cast<double>(j) / steps;
            // The sum stays in double and is rounded only when stored, so float errors do not
            // build up along a long path.
            total += arc(segment, t0, t1);
            const dvec3 derivative = PreciseCurveDerivative(segment, t1);
            const double size = glm::length(derivative);
            // Where the curve has no speed there is no direction, and the previous normal stays in
            // force.
            if (size > 0.0) normal = NormalFor(derivative / size, normal);
            samples_.push_back({static_cast<float>(t1), segment, ToFloat(normal)});
            distances_.push_back(static_cast<float>(total));
        }
    }
    length_ = static_cast<float>(total);

    // Entries are at most `spacing` apart, so a bucket of that length holds one or two of them.
    bucketLength_ = static_cast<float>(spacing);
    // The extra bucket covers the end itself: length 10.4 with buckets of 1 needs indices 0 to 10.
    const size_t bucketCount = static_cast<size_t>(length_ / bucketLength_) + 1;
    buckets_.resize(bucketCount);
    uint32_t entry = 0;
    for (size_t k = 0; k < bucketCount; ++k) {
        const float start = static_cast<float>(k) * bucketLength_;
        while (entry + 1 < distances_.size() && distances_[entry + 1] <= start) ++entry;
        // Each bucket stores the last entry at or before its start. With entries at 0, 0.8, 1.6
        // and 2.4 and buckets of 1, buckets 0, 1 and 2 store entries 0, 1 and 2.
        buckets_[k] = entry;
    }
    return true;
}

glm::dvec3 SplinePath::PreciseCurvePoint(int segment, double t) const {
    if (segments_.empty()) return points_.empty() ? dvec3(0.0) : ToDouble(points_.front());
    // The segment is clamped but t is not, so a t outside 0..1 extends that segment's cubic.
    const Segment& s = segments_[static_cast<size_t>(std::clamp(segment, 0, SegmentCount() - 1))];
    return s.origin + t * (s.c1 + t * (s.c2 + t * s.c3));
}

// The result is the change per unit of t, not per unit of distance, so its length varies along the
// curve.
glm::dvec3 SplinePath::PreciseCurveDerivative(int segment, double t) const {
    if (segments_.empty()) return dvec3(0.0, 0.0, 1.0);
    const Segment& s = segments_[static_cast<size_t>(std::clamp(segment, 0, SegmentCount() - 1))];
    return s.c1 + t * (2.0 * s.c2 + t * 3.0 * s.c3);
}

// Unlike the precise version this does not check the index; the segment must exist.
Vector3 SplinePath::CurvePoint(int32_t segment, float t) const {
    const Segment& s = segments_[static_cast<size_t>(segment)];
    return s.originF + t * (s.c1F + t * (s.c2F + t * s.c3F));
}

Vector3 SplinePath::CurveDerivative(int32_t segment, float t) const {
    const Segment& s = segments_[static_cast<size_t>(segment)];
    return s.c1F + t * (2.0f * s.c2F + t * 3.0f * s.c3F);
}

float SplinePath::ResolveDistance(float distance, EndOfPathInstruction instruction, bool* backwards) const {
    bool back = false;
    float s = distance;
    const float length = length_;
    // Written as a negation so that a NaN length also ends up at distance 0.
    if (!(length > 0.0f) || std::isnan(s)) {
        s = 0.0f;
    } else if (s < 0.0f || s > length) {
        switch (instruction) {
            case EndOfPathInstruction::Loop:
                // With length 10, 23 becomes 3 and -2 becomes 8. Exactly 10 does not enter this
                // branch and stays at the end, while 20 becomes 0.
                s = std::fmod(s, length);
                if (s < 0.0f) s += length;
                break;
            case EndOfPathInstruction::Reverse: {
                // One period is a trip out and back. With length 10, 13 becomes 7 backwards, 23
                // becomes 3 forwards, and -4 becomes 4 backwards.
                const float period = 2.0f * length;
                s = std::fmod(s, period);
                if (s < 0.0f) s += period;
                if (s > length) {
                    s = period - s;
                    back = true;
                }
                break;
            }
            case EndOfPathInstruction::Stop: s = std::clamp(s, 0.0f, length); break;
        }
        s = std::clamp(s, 0.0f, length);  // fmod of an infinity, rounding at the ends
    }
    if (backwards) *backwards = back;
    return s;
}

// Needs a built path and a distance already resolved to 0..length_. Build stores a start entry and
// at least one per segment, so two entries exist and the subtraction below cannot wrap.
SplinePath::Location SplinePath::Locate(float resolved) const {
    // The last entry at or before the distance starts the interval (the final interval ends at
    // the last entry). The bucket gives an entry at or before it; walk on from there.
    const size_t last = distances_.size() - 2;
    // The cap keeps a division that rounds up near the end inside the index.
    const size_t bucket = std::min(static_cast<size_t>(resolved / bucketLength_), buckets_.size() - 1);
    size_t i = std::min<size_t>(buckets_[bucket], last);
    while (i < last && distances_[i + 1] <= resolved) ++i;
    const Sample& a = samples_[i];
    const Sample& b = samples_[i + 1];
    const float span = distances_[i + 1] - distances_[i];
    const float fraction = span > 0.0f ? std::clamp((resolved - distances_[i]) / span, 0.0f, 1.0f) : 0.0f;
    // An entry at the end of a segment (t = 1) is the start (t = 0) of the next one.
    const float ta = a.segment == b.segment ? a.t : 0.0f;
    // The interval belongs to the segment of its later entry. Between t = 0.4 at distance 2 and t
    // = 0.6 at distance 3, a distance of 2.25 gives t = 0.45.
    return {b.segment, ta + (b.t - ta) * fraction, i, fraction};
}

SplinePath::Frame SplinePath::MakeFrame(const Location& at, bool backwards) const {
    Frame frame;
    frame.point = CurvePoint(at.segment, at.t);
    Vector3 direction = Normalized(CurveDerivative(at.segment, at.t));
    // Normalized returns a vector of length one or zero, so 0.5 merely separates those two cases.
    if (glm::dot(direction, direction) < 0.5f) direction = Forward();
    const Sample& a = samples_[at.sample];
    const Sample& b = samples_[at.sample + 1];
    Vector3 normal = a.normal + (b.normal - a.normal) * at.fraction;
    // Blending two normals can tilt the result along the path and shorten it; this makes it
    // perpendicular and unit length again.
    normal = Normalized(normal - glm::dot(normal, direction) * direction);
    if (glm::dot(normal, normal) < 0.5f) normal = Normalized(glm::cross(Up(), direction));
    if (glm::dot(normal, normal) < 0.5f) normal = Right();
    // Computed before the reversal. Travelling backwards flips direction and normal together, a
    // half turn about this axis, so up keeps its sign.
    frame.up = glm::cross(direction, normal);
    frame.direction = backwards ? -direction : direction;
    frame.normal = backwards ? -normal : normal;
    return frame;
}

Vector3 SplinePath::PointAtDistance(float distance, EndOfPathInstruction instruction) const {
    if (segments_.empty()) return points_.empty() ? Vector3(0.0f) : points_.front();
    // The travel direction is not requested, because the point is the same both ways.
    const Location at = Locate(ResolveDistance(distance, instruction));
    return CurvePoint(at.segment, at.t);
}

SplinePath::Frame SplinePath::FrameAtDistance(float distance, EndOfPathInstruction instruction) const {
    if (segments_.empty()) {
        Frame frame;
        if (!points_.empty()) frame.point = points_.front();
        return frame;
    }
    bool backwards = false;
    const float resolved = ResolveDistance(distance, instruction, &backwards);
    return MakeFrame(Locate(resolved), backwards);
}

// Gives the direction FrameAtDistance would, without working out the normal.
Vector3 SplinePath::DirectionAtDistance(float distance, EndOfPathInstruction instruction) const {
    if (segments_.empty()) return Forward();
    bool backwards = false;
    const Location at = Locate(ResolveDistance(distance, instruction, &backwards));
    Vector3 direction = Normalized(CurveDerivative(at.segment, at.t));
    if (glm::dot(direction, direction) < 0.5f) direction = Forward();
    return backwards ? -direction : direction;
}

Vector3 SplinePath::NormalAtDistance(float distance, EndOfPathInstruction instruction) const {
    return FrameAtDistance(distance, instruction).normal;
}

Vector3 SplinePath::UpAtDistance(float distance, EndOfPathInstruction instruction) const {
    return FrameAtDistance(distance, instruction).up;
}

Quaternion SplinePath::RotationAtDistance(float distance, EndOfPathInstruction instruction) const {
    const Frame frame = FrameAtDistance(distance, instruction);
    // The side normal serves as the up hint, so on a level path along +Z the rotated Y axis points
    // to +X.
    return LookRotation(frame.direction, frame.normal);
}

Quaternion SplinePath::UprightRotationAtDistance(float distance, EndOfPathInstruction instruction) const {
    const Frame frame = FrameAtDistance(distance, instruction);
    // With the frame's up as hint, the same level path gives the identity rotation.
    return LookRotation(frame.direction, frame.up);
}

std::vector<Vector3> SplinePath::SamplePoints(float spacing) const {
    std::vector<Vector3> out;
    if (segments_.empty()) {
        if (!points_.empty()) out.push_back(points_.front());
        return out;
    }
    // Rounding up keeps the gaps no wider than requested, with 0.001 as the smallest spacing:
    // length 10 with spacing 3 gives four gaps of 2.5 and five points.
    const int count = std::max(1, static_cast<int>(std::ceil(length_ / std::max(spacing, 1e-3f))));
    out.reserve(static_cast<size_t>(count) + 1);
    for (int i = 0; i <= count; ++i) {
        // The last distance is length_ itself, and Stop keeps it there, so a closed path ends on
        // its starting point again.
        const float d = i == count ? length_ : length_ * static_cast<float>(i) / static_cast<float>(count);
        out.push_back(PointAtDistance(d, EndOfPathInstruction::Stop));
    }
    return out;
}

}  // namespace Engine
