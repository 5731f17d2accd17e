// Detail and buried parts of built models: the far detail keeps the outline with fewer
// triangles, large parts keep their detail, and a floor drops only what lies wholly beneath it.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "road/ModelBuilder.h"

namespace {

using Engine::Color;
using Engine::Vector3;

struct Bounds {
    Vector3 low{1e9f}, high{-1e9f};
};
Bounds BoundsOf(const Engine::Mesh& mesh) {
    Bounds b;
    for (const uint32_t i : mesh.indices) {
        b.low = glm::min(b.low, mesh.vertices[i].position);
        b.high = glm::max(b.high, mesh.vertices[i].position);
    }
    return b;
}

TEST(ModelBuilderTest, FarDetailHasFewerTrianglesOnSmallRoundPartsAndTheSameOutline) {
    struct Case {
        const char* what;
        std::function<void(ModelBuilder&)> build;
        bool cheaper;
    };
    const Case cases[] = {
        {"tree crown", [](ModelBuilder& b) { b.Sphere({0, 3, 0}, {3, 2.9f, 3}, Color::White(), 5, 8); }, true},
        {"wheel", [](ModelBuilder& b) { b.Cylinder({0, 0.3f, 0}, {0.66f, 0.2f, 0.66f}, Color::White(), {0, 0, 90}, 12); }, true},
        {"pine", [](ModelBuilder& b) { b.Cone({0, 1, 0}, 3.0f, 3.0f, Color::White(), 8); }, true},
        {"car body", [](ModelBuilder& b) { b.Rounded({0, 0.6f, 0}, {1.8f, 0.7f, 4.0f}, 0.2f, Color::White(), {}, 2); }, true},
        {"box", [](ModelBuilder& b) { b.Box({0, 1, 0}, {2, 2, 2}, Color::White()); }, false},
        {"hill wider than a house", [](ModelBuilder& b) { b.Sphere({0, -4, 0}, {80, 30, 50}, Color::White(), 6, 10); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelBuilder full, far(ModelDetail::Far);
        c.build(full);
        c.build(far);
        const size_t a = full.Target().TriangleCount(), b = far.Target().TriangleCount();
        if (c.cheaper) EXPECT_LT(b, a);
        else EXPECT_EQ(b, a);
        const Bounds fa = BoundsOf(full.Target()), fb = BoundsOf(far.Target());
        const float tolerance = 0.2f * glm::length(fa.high - fa.low);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(fa.low[axis], fb.low[axis], tolerance);
            EXPECT_NEAR(fa.high[axis], fb.high[axis], tolerance);
        }
    }
}

TEST(ModelBuilderTest, AFloorDropsOnlyTrianglesWhollyBelowItAndTheVerticesOnlyTheyUsed) {
    ModelBuilder whole, buried;
    whole.Sphere({0, 0, 0}, Vector3(10.0f), Color::White(), 6, 10);
    buried.SetFloor(-1.0f);
    buried.Sphere({0, 0, 0}, Vector3(10.0f), Color::White(), 6, 10);
    buried.ClearFloor();
    buried.Box({0, -20, 0}, Vector3(1.0f), Color::White());  // added after the floor was lifted
    const Engine::Mesh& a = whole.Target();
    const Engine::Mesh& b = buried.Target();
    EXPECT_LT(b.TriangleCount(), a.TriangleCount() * 3 / 4 + 12);
    EXPECT_GT(b.TriangleCount(), a.TriangleCount() / 3 + 12) << "the part above the floor stays";
    // Every kept sphere triangle reaches above the floor; the box below it was kept whole.
    int boxTriangles = 0;
    for (size_t i = 0; i + 2 < b.indices.size(); i += 3) {
        float top = -1e9f;
        for (size_t k = 0; k < 3; ++k) {
            ASSERT_LT(b.indices[i + k], b.vertices.size());
            top = std::max(top, b.vertices[b.indices[i + k]].position.y);
        }
        if (top < -15.0f) ++boxTriangles;
        else EXPECT_GE(top, -1.0f);
    }
    EXPECT_EQ(boxTriangles, 12);
    // The top of the sphere is untouched, and no vertex is left unused.
    EXPECT_FLOAT_EQ(BoundsOf(a).high.y, BoundsOf(b).high.y);
    std::vector<bool> used(b.vertices.size(), false);
    for (const uint32_t i : b.indices) used[i] = true;
    EXPECT_EQ(std::count(used.begin(), used.end(), false), 0);
}

}  // namespace
