// Procedural meshes: closed shapes face outwards, the road strip follows its centre line.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/MeshFactory.h"

namespace {

using namespace Engine;

// Every triangle's winding agrees with its vertices' normals (front faces are the drawn ones).
void ExpectWindingMatchesNormals(const Mesh& mesh, const char* name) {
    int wrong = 0;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const MeshVertex& a = mesh.vertices[mesh.indices[i]];
        const Vector3 cross = glm::cross(mesh.vertices[mesh.indices[i + 1]].position - a.position,
                                         mesh.vertices[mesh.indices[i + 2]].position - a.position);
        // Left-handed coordinates: a front face's plain cross product points into the face.
        if (glm::dot(cross, a.normal) > 0.0f) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << name;
}

TEST(MeshFactoryTest, BuiltInShapesAreWoundOutwardsAndSized) {
    struct Case {
        const char* name;
        Vector3 low, high;
    };
    const Case cases[] = {{"Box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                          {"Cylinder", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                          {"Sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                          {"Plane", {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
                          {"Quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
                          {"Wedge", {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}}};
    for (const Case& c : cases) {
        auto mesh = MeshFactory::BuiltIn(c.name);
        ASSERT_NE(mesh, nullptr) << c.name;
        ExpectWindingMatchesNormals(*mesh, c.name);
        const auto [low, high] = mesh->Bounds();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(low[axis], c.low[axis], 1e-3f) << c.name << " axis " << axis;
            EXPECT_NEAR(high[axis], c.high[axis], 1e-3f) << c.name << " axis " << axis;
        }
    }
    EXPECT_EQ(MeshFactory::BuiltIn("Teapot"), nullptr);
}

TEST(MeshFactoryTest, RoundedBoxHasTheRequestedBoundsWithEveryPointOnTheRoundedSurface) {
    struct Case {
        Vector3 size;
        float radius;
        float effectiveRadius;  // clamped to half the smallest side
    };
    const Case cases[] = {{{1, 1, 1}, 0.1f, 0.1f},
                          {{2.0f, 0.5f, 4.0f}, 0.2f, 0.2f},
                          {{1, 1, 1}, 5.0f, 0.5f},
                          {{0.6f, 2.0f, 3.0f}, 0.3f, 0.3f},
                          {{1, 2, 3}, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        const std::string name = "size " + std::to_string(c.size.x) + "x" + std::to_string(c.size.y) + "x" +
                                 std::to_string(c.size.z) + " radius " + std::to_string(c.radius);
        auto mesh = MeshFactory::RoundedBox(c.size, c.radius, 4);
        ASSERT_GT(mesh->TriangleCount(), 0u) << name;
        ExpectWindingMatchesNormals(*mesh, name.c_str());
        const auto [low, high] = mesh->Bounds();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(low[axis], -c.size[axis] * 0.5f, 1e-4f) << name << " axis " << axis;
            EXPECT_NEAR(high[axis], c.size[axis] * 0.5f, 1e-4f) << name << " axis " << axis;
        }
        // Every vertex lies the radius outside the inner box, along its normal: no sharp corner
        // or edge is left, and the shading follows the round.
        const Vector3 inner = c.size * 0.5f - Vector3(c.effectiveRadius);
        int off = 0;
        for (const MeshVertex& v : mesh->vertices) {
            const Vector3 out = v.position - glm::clamp(v.position, -inner, inner);
            if (std::fabs(glm::length(out) - c.effectiveRadius) > 1e-4f) ++off;
            if (c.effectiveRadius > 0 && glm::dot(glm::normalize(out), v.normal) < 0.9999f) ++off;
        }
        EXPECT_EQ(off, 0) << name;
    }
    EXPECT_NE(MeshFactory::BuiltIn("RoundedBox"), nullptr);
}

TEST(MeshFactoryTest, RoadStripFollowsItsCentreLineWithDashedLaneMarkings) {
    RoadStripShape shape;
    shape.width = 9.0f;
    shape.laneCount = 3;
    shape.edgeLines = false;
    shape.dashLength = 2.0f;
    shape.gapLength = 2.0f;
    // A quarter circle of radius 50 m, with a duplicate point that must be skipped.
    for (int i = 0; i <= 90; ++i) {
        const float a = glm::radians(static_cast<float>(i));
        shape.centre.push_back({50.0f - 50.0f * std::cos(a), 0, 50.0f * std::sin(a)});
        if (i == 10) shape.centre.push_back(shape.centre.back());
    }
    auto mesh = MeshFactory::RoadStrip(shape);
    ExpectWindingMatchesNormals(*mesh, "road");
    // Every surface vertex lies half the width from the circle's centre line.
    int surface = 0, marking = 0;
    for (const MeshVertex& v : mesh->vertices) {
        const float radius = glm::length(Vector2(v.position.x - 50.0f, v.position.z));
        if (v.position.y == 0.0f) {
            ++surface;
            EXPECT_NEAR(std::fabs(radius - 50.0f), 4.5f, 0.02f);
        } else {
            ++marking;
            // Lane borders at ±1.5 m from the centre line, markings 0.15 m wide.
            EXPECT_NEAR(std::fabs(radius - 50.0f), 1.5f, 0.1f);
        }
    }
    EXPECT_EQ(surface, 90 * 4);
    // Two dashed lines of about 78.5 m, half of it painted, 4 vertices per piece at least.
    EXPECT_GT(marking, 2 * 4 * 19);
    EXPECT_LT(marking, 2 * 4 * 90);
    EXPECT_TRUE(MeshFactory::RoadStrip(RoadStripShape{})->vertices.empty()) << "no centre line, no road";
}

}  // namespace

TEST(MeshSummaryTest, EvenNormalsTellSurfacesThatLightPerVertexLikePerPixel) {
    struct Case {
        const char* name;
        float degrees;  // between the corner normals of one triangle
        bool even;
    };
    const Case cases[] = {{"flat", 0.0f, true}, {"gently curved", 6.0f, true}, {"rounded", 20.0f, false}};
    for (const Case& c : cases) {
        Mesh mesh;
        const float half = c.degrees * 0.5f * Mathf::Deg2Rad;
        MeshVertex a, b, d;
        a.position = {0, 0, 0};
        b.position = {1, 0, 0};
        d.position = {0, 0, 1};
        a.normal = {-std::sin(half), std::cos(half), 0};
        b.normal = {std::sin(half), std::cos(half), 0};
        d.normal = Vector3(0, 2, 0);  // any length
        mesh.AddVertex(a);
        mesh.AddVertex(b);
        mesh.AddVertex(d);
        mesh.indices = {0, 1, 2};
        EXPECT_EQ(mesh.Summary().evenNormals, c.even) << c.name;
        EXPECT_FALSE(mesh.Summary().faceted) << c.name << ": corner normals differ in length";
    }
    EXPECT_TRUE(MeshFactory::Box()->Summary().evenNormals) << "flat faces";
    EXPECT_FALSE(MeshFactory::Sphere()->Summary().evenNormals);
    Mesh broken = *MeshFactory::Box();
    broken.indices.push_back(9999);
    broken.MarkChanged();
    EXPECT_FALSE(broken.Summary().evenNormals) << "indices past the vertices";
}
