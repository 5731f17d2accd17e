// Procedural meshes: closed shapes face outwards, the road strip follows its centre line.

#include <gtest/gtest.h>

#include <cmath>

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
