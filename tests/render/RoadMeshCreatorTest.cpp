// The road surface built from a spline: cross-section offsets, dash pattern, kerbs on bends,
// chunks covering the whole length, and bad input.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/math/SplinePathComponent.h"
#include "engine/scene/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RoadMeshCreator.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

namespace {

using Engine::Color;
using Engine::RoadMeshCreator;
using Engine::SplinePathComponent;
using Engine::Vector3;

// An S-bend with bends of a few hundred metres radius, about 900 m long.
const std::vector<Vector3> kWinding{{0, 0, 0}, {0, 0, 150}, {60, 0, 320}, {20, 0, 500}, {-40, 0, 700}, {0, 0, 900}};

// Builds roads in the fixture's world and measures them in road terms. MakeRoad creates the
// object, and Vertices turns its chunk meshes into distances along, across and above the path, so
// a test can check a bend the same way as a straight.
class RoadMeshCreatorTest : public TestSupport::WorldFixture {
protected:
    // A road object: the spline first, then the creator (which builds as it is added).
    RoadMeshCreator* MakeRoad(const std::vector<Vector3>& points, bool closed = false,
                              void (*configure)(RoadMeshCreator&) = nullptr) {
        Engine::GameObject* object = world.CreateGameObject("Road");
        auto* spline = object->AddComponent<SplinePathComponent>();
        spline->SetControlPoints(points);
        spline->SetClosed(closed);
        auto* creator = object->AddComponent<RoadMeshCreator>();
        // The creator has already built with its default settings when it was added, so changed
        // settings only show after another Rebuild.
        if (configure) {
            configure(*creator);
            creator->Rebuild();
        }
        return creator;
    }

