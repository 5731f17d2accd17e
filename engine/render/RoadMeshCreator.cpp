#include "engine/render/RoadMeshCreator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/reflection/Reflection.h"
#include "engine/math/SplinePathComponent.h"
#include "engine/scene/World.h"
#include "engine/render/MeshRenderer.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(RoadMeshCreator);

namespace {

constexpr const char* kContainerName = "RoadSurface";
// Heights above the path: markings over the asphalt, kerbs over the verge, the verge and ground a
// little under the asphalt so no two surfaces fight over the same depth.
constexpr float kMarkingLift = 0.012f;
constexpr float kKerbInnerLift = 0.02f;
constexpr float kKerbOuterLift = 0.06f;
constexpr float kVergeDrop = -0.006f;
constexpr float kGroundDrop = -0.03f;
// The ground falls this much per metre outwards, so where it folds over itself on the inside of a
// bend the folded part stays under the road.
constexpr float kGroundSlope = 0.03f;
// Ground cross-sections are sparser than the road's: it is flat and lies under the verge.
constexpr float kGroundSpacing = 8.0f;
// Smallest chunk and cross-section spacing used, whatever is authored, metres: a typo must not
// build millions of triangles.
constexpr float kMinChunk = 10.0f;
constexpr float kMinSpacing = 0.25f;
constexpr float kMinDashPeriod = 0.5f;
constexpr int kMaxLanes = 16;
constexpr float kMaxEndExtension = 2000.0f;
// Distance either side of a point over which the bend is measured, metres.
constexpr float kCurvatureSpan = 5.0f;

struct Section {
    Vector3 point{0.0f};
    Vector3 right{1.0f, 0.0f, 0.0f};
    Vector3 up{0.0f, 1.0f, 0.0f};
};

// Cross-section at a distance; past the ends of an open path it goes on straight.
Section SectionAt(const SplinePath& path, float s) {
    const float length = path.Length();
    Section out;
    if (!path.IsClosed() && (s < 0.0f || s > length)) {
        const float end = s < 0.0f ? 0.0f : length;
        const SplinePath::Frame f = path.FrameAtDistance(end, EndOfPathInstruction::Stop);
        Vector3 flat(f.direction.x, 0.0f, f.direction.z);
        if (glm::dot(flat, flat) < 1e-6f) flat = Forward();
        flat = Normalized(flat);
        out.point = f.point + flat * (s - end);
        out.right = Normalized(glm::cross(Up(), flat));
        return out;
    }
    const SplinePath::Frame f = path.FrameAtDistance(s, path.IsClosed() ? EndOfPathInstruction::Loop
                                                                        : EndOfPathInstruction::Stop);
    out.point = f.point;
    out.right = f.normal;
    out.up = f.up;
    return out;
}

// Distances from `from` to `to`: both ends and every multiple of `step` between them.
std::vector<float> Stations(float from, float to, float step) {
    std::vector<float> out{from};
    for (auto k = static_cast<long>(std::floor(from / step)) + 1; static_cast<float>(k) * step < to - 1e-3f; ++k) {
        const float s = static_cast<float>(k) * step;
        if (s > from + 1e-3f) out.push_back(s);
    }
    out.push_back(to);
    return out;
}

// A strip along the path between two lateral offsets, one quad per pair of stations, sharing
// vertices along its length.
void Strip(Mesh& mesh, const SplinePath& path, const std::vector<float>& stations, float left, float right,
           float leftLift, float rightLift, const Color& leftColor, const Color& rightColor, const Vector3& origin) {
    if (stations.size() < 2) return;
    auto first = static_cast<uint32_t>(mesh.vertices.size());
    for (const float s : stations) {
        const Section c = SectionAt(path, s);
        MeshVertex a, b;
        a.position = c.point + c.right * left + c.up * leftLift - origin;
        b.position = c.point + c.right * right + c.up * rightLift - origin;
        a.normal = b.normal = c.up;
        a.uv = {0.0f, s};
        b.uv = {1.0f, s};
        a.color = leftColor;
        b.color = rightColor;
        mesh.AddVertex(a);
        mesh.AddVertex(b);
    }
    for (size_t i = 0; i + 1 < stations.size(); ++i) {
        const uint32_t a = first + static_cast<uint32_t>(2 * i), b = a + 1, c = a + 3, d = a + 2;
        const Vector3 n = mesh.vertices[a].normal + mesh.vertices[c].normal;
        mesh.AddTriangle(a, b, c, n);
        mesh.AddTriangle(a, c, d, n);
    }
}

// How sharply the path turns left or right at a distance (crests and dips do not count):
// radians per metre.
float Curvature(const SplinePath& path, float s) {
    const auto how = path.IsClosed() ? EndOfPathInstruction::Loop : EndOfPathInstruction::Stop;
    auto flat = [](Vector3 d) {
        d.y = 0.0f;
        return glm::dot(d, d) > 1e-8f ? Normalized(d) : Forward();
    };
    const Vector3 a = flat(path.DirectionAtDistance(s - kCurvatureSpan, how));
    const Vector3 b = flat(path.DirectionAtDistance(s + kCurvatureSpan, how));
    const float cosine = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
    return std::acos(cosine) / (2.0f * kCurvatureSpan);
}

}  // namespace