    // A vertex of a chunk in world space, with the path frame at the distance it was built for
    // (kept in its second texture coordinate); of the chunks' far versions when `far`.
    struct Placed {
        Vector3 world;
        // Taken from the mesh unclamped: negative before the start of the path and greater than
        // its length past the end.
        float along;
        // Signed offset along the frame's normal, so the two sides of the road differ in sign.
        float lateral;
        float lift;
        float ahead;  // offset along the direction: zero for a cross-section vertex
        Color color;
    };
    // Gathers the vertices of all chunks in chunk order. With far set, every chunk must have a far
    // mesh, since the pointer is dereferenced without a check.
    static std::vector<Placed> Vertices(RoadMeshCreator& creator, bool far = false) {
        std::vector<Placed> out;
        const Engine::SplinePath& path = creator.Path()->Path();
        for (const RoadMeshCreator::Chunk& chunk : creator.Chunks()) {
            // Mesh vertices are relative to their chunk's object. Only its position is added, so
            // this holds as long as chunk objects are neither rotated nor scaled.
            const Vector3 origin = chunk.object->transform().Position();
            const Engine::Mesh& mesh = far ? *chunk.farMesh : *chunk.mesh;
            for (const Engine::MeshVertex& v : mesh.vertices) {
                const Vector3 world = v.position + origin;
                const float s = v.uv.y;
                // Ground vertices may lie past the ends, where the path has no frame. They are
                // measured against the frame at the nearest end, so their ahead value need not be
                // zero and the tests leave them out of that check.
                const auto frame = path.FrameAtDistance(std::clamp(s, 0.0f, path.Length()), Engine::EndOfPathInstruction::Stop);
                const Vector3 d = world - frame.point;
                out.push_back({world, s, glm::dot(d, frame.normal), glm::dot(d, frame.up), glm::dot(d, frame.direction), v.color});
            }
        }
        return out;
    }
};

TEST_F(RoadMeshCreatorTest, SurfaceFollowsTheSplineWithLinesAtTheLaneOffsets) {
    struct Case {
        const char* name;
        // Half the width of the asphalt: the checks below expect it to reach from -roadWidth to
        // +roadWidth.
        float roadWidth;
        int lanes;
        float spacing;
        std::vector<float> laneLines;
        float edgeLine;
    };
    // Lines lie midway between neighbouring lanes and the edge line half a lane outside the
    // outermost lane centre, at lanes * spacing / 2. Three lanes 3 m apart give lines at -1.5 and
    // 1.5 and edges at 4.5; four lanes 3.5 m apart give an edge at 7. A single lane has no line to
    // separate.
    const Case cases[] = {{"three lanes", 6.0f, 3, 3.0f, {-1.5f, 1.5f}, 4.5f},
                          {"four lanes", 8.0f, 4, 3.5f, {-3.5f, 0.0f, 3.5f}, 7.0f},
                          {"one lane", 3.0f, 1, 3.0f, {}, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::GameObject* object = world.CreateGameObject(c.name);
        object->AddComponent<SplinePathComponent>()->SetControlPoints(kWinding);
        auto* creator = object->AddComponent<RoadMeshCreator>();
        creator->roadWidth = c.roadWidth;
        creator->laneCount = c.lanes;
        creator->laneSpacing = c.spacing;
        creator->Rebuild();
        EXPECT_EQ(creator->LaneLineOffsets(), c.laneLines);
        EXPECT_FLOAT_EQ(creator->EdgeLineOffset(), c.edgeLine);

        const float period = creator->dashLength + creator->gapLength;
        const float length = creator->Path()->Length();
        float asphaltLeft = 0.0f, asphaltRight = 0.0f;
        int markings = 0, dashed = 0, misplaced = 0, offPattern = 0, offPath = 0;
        for (const Placed& v : Vertices(*creator)) {
            if (v.along < 0.0f || v.along > length) continue;  // ground past the ends
            // Two centimetres of slack along the road. A larger value means the vertex was not
            // placed on the cross-section that its texture coordinate names.
            if (std::fabs(v.ahead) > 0.02f) ++offPath;
            if (v.color == creator->asphaltColor) {
                EXPECT_NEAR(v.lift, 0.0f, 1e-3f);
                asphaltLeft = std::min(asphaltLeft, v.lateral);
                asphaltRight = std::max(asphaltRight, v.lateral);
            }
            // Vertex colour is the only thing that tells the parts of the road apart here, so the
            // marking colour must differ from the other colours of the road.
            if (!(v.color == creator->markingColor)) continue;
            ++markings;
            EXPECT_GT(v.lift, 0.005f) << "markings float above the asphalt";
            // Which line does the vertex belong to: an edge line or a lane line?
            const float edgeHalf = creator->edgeLineWidth * 0.5f + 1e-3f, laneHalf = creator->laneLineWidth * 0.5f + 1e-3f;
            // The outer fabs folds both edge lines onto one test. Edge lines are not held to the
            // dash pattern, so they are done here.
            if (std::fabs(std::fabs(v.lateral) - c.edgeLine) <= edgeHalf) continue;
            bool onLane = false;
            for (const float offset : c.laneLines) onLane = onLane || std::fabs(v.lateral - offset) <= laneHalf;
            if (!onLane) {
                ++misplaced;
                continue;
            }
            ++dashed;
            // Dashes cover 0..3 m of every 9 m along the road.
            const float phase = std::fmod(v.along, period);
            // The second condition is for rounding at the start of a dash: one that begins at 18 m
            // but is stored as 17.999 has a phase of 8.999 in a 9 m period, which is a dash start
            // and not a point deep in the gap.
            if (phase > creator->dashLength + 1e-2f && phase < period - 1e-2f) ++offPattern;
        }
        EXPECT_EQ(offPath, 0) << "every vertex lies on the cross-section of its distance";
        EXPECT_NEAR(asphaltLeft, -c.roadWidth, 1e-3f);
        EXPECT_NEAR(asphaltRight, c.roadWidth, 1e-3f);
        EXPECT_GT(markings, 0);
        EXPECT_EQ(misplaced, 0);
        EXPECT_EQ(offPattern, 0);
        // Makes sure the pattern check above had vertices to look at: roads with lane lines must
        // have dashed vertices, and the one-lane road must have none.
        EXPECT_EQ(dashed > 0, !c.laneLines.empty());
    }
}

TEST_F(RoadMeshCreatorTest, ChunksCoverTheWholeLengthInOrder) {
    struct Case {
        const char* name;
        std::vector<Vector3> points;
        bool closed;
        float chunkLength;
    };
    const Case cases[] = {{"winding road in 100 m chunks", kWinding, false, 100.0f},
                          {"exact multiple", {{0, 0, 0}, {0, 0, 300}}, false, 100.0f},
                          {"shorter than one chunk", {{0, 0, 0}, {0, 0, 40}}, false, 100.0f},
                          {"closed loop", {{0, 0, 0}, {200, 0, 0}, {200, 0, 200}, {0, 0, 200}}, true, 75.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::GameObject* object = world.CreateGameObject(c.name);
        auto* spline = object->AddComponent<SplinePathComponent>();
        spline->SetControlPoints(c.points);
        spline->SetClosed(c.closed);
        auto* creator = object->AddComponent<RoadMeshCreator>();
        creator->chunkLength = c.chunkLength;
        creator->Rebuild();
        // Read from the spline after closing it, since a closed path also includes the stretch
        // from the last point back to the first.
        const float length = spline->Length();
        const auto& chunks = creator->Chunks();
        // A last partial chunk counts as a whole one, so 40 m in 100 m chunks gives one. The small
        // subtraction keeps a length measured a hair over a multiple from asking for an extra
        // chunk: 300.005 / 100 - 0.0001 still rounds up to 3.
        ASSERT_EQ(chunks.size(), static_cast<size_t>(std::ceil(length / c.chunkLength - 1e-4f)));
        float covered = 0.0f;
        for (size_t i = 0; i < chunks.size(); ++i) {
            const RoadMeshCreator::Chunk& chunk = chunks[i];
            // The first chunk must start at 0 and each later one at the previous end, so together
            // with the check after the loop there are neither gaps nor overlaps.
            EXPECT_FLOAT_EQ(chunk.from, covered) << "chunk " << i << " starts where the last ended";
            EXPECT_GT(chunk.to, chunk.from);
            EXPECT_LE(chunk.to - chunk.from, c.chunkLength + 1e-3f);
            covered = chunk.to;
            ASSERT_TRUE(chunk.object);
            auto* renderer = chunk.object->GetComponent<Engine::MeshRenderer>();
            ASSERT_NE(renderer, nullptr);
            EXPECT_EQ(renderer->GetMesh(), chunk.mesh.get());
            // The asphalt of a chunk spans exactly its stretch of road.
            float low = 1e9f, high = -1e9f;
            for (const Engine::MeshVertex& v : chunk.mesh->vertices) {
                // Ground is left out because it runs on past both ends of the road and would widen
                // the range of the first and last chunk.
                if (!(v.color == creator->asphaltColor)) continue;
                low = std::min(low, v.uv.y);
                high = std::max(high, v.uv.y);
            }
            EXPECT_NEAR(low, chunk.from, 1e-3f);
            EXPECT_NEAR(high, chunk.to, 1e-3f);
        }
        EXPECT_NEAR(covered, length, 1e-3f);
    }
}

TEST_F(RoadMeshCreatorTest, KerbsLineTheBendsOnlyAndGroundReachesFarAndPastTheEnds) {
    // 300 m straight, then a quarter circle of 60 m radius, then straight again.
    std::vector<Vector3> points{{0, 0, 0}, {0, 0, 300}};
    // The circle's centre is (60, 300). The first point is about (1.1, 311.7) and the last (60,
    // 360), so the road enters the bend heading along +Z and leaves it along +X, in line with both
    // straights.
    for (int i = 1; i <= 8; ++i) {
        const float a = 0.5f * Engine::Mathf::PI * static_cast<float>(i) / 8.0f;
        points.push_back({60.0f - 60.0f * std::cos(a), 0.0f, 300.0f + 60.0f * std::sin(a)});
    }
    points.push_back({300, 0, 360});
    RoadMeshCreator* creator = MakeRoad(points);
    const float length = creator->Path()->Length();
    // The kerb limits start inside out so that the first kerb vertex sets both. The ground limits
    // start at the ends of the path, so they only move if ground lies beyond them.
    float kerbFirst = 1e9f, kerbLast = -1e9f, groundFar = 0.0f, groundBefore = 0.0f, groundAfter = length;
    for (const Placed& v : Vertices(*creator)) {
        if (v.color == creator->kerbColor || v.color == creator->kerbAltColor) {
            kerbFirst = std::min(kerbFirst, v.along);
            kerbLast = std::max(kerbLast, v.along);
            EXPECT_GE(std::fabs(v.lateral), creator->roadWidth - 1e-3f) << "kerbs lie outside the asphalt";
        }
        if (v.color == creator->farGroundColor) groundFar = std::max(groundFar, std::fabs(v.lateral));
        groundBefore = std::min(groundBefore, v.along);
        groundAfter = std::max(groundAfter, v.along);
    }
    EXPECT_GT(kerbFirst, 280.0f) << "no kerbs along the first straight";
    EXPECT_LT(kerbFirst, 310.0f);
    // The quarter circle is 0.5 * PI * 60, about 94 m long, so the bend ends near 394 m. The 20 m
    // of slack allows kerbs to run out a little after it, up to about 414 m.
    EXPECT_LT(kerbLast, 300.0f + 0.5f * Engine::Mathf::PI * 60.0f + 20.0f) << "none along the last straight";
    EXPECT_NEAR(groundFar, creator->groundReach, 1.0f);
    EXPECT_NEAR(groundBefore, -creator->endExtension, 1e-3f);
    EXPECT_NEAR(groundAfter, length + creator->endExtension, 1e-3f);
    // GroundDrop is compared as a signed height: the value at the outer reach must be lower than
    // the one a metre beyond the verge.
    EXPECT_LT(creator->GroundDrop(creator->groundReach), creator->GroundDrop(creator->VergeEdge() + 1.0f))
        << "the ground falls away from the road";

    // A straight road over a hill: the crest is no bend, and the surface follows the rise.
    RoadMeshCreator* hill = MakeRoad({{200, 0, 0}, {200, 0, 100}, {200, 20, 180}, {200, 0, 260}, {200, 0, 400}});
    int kerbs = 0;
    float highest = 0.0f;
    for (const Placed& v : Vertices(*hill)) {
        kerbs += v.color == hill->kerbColor || v.color == hill->kerbAltColor;
        if (v.color == hill->asphaltColor) highest = std::max(highest, v.world.y);
    }
    EXPECT_EQ(kerbs, 0);
    // The curve passes through the control point at height 20, but the cross-sections may fall on
    // either side of the crest, hence the half metre of tolerance.
    EXPECT_NEAR(highest, 20.0f, 0.5f);
}

TEST_F(RoadMeshCreatorTest, FarVersionHasSparserCrossSectionsOfTheSameSurfaceAndTheSameKerbBlocks) {
    // Bends of a few hundred metres and one of 60 m, so that kerbs are built.
    std::vector<Vector3> points = kWinding;
    // The same quarter circle as in the kerb test, moved to start at (0, 0, 900), where the
    // winding points end.
    for (int i = 1; i <= 8; ++i) {
        const float a = 0.5f * Engine::Mathf::PI * static_cast<float>(i) / 8.0f;
        points.push_back({60.0f - 60.0f * std::cos(a), 0.0f, 900.0f + 60.0f * std::sin(a)});
    }
    RoadMeshCreator* creator = MakeRoad(points);
    size_t nearTriangles = 0, farTriangles = 0;
    for (const RoadMeshCreator::Chunk& chunk : creator->Chunks()) {
        // Must stop the test here: Vertices dereferences the far mesh of every chunk further down.
        ASSERT_NE(chunk.farMesh, nullptr);
        auto* renderer = chunk.object->GetComponent<Engine::MeshRenderer>();
        EXPECT_EQ(renderer->FarMesh(), chunk.farMesh.get());
        EXPECT_FLOAT_EQ(renderer->FarDistance(), creator->farDetailDistance);
        EXPECT_LT(chunk.farMesh->TriangleCount(), chunk.mesh->TriangleCount());
        nearTriangles += chunk.mesh->TriangleCount();
        farTriangles += chunk.farMesh->TriangleCount();
    }
    // Multiplied before dividing, as this is integer arithmetic; 6 / 10 on its own would be 0.
    EXPECT_LT(farTriangles, nearTriangles * 6 / 10);
    // Each far vertex lies on a cross-section at the same offset, lift and colour as a near one:
    // the far version is the near surface sampled less often, nothing moved or recoloured.
    const float length = creator->Path()->Length();
    const std::vector<Placed> nearVertices = Vertices(*creator), farVertices = Vertices(*creator, true);
    // Distance along the road is deliberately not compared, so a match may come from anywhere on
    // the road. The check of ahead below is what ties a far vertex to its own cross-section.
    auto same = [](const Placed& a, const Placed& b) {
        return std::fabs(a.lateral - b.lateral) < 1e-3f && std::fabs(a.lift - b.lift) < 1e-3f && a.color == b.color;
    };
    int kerbsNear = 0, kerbsFar = 0;
    for (const Placed& f : farVertices) {
        EXPECT_TRUE(std::any_of(nearVertices.begin(), nearVertices.end(), [&](const Placed& n) { return same(f, n); }))
            << "far vertex at " << f.along << " m, " << f.lateral << " m across, has no near counterpart";
        if (f.along >= 0.0f && f.along <= length) {
            EXPECT_NEAR(f.ahead, 0.0f, 1e-2f) << "on a cross-section of the path";
        }
        kerbsFar += f.color == creator->kerbColor || f.color == creator->kerbAltColor;
    }
    for (const Placed& n : nearVertices) kerbsNear += n.color == creator->kerbColor || n.color == creator->kerbAltColor;
    EXPECT_GT(kerbsNear, 0);
    // Kerbs are exempt from the thinning: dropping cross-sections there would merge or stretch the
    // alternating colour blocks, so the vertex counts must be equal.
    EXPECT_EQ(kerbsFar, kerbsNear) << "kerb blocks keep their length from far away";
    // No far cross-section gap is longer than farSampleSpacing along the asphalt.
    std::vector<float> stations;
    for (const Placed& f : farVertices) {
        if (f.color == creator->asphaltColor) stations.push_back(f.along);
    }
    std::sort(stations.begin(), stations.end());
    // One cross-section gives several asphalt vertices, and neighbouring chunks both have one at
    // their shared border. Stations within a millimetre are merged, so 100, 100.0004 and 106
    // become 100 and 106. This relies on the sort, since unique only compares neighbours.
    stations.erase(std::unique(stations.begin(), stations.end(), [](float a, float b) { return b - a < 1e-3f; }), stations.end());
    ASSERT_GT(stations.size(), 2u);
    for (size_t i = 1; i < stations.size(); ++i) EXPECT_LE(stations[i] - stations[i - 1], creator->farSampleSpacing + 1e-3f);

    // No far version when it would be no sparser, or is never drawn.
    struct Case {
        const char* name;
        float spacing, distance;
    };
    // Each case leaves the other setting above zero, so a missing far version comes from the
    // setting it is named after.
    const Case off[] = {{"spacing 0", 0.0f, 150.0f}, {"as dense as the near one", 2.0f, 150.0f}, {"distance 0", 6.0f, 0.0f}};
    for (const Case& c : off) {
        SCOPED_TRACE(c.name);
        RoadMeshCreator* road = MakeRoad({{0, 0, 0}, {0, 0, 300}});
        road->farSampleSpacing = c.spacing;
        road->farDetailDistance = c.distance;
        road->Rebuild();
        for (const RoadMeshCreator::Chunk& chunk : road->Chunks()) {
            EXPECT_EQ(chunk.farMesh, nullptr);
            // The renderer is checked as well as the chunk, so that it cannot go on pointing at a
            // far mesh the chunk no longer has.
            EXPECT_EQ(chunk.object->GetComponent<Engine::MeshRenderer>()->FarMesh(), nullptr);
        }
    }
}

TEST_F(RoadMeshCreatorTest, MissingOrEmptyPathIsReportedOnceAndBuildsNothing) {
    // Starts before any creator is added, because building happens on adding and errors logged
    // then would otherwise be missed.
    TestSupport::LogCapture log;
    Engine::GameObject* bare = world.CreateGameObject("NoSpline");
    auto* alone = bare->AddComponent<RoadMeshCreator>();
    EXPECT_TRUE(alone->Chunks().empty());

    Engine::GameObject* flat = world.CreateGameObject("OnePoint");
    // Two control points in the same place: the spline is there and has points, but its length is
    // 0. This must be reported differently from a missing component.
    flat->AddComponent<SplinePathComponent>()->SetControlPoints({{5, 0, 5}, {5, 0, 5}});
    auto* empty = flat->AddComponent<RoadMeshCreator>();
    EXPECT_TRUE(empty->Chunks().empty());
    // Gives the creators two frames in which they could repeat their errors; the count of two
    // below shows that each reported once.
    Step(2);

    const std::vector<std::string> errors = log.Errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("NoSpline"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("SplinePathComponent"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("OnePoint"), std::string::npos) << errors[1];
    EXPECT_NE(errors[1].find("length 0"), std::string::npos) << errors[1];
    // A failed build must not leave an empty parent object for chunks behind.
    EXPECT_EQ(bare->transform().ChildCount(), 0);
}

TEST_F(RoadMeshCreatorTest, MistypedSizesBuildABoundedRoad) {
    struct Case {
        const char* name;
        void (*set)(RoadMeshCreator&);
    };
    // Each value would make the mesh explode if taken literally on a 300 m road: 1e-5 m spacing
    // means 30 million cross-sections, 1 cm chunks mean 30000 objects, and a 2 mm dash period
    // means 150000 dashes. The creator has to limit them itself.
    const Case cases[] = {
        {"hair-thin cross-sections", [](RoadMeshCreator& c) { c.sampleSpacing = 1e-5f; }},
        {"centimetre chunks", [](RoadMeshCreator& c) { c.chunkLength = 0.01f; }},
        {"millimetre dashes", [](RoadMeshCreator& c) {
             c.dashLength = 0.001f;
             c.gapLength = 0.001f;
         }},
        {"five hundred lanes", [](RoadMeshCreator& c) { c.laneCount = 500; }},
        {"ground to the moon", [](RoadMeshCreator& c) { c.endExtension = 4e8f; }},
    };
    // The same 300 m with default settings is the yardstick, so the limit moves along if the
    // defaults change.
    RoadMeshCreator* normal = MakeRoad({{0, 0, 0}, {0, 0, 300}});
    size_t usual = 0;
    for (const auto& chunk : normal->Chunks()) usual += chunk.mesh->TriangleCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoadMeshCreator* road = MakeRoad({{0, 0, 0}, {0, 0, 300}}, false, c.set);
        size_t triangles = 0;
        for (const auto& chunk : road->Chunks()) triangles += chunk.mesh->TriangleCount();
        // Refusing to build would also stay under the upper limit, so some road is required.
        EXPECT_GT(triangles, 0u);
        EXPECT_LT(triangles, usual * 12) << "at most about ten times the usual road";
        EXPECT_LE(road->Chunks().size(), 30u);
    }
}

TEST_F(RoadMeshCreatorTest, CopyOfABuiltRoadBuildsItsOwnChunksOnce) {
    RoadMeshCreator* creator = MakeRoad({{0, 0, 0}, {0, 0, 250}});
    // 250 m rounds up to three chunks, the last one partial. This depends on the default chunk
    // length, which must be at least 84 m or so and below 125 m.
    ASSERT_EQ(creator->Chunks().size(), 3u);
    Engine::GameObject* copy = world.Instantiate(*creator->gameObject(), Vector3(100, 0, 0), Engine::Quaternion(1, 0, 0, 0));
    auto* copied = copy->GetComponent<RoadMeshCreator>();
    // The copy has its chunks as soon as Instantiate returns, before any frame has run.
    ASSERT_EQ(copied->Chunks().size(), 3u);
    Step(1);  // the copied-over chunks are gone at the end of the frame
    // Chunks hang under one parent object below the road. If the parent that was copied along with
    // the road survived next to the newly built one, there would be two here.
    ASSERT_EQ(copy->transform().ChildCount(), 1);
    EXPECT_EQ(copy->transform().GetChild(0)->ChildCount(), 3);
    // The original road starts at x = 0, so 100 shows that the chunk follows the copy's position
    // and is not one of the original's.
    EXPECT_NEAR(copied->Chunks()[0].object->transform().Position().x, 100.0f, 1e-3f) << "the copy's road is its own";
}

}  // namespace