void RoadMeshCreator::Reflect(FieldVisitor& v) {
    Component::Reflect(v);
    v("roadWidth", roadWidth);
    v("laneCount", laneCount);
    v("laneSpacing", laneSpacing);
    v("laneLineWidth", laneLineWidth);
    v("edgeLineWidth", edgeLineWidth);
    v("dashLength", dashLength);
    v("gapLength", gapLength);
    v("kerbWidth", kerbWidth);
    v("kerbBlockLength", kerbBlockLength);
    v("kerbMaxRadius", kerbMaxRadius);
    v("vergeWidth", vergeWidth);
    v("groundReach", groundReach);
    v("endExtension", endExtension);
    v("chunkLength", chunkLength);
    v("sampleSpacing", sampleSpacing);
    v("farSampleSpacing", farSampleSpacing);
    v("farDetailDistance", farDetailDistance);
    v("asphaltColor", asphaltColor);
    v("markingColor", markingColor);
    v("kerbColor", kerbColor);
    v("kerbAltColor", kerbAltColor);
    v("vergeColor", vergeColor);
    v("grassColor", grassColor);
    v("farGroundColor", farGroundColor);
}

void RoadMeshCreator::OnValidate() {
    const std::string where = "RoadMeshCreator on '" + (gameObject() ? gameObject()->Name() : std::string()) + "': ";
    if (!(roadWidth > 0.0f)) Log::Error(where + "roadWidth " + std::to_string(roadWidth) + " is not positive; give half the asphalt width in metres (6 for three lanes)");
    if (laneCount < 1) Log::Error(where + "laneCount " + std::to_string(laneCount) + " is below 1; the road is drawn with one lane");
    if (laneCount > kMaxLanes) Log::Warning(where + "laneCount " + std::to_string(laneCount) + " is above 16; lines are drawn for 16 lanes");
    if (!(laneSpacing > 0.0f)) Log::Error(where + "laneSpacing " + std::to_string(laneSpacing) + " is not positive; give the metres between lane centres (3)");
    if (!(chunkLength > 0.0f)) Log::Error(where + "chunkLength " + std::to_string(chunkLength) + " is not positive; 100 m chunks are used");
    if (!(sampleSpacing > 0.0f)) Log::Error(where + "sampleSpacing " + std::to_string(sampleSpacing) + " is not positive; 2 m is used");
    if (chunkLength > 0.0f && chunkLength < kMinChunk) Log::Warning(where + "chunkLength " + std::to_string(chunkLength) + " is below 10 m; 10 m is used");
    if (sampleSpacing > 0.0f && sampleSpacing < kMinSpacing) Log::Warning(where + "sampleSpacing " + std::to_string(sampleSpacing) + " is below 0.25 m; 0.25 m is used");
    if (roadWidth > 0.0f && laneSpacing > 0.0f && EdgeLineOffset() > roadWidth) {
        Log::Warning(where + "the lanes (" + std::to_string(std::max(laneCount, 1)) + " × " + std::to_string(laneSpacing) +
                     " m) are wider than the asphalt (2 × " + std::to_string(roadWidth) + " m); raise roadWidth");
    }
}

void RoadMeshCreator::Awake() {
    // A copy of a built road arrives with the old chunks, whose meshes were set in code and did not
    // come along: drop them and build afresh.
    if (Transform* old = transform().Find(kContainerName)) GetWorld().Destroy(old->gameObject());
    Rebuild();
}

SplinePathComponent* RoadMeshCreator::Path() const {
    return gameObject() ? gameObject()->GetComponent<SplinePathComponent>() : nullptr;
}

float RoadMeshCreator::LaneOffset(int lane) const {
    const int lanes = std::clamp(laneCount, 1, kMaxLanes);
    return (static_cast<float>(lane) - static_cast<float>(lanes - 1) * 0.5f) * laneSpacing;
}

std::vector<float> RoadMeshCreator::LaneLineOffsets() const {
    std::vector<float> out;
    for (int lane = 0; lane + 1 < std::clamp(laneCount, 1, kMaxLanes); ++lane) out.push_back(LaneOffset(lane) + laneSpacing * 0.5f);
    return out;
}

float RoadMeshCreator::EdgeLineOffset() const {
    return static_cast<float>(std::clamp(laneCount, 1, kMaxLanes)) * laneSpacing * 0.5f;
}

float RoadMeshCreator::VergeEdge() const {
    return std::max(roadWidth, 0.0f) + std::max({vergeWidth, kerbWidth, 0.0f});
}

void RoadMeshCreator::Rebuild() {
    if (container_) GetWorld().Destroy(container_.Get());
    container_ = nullptr;
    chunks_.clear();
    const std::string where = "RoadMeshCreator on '" + gameObject()->Name() + "': ";
    SplinePathComponent* spline = Path();
    if (!spline) {
        Log::Error(where + "no SplinePathComponent on the object; add one with the road's control points");
        return;
    }
    const SplinePath& path = spline->Path();
    if (!(path.Length() > 0.0f)) {
        Log::Error(where + "the road's path has length 0; give its SplinePathComponent two or more distinct control points");
        return;
    }
    if (!(roadWidth > 0.0f)) return;  // reported by OnValidate

    const float length = path.Length();
    // Guard rails against mistyped sizes: a chunk at least 10 m long (100 m when not positive).
    const float step = chunkLength > 0.0f ? std::max(chunkLength, kMinChunk) : 100.0f;
    const auto count = std::max(1, static_cast<int>(std::ceil(length / step - 1e-4f)));
    GameObject* container = GetWorld().CreateGameObject(kContainerName, &transform());
    container->SetLayer(gameObject()->Layer());
    container_ = container;
    chunks_.reserve(static_cast<size_t>(count));
    // The far version only when it has fewer cross-sections and is drawn from somewhere.
    const float nearSpacing = sampleSpacing > 0.0f ? std::max(sampleSpacing, kMinSpacing) : 2.0f;
    const float farSpacing = farSampleSpacing > nearSpacing && farDetailDistance > 0.0f ? farSampleSpacing : 0.0f;
    for (int i = 0; i < count; ++i) {
        Chunk chunk;
        chunk.from = static_cast<float>(i) * step;
        chunk.to = i + 1 == count ? length : static_cast<float>(i + 1) * step;
        const Vector3 origin = SectionAt(path, (chunk.from + chunk.to) * 0.5f).point;
        chunk.mesh = BuildChunkMesh(path, chunk.from, chunk.to, origin, i == 0, i + 1 == count);
        if (farSpacing > 0.0f) chunk.farMesh = BuildChunkMesh(path, chunk.from, chunk.to, origin, i == 0, i + 1 == count, farSpacing);
        GameObject* object = GetWorld().CreateGameObject("RoadChunk " + std::to_string(i), &container->transform());
        object->SetLayer(gameObject()->Layer());
        object->transform().SetPositionAndRotation(origin, Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->castShadows = false;
        renderer->SetMesh(chunk.mesh);
        if (chunk.farMesh) renderer->SetFarMesh(chunk.farMesh, farDetailDistance);
        chunk.object = object;
        chunks_.push_back(std::move(chunk));
    }
}

float RoadMeshCreator::GroundDrop(float lateral) const {
    const float x = std::fabs(lateral);
    const float near = std::max(roadWidth, 0.01f) + 0.5f, mid = VergeEdge() + 40.0f;
    if (x <= std::max(roadWidth, 0.0f)) return 0.0f;
    if (x <= near) return kVergeDrop;
    // Nearly flat beside the road, then the steady fall that keeps folded ground under the road.
    const float midLift = kGroundDrop - (mid - near) * kGroundSlope * 0.1f;
    if (x <= mid) return kGroundDrop + (midLift - kGroundDrop) * (x - near) / (mid - near);
    return midLift - (x - mid) * kGroundSlope;
}

std::shared_ptr<Mesh> RoadMeshCreator::BuildChunkMesh(const SplinePath& path, float from, float to,
                                                      const Vector3& origin, bool first, bool last, float spacing) const {
    auto mesh = std::make_shared<Mesh>();
    if (!(to > from) || path.Length() <= 0.0f) return mesh;
    const float kerbSpacing = sampleSpacing > 0.0f ? std::max(sampleSpacing, kMinSpacing) : 2.0f;
    if (!(spacing > 0.0f)) spacing = kerbSpacing;
    spacing = std::max(spacing, kMinSpacing);
    const float half = std::max(roadWidth, 0.01f);
    const std::vector<float> stations = Stations(from, to, spacing);

    // Asphalt.
    Strip(*mesh, path, stations, -half, half, 0.0f, 0.0f, asphaltColor, asphaltColor, origin);

    // Edge lines, solid.
    const float edge = std::min(EdgeLineOffset(), half - edgeLineWidth * 0.5f);
    for (const float side : {-1.0f, 1.0f}) {
        Strip(*mesh, path, stations, side * edge - edgeLineWidth * 0.5f, side * edge + edgeLineWidth * 0.5f,
              kMarkingLift, kMarkingLift, markingColor, markingColor, origin);
    }

    // Lane lines, dashed by absolute distance so the pattern runs on across chunk borders.
    const float period = std::max(dashLength, 0.0f) + std::max(gapLength, 0.0f);
    for (const float offset : LaneLineOffsets()) {
        const float l = offset - laneLineWidth * 0.5f, r = offset + laneLineWidth * 0.5f;
        if (!(period >= kMinDashPeriod) || gapLength <= 0.0f) {
            Strip(*mesh, path, stations, l, r, kMarkingLift, kMarkingLift, markingColor, markingColor, origin);
            continue;
        }
        for (auto k = static_cast<long>(std::floor(from / period)); static_cast<float>(k) * period < to; ++k) {
            const float a = std::max(from, static_cast<float>(k) * period);
            const float b = std::min(to, static_cast<float>(k) * period + dashLength);
            if (b - a > 1e-3f) Strip(*mesh, path, Stations(a, b, spacing), l, r, kMarkingLift, kMarkingLift, markingColor, markingColor, origin);
        }
    }

    // Verge on both sides.
    const float verge = VergeEdge();
    Strip(*mesh, path, stations, -verge, -half, kVergeDrop, kVergeDrop, vergeColor, vergeColor, origin);
    Strip(*mesh, path, stations, half, verge, kVergeDrop, kVergeDrop, vergeColor, vergeColor, origin);

    // Kerbs where the road bends: one block per station gap, alternating colour by distance.
    if (kerbWidth > 0.0f && kerbMaxRadius > 0.0f) {
        const float threshold = 1.0f / kerbMaxRadius;
        const float block = kerbBlockLength > 0.0f ? kerbBlockLength : 2.0f;
        // Blocks as long as the near version's, whatever this version's spacing.
        const std::vector<float> kerbStations = spacing == kerbSpacing ? stations : Stations(from, to, kerbSpacing);
        for (size_t i = 0; i + 1 < kerbStations.size(); ++i) {
            const float mid = (kerbStations[i] + kerbStations[i + 1]) * 0.5f;
            if (Curvature(path, mid) < threshold) continue;
            const bool red = static_cast<long>(std::floor(mid / block)) % 2 == 0;
            const Color& colour = red ? kerbColor : kerbAltColor;
            const std::vector<float> piece{kerbStations[i], kerbStations[i + 1]};
            Strip(*mesh, path, piece, -half - kerbWidth, -half, kKerbOuterLift, kKerbInnerLift, colour, colour, origin);
            Strip(*mesh, path, piece, half, half + kerbWidth, kKerbInnerLift, kKerbOuterLift, colour, colour, origin);
        }
    }

    // Ground: from under the verge out to groundReach, grass fading to the far tone.
    const float near = half + 0.5f, mid = verge + 40.0f, far = std::max(groundReach, verge + 50.0f);
    const float midLift = GroundDrop(mid), halfway = (mid + far) * 0.5f, halfwayLift = GroundDrop(halfway);
    const float farLift = GroundDrop(far);
    const Color between = Color::Lerp(grassColor, farGroundColor, 0.35f);
    std::vector<float> ground = Stations(from, to, kGroundSpacing);
    auto groundStrips = [&](const std::vector<float>& at, float inner) {
        for (const float side : {-1.0f, 1.0f}) {
            auto place = [&](float a, float b, float la, float lb, const Color& ca, const Color& cb) {
                if (side < 0.0f) Strip(*mesh, path, at, -b, -a, lb, la, cb, ca, origin);
                else Strip(*mesh, path, at, a, b, la, lb, ca, cb, origin);
            };
            place(inner, mid, kGroundDrop, midLift, grassColor, grassColor);
            place(mid, halfway, midLift, halfwayLift, grassColor, between);
            place(halfway, far, halfwayLift, farLift, between, farGroundColor);
        }
    };
    groundStrips(ground, near);
    if (!path.IsClosed() && endExtension > 0.0f) {
        // Past the ends there is no road: the ground closes over the centre line.
        const float extension = std::min(endExtension, kMaxEndExtension);
        if (first) groundStrips(Stations(-extension, from, kGroundSpacing * 4.0f), 0.0f);
        if (last) groundStrips(Stations(to, to + extension, kGroundSpacing * 4.0f), 0.0f);
    }
    return mesh;
}

}  // namespace Engine
