/*
 * Builds triangle meshes on the CPU: simple solids, flat squares, a road strip with lane markings,
 * and merged copies of other meshes. The builders hand a facing direction over with their
 * triangles, so the winding follows from the normals and not from the order of the corners;
 * vertices therefore have to be added before the triangles that name them. A shape function
 * returns a new mesh that its caller may change, whereas BuiltIn hands out one cached instance per
 * name. Placement makes the kind of matrix Append takes to put a part into a larger mesh.
 */
#include "engine/render/MeshFactory.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

namespace Engine::MeshFactory {

namespace {

MeshVertex V(const Vector3& p, const Vector3& n, const Vector2& uv, const Color& c = Color::White()) {
    MeshVertex v;
    v.position = p;
    v.normal = n;
    v.uv = uv;
    v.color = c;
    return v;
}

// One box face: centre c, normal n, half-extent vectors a and b spanning the face.
void BoxFace(Mesh& mesh, const Vector3& c, const Vector3& n, const Vector3& a, const Vector3& b) {
    // The corners go around the edge of the face, as AddQuad requires; swapping two of them would
    // make the quad cross itself.
    mesh.AddQuad(V(c - a - b, n, {0, 0}), V(c + a - b, n, {1, 0}), V(c + a + b, n, {1, 1}), V(c - a + b, n, {0, 1}));
}

}  // namespace

// Each face is centred at the half extent along its own axis and spanned by the other two half
// extents. A size of (2, 4, 6) gives h = (1, 2, 3), so the +X face is centred at (1, 0, 0) and
// reaches 3 along Z and 2 along Y. Faces are separate quads with their own normals, which keeps
// the edges sharp.
std::shared_ptr<Mesh> Box(const Vector3& size) {
    auto mesh = std::make_shared<Mesh>();
    const Vector3 h = size * 0.5f;
    BoxFace(*mesh, {h.x, 0, 0}, {1, 0, 0}, {0, 0, h.z}, {0, h.y, 0});
    BoxFace(*mesh, {-h.x, 0, 0}, {-1, 0, 0}, {0, 0, h.z}, {0, h.y, 0});
    BoxFace(*mesh, {0, h.y, 0}, {0, 1, 0}, {h.x, 0, 0}, {0, 0, h.z});
    BoxFace(*mesh, {0, -h.y, 0}, {0, -1, 0}, {h.x, 0, 0}, {0, 0, h.z});
    BoxFace(*mesh, {0, 0, h.z}, {0, 0, 1}, {h.x, 0, 0}, {0, h.y, 0});
    BoxFace(*mesh, {0, 0, -h.z}, {0, 0, -1}, {h.x, 0, 0}, {0, h.y, 0});
    return mesh;
}

std::shared_ptr<Mesh> RoundedBox(const Vector3& size, float radius, int segments) {
    segments = std::max(segments, 1);
    const Vector3 h = glm::abs(size) * 0.5f;
    // Limiting r to the smallest half extent keeps every component of `inner` at zero or above,
    // which the clamp to -inner..inner further down needs.
    const float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
    // Each face is a grid whose lines are dense over the rounded border and sparse over the flat
    // middle. Every grid point is pulled onto the surface that lies `r` outside the inner box, so
    // faces, edges and corners come out of one rule.
    const Vector3 inner = h - Vector3(r);
    // Grid line positions along each axis, shared by the faces that span it. A side of 1 with
    // radius 0.1 and 3 segments gets -0.5, -0.467, -0.433, -0.4, then 0.4, 0.433, 0.467, 0.5:
    // eight lines, so a face has 7 x 7 cells.
    std::array<std::vector<float>, 3> lines;
    for (int axis = 0; axis < 3; ++axis) {
        std::vector<float>& at = lines[static_cast<size_t>(axis)];
        // Without rounding, one line at each end is enough; the max(steps, 1) below then avoids
        // dividing zero by zero.
        const int steps = r > 0.0f ? segments : 0;
        for (int i = 0; i <= steps; ++i) at.push_back(-h[axis] + r * static_cast<float>(i) / static_cast<float>(std::max(steps, 1)));
        for (int i = 0; i <= steps; ++i) at.push_back(inner[axis] + r * static_cast<float>(i) / static_cast<float>(std::max(steps, 1)));
        // A side fully rounded (or flat) leaves repeated lines: drop them, no zero-area strips.
        at.erase(std::unique(at.begin(), at.end(), [](float a, float b) { return std::fabs(a - b) < 1e-6f; }), at.end());
    }
    auto mesh = std::make_shared<Mesh>();
    for (int axis = 0; axis < 3; ++axis) {
        const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
        const std::vector<float>& us = lines[static_cast<size_t>(ua)];
        const std::vector<float>& vs = lines[static_cast<size_t>(va)];
        for (const float side : {-1.0f, 1.0f}) {
            // Every face starts its own block of vertices, so the indices below count from here.
            // Where two faces meet they compute the same point and, with a radius, the same
            // normal, so no seam shows in the lighting.
            const auto first = static_cast<uint32_t>(mesh->vertices.size());
            for (const float v : vs) {
                for (const float u : us) {
                    Vector3 p(0.0f);
                    p[axis] = side * h[axis];
                    p[ua] = u;
                    p[va] = v;
                    // The nearest point of the inner box is the centre of the rounding, and the
                    // direction from it to the grid point is the normal. For a unit cube with
                    // radius 0.1, the corner (0.5, 0.5, 0.5) has core (0.4, 0.4, 0.4) and normal
                    // (0.577, 0.577, 0.577), so the vertex lands at about 0.458 on each axis.
                    const Vector3 core = glm::clamp(p, -inner, inner);
                    const Vector3 out = p - core;
                    Vector3 normal(0.0f);
                    normal[axis] = side;
                    // With a radius of zero the grid point is its own core and has no direction to
                    // normalise, so the plain face normal stays.
                    if (glm::length(out) > 1e-6f) normal = glm::normalize(out);
                    // The texture coordinates come from the flat grid position and not from the
                    // pulled-in vertex, so they run evenly over the face.
                    mesh->AddVertex(V(core + normal * r, normal,
                                      {(u + h[ua]) / (2.0f * h[ua]), (v + h[va]) / (2.0f * h[va])}));
                }
            }
            const auto row = static_cast<uint32_t>(us.size());
            for (uint32_t j = 0; j + 1 < vs.size(); ++j) {
                for (uint32_t i = 0; i + 1 < row; ++i) {
                    const uint32_t a = first + j * row + i, b = a + 1, c = a + row + 1, d = a + row;
                    // Only the direction of this sum matters, for the winding. All four normals
                    // lean towards the same side of the box, so they can't cancel out.
                    const Vector3 n = mesh->vertices[a].normal + mesh->vertices[b].normal +
                                      mesh->vertices[c].normal + mesh->vertices[d].normal;
                    mesh->AddTriangle(a, b, c, n);
                    mesh->AddTriangle(a, c, d, n);
                }
            }
        }
    }
    return mesh;
}

// Side and cap vertices are separate even where they coincide, because a vertex holds one normal:
// radial on the side for round shading, along Y on the caps. Segments don't share vertices either,
// so the texture can run from u = 0 to 1 around the side without a special case at the seam.
std::shared_ptr<Mesh> Cylinder(int segments) {
    segments = std::max(segments, 3);
    auto mesh = std::make_shared<Mesh>();
    const uint32_t topCentre = mesh->AddVertex(V({0, 0.5f, 0}, {0, 1, 0}, {0.5f, 0.5f}));
    const uint32_t bottomCentre = mesh->AddVertex(V({0, -0.5f, 0}, {0, -1, 0}, {0.5f, 0.5f}));
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2.0f * Mathf::PI * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vector3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
        const float u0 = static_cast<float>(i) / static_cast<float>(segments);
        const float u1 = static_cast<float>(i + 1) / static_cast<float>(segments);
        const uint32_t s0 = mesh->AddVertex(V(d0 * 0.5f + Vector3(0, -0.5f, 0), d0, {u0, 0}));
        const uint32_t s1 = mesh->AddVertex(V(d1 * 0.5f + Vector3(0, -0.5f, 0), d1, {u1, 0}));
        const uint32_t s2 = mesh->AddVertex(V(d1 * 0.5f + Vector3(0, 0.5f, 0), d1, {u1, 1}));
        const uint32_t s3 = mesh->AddVertex(V(d0 * 0.5f + Vector3(0, 0.5f, 0), d0, {u0, 1}));
        // The direction halfway between the two edges faces outwards. At least three segments keep
        // d0 and d1 no more than 120 degrees apart; with two they would be opposite and their sum
        // would vanish.
        const Vector3 side = Normalized(d0 + d1);
        mesh->AddTriangle(s0, s1, s2, side);
        mesh->AddTriangle(s0, s2, s3, side);
        // The cap's texture coordinates map the circle into the unit square: the rim point along
        // +X gets (1, 0.5) and the centre (0.5, 0.5).
        const uint32_t t0 = mesh->AddVertex(V(d0 * 0.5f + Vector3(0, 0.5f, 0), {0, 1, 0}, {0.5f + d0.x * 0.5f, 0.5f + d0.z * 0.5f}));
        const uint32_t t1 = mesh->AddVertex(V(d1 * 0.5f + Vector3(0, 0.5f, 0), {0, 1, 0}, {0.5f + d1.x * 0.5f, 0.5f + d1.z * 0.5f}));
        mesh->AddTriangle(topCentre, t0, t1, {0, 1, 0});
        const uint32_t b0 = mesh->AddVertex(V(d0 * 0.5f + Vector3(0, -0.5f, 0), {0, -1, 0}, {0.5f + d0.x * 0.5f, 0.5f + d0.z * 0.5f}));
        const uint32_t b1 = mesh->AddVertex(V(d1 * 0.5f + Vector3(0, -0.5f, 0), {0, -1, 0}, {0.5f + d1.x * 0.5f, 0.5f + d1.z * 0.5f}));
        mesh->AddTriangle(bottomCentre, b0, b1, {0, -1, 0});
    }
    return mesh;
}

// Lays out a grid of rings + 1 rows from the top pole to the bottom one, with segments + 1
// columns. The last column repeats the positions of the first with u = 1, so the texture doesn't
// run backwards across the seam. The default 12 x 16 makes 13 x 17 = 221 vertices.
std::shared_ptr<Mesh> Sphere(int rings, int segments) {
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    auto mesh = std::make_shared<Mesh>();
    for (int r = 0; r <= rings; ++r) {
        const float v = static_cast<float>(r) / static_cast<float>(rings);
        const float polar = v * Mathf::PI;
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float azimuth = u * 2.0f * Mathf::PI;
            const Vector3 n(std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth));
            mesh->AddVertex(V(n * 0.5f, n, {u, 1.0f - v}));
        }
    }
    const auto row = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            const uint32_t a = r * row + s, b = a + 1, c = a + row, d = c + 1;
            const Vector3 n = Normalized(mesh->vertices[a].normal + mesh->vertices[d].normal);
            // In the first row a and b both lie on the top pole, and in the last row c and d both
            // lie on the bottom one. The triangle using both would have no area, so each of those
            // rows gets one triangle per segment.
            if (r != 0) mesh->AddTriangle(a, b, d, n);
            if (r + 1 != static_cast<uint32_t>(rings)) mesh->AddTriangle(a, d, c, n);
        }
    }
    return mesh;
}

std::shared_ptr<Mesh> Plane() {
    auto mesh = std::make_shared<Mesh>();
    BoxFace(*mesh, {0, 0, 0}, {0, 1, 0}, {0.5f, 0, 0}, {0, 0, 0.5f});
    return mesh;
}

std::shared_ptr<Mesh> Quad() {
    auto mesh = std::make_shared<Mesh>();
    BoxFace(*mesh, {0, 0, 0}, {0, 0, -1}, {0.5f, 0, 0}, {0, 0.5f, 0});
    return mesh;
}

std::shared_ptr<Mesh> Wedge() {
    auto mesh = std::make_shared<Mesh>();
    const float h = 0.5f;
    // Bottom, back wall (the high end), slope, then the two triangular sides.
    BoxFace(*mesh, {0, 0, 0}, {0, -1, 0}, {h, 0, 0}, {0, 0, h});
    // The wall is centred at height 0.5 and reaches 0.5 up and down, so it spans heights 0 to 1
    // above the base, which lies at y = 0.
    BoxFace(*mesh, {0, 0.5f, h}, {0, 0, 1}, {h, 0, 0}, {0, 0.5f, 0});
    // The ramp climbs 1 m over 1 m along (0, 1, 1); (0, 1, -1) is perpendicular to that and points
    // up and towards the low end.
    const Vector3 slope = Normalized(Vector3(0, 1, -1));
    mesh->AddQuad(V({-h, 0, -h}, slope, {0, 0}), V({h, 0, -h}, slope, {1, 0}), V({h, 1, h}, slope, {1, 1}),
                  V({-h, 1, h}, slope, {0, 1}));
    // Both sides list their corners in the same order, and the opposite normals make AddTriangle
    // wind them outwards.
    for (const float x : {-h, h}) {
        const Vector3 n(x > 0 ? 1.0f : -1.0f, 0, 0);
        const uint32_t a = mesh->AddVertex(V({x, 0, -h}, n, {0, 0}));
        const uint32_t b = mesh->AddVertex(V({x, 0, h}, n, {1, 0}));
        const uint32_t c = mesh->AddVertex(V({x, 1, h}, n, {1, 1}));
        mesh->AddTriangle(a, b, c, n);
    }
    return mesh;
}

// Cleans the centre line first, then works out a sideways direction and a running length per
// point, and builds the surface and the markings from those same arrays so that they bend
// together.
std::shared_ptr<Mesh> RoadStrip(const RoadStripShape& shape) {
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vector3> points;
    points.reserve(shape.centre.size());
    for (const Vector3& p : shape.centre) {
        // The distance is measured to the last point kept, not to the last one read, so tiny steps
        // add up: points at 0, 0.6 and 1.2 mm keep the first and the third.
        if (points.empty() || Distance(points.back(), p) > 1e-3f) points.push_back(p);
    }
    // Fewer than two distinct points give an empty mesh, not a null pointer.
    if (points.size() < 2) return mesh;

    // Frame at every point: the right-hand direction across the road, from the averaged tangent.
    std::vector<Vector3> rights(points.size());
    std::vector<float> along(points.size(), 0.0f);
    for (size_t i = 0; i < points.size(); ++i) {
        // At the ends the missing neighbour is replaced by the point itself, so the tangent there
        // is that of the single adjoining segment.
        const Vector3 prev = points[i > 0 ? i - 1 : i];
        const Vector3 next = points[i + 1 < points.size() ? i + 1 : i];
        Vector3 forward = Normalized(next - prev);
        rights[i] = Normalized(glm::cross(Up(), forward));
        // A unit vector has squared length 1, so less than 0.5 means the cross product vanished,
        // as for a vertical tangent. This relies on Normalized returning zero, not NaN, for a zero
        // vector.
        if (glm::dot(rights[i], rights[i]) < 0.5f) rights[i] = Right();
        if (i > 0) along[i] = along[i - 1] + Distance(points[i - 1], points[i]);
    }

    const float half = shape.width * 0.5f;
    const Vector3 up = Up();
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        // Dividing the length by the width keeps the texture's proportions: on a 6 m wide road v
        // grows by 1 every 6 m and goes past 1 on longer strips.
        const float v0 = along[i] / shape.width, v1 = along[i + 1] / shape.width;
        // Neighbouring quads use the same sideways direction at their common point, so the surface
        // has no gaps in bends.
        mesh->AddQuad(V(points[i] - rights[i] * half, up, {0, v0}, shape.surfaceColor),
                      V(points[i] + rights[i] * half, up, {1, v0}, shape.surfaceColor),
                      V(points[i + 1] + rights[i + 1] * half, up, {1, v1}, shape.surfaceColor),
                      V(points[i + 1] - rights[i + 1] * half, up, {0, v1}, shape.surfaceColor));
    }

    // Markings: lines at lane borders (dashed) and along the edges (solid), 1 cm above the surface.
    const Vector3 lift(0.0f, 0.01f, 0.0f);
    const float mw = shape.markingWidth * 0.5f;
    // Draws one line along the whole road, `offset` metres to the right of the centre (negative
    // for left).
    auto line = [&](float offset, bool dashed) {
        const float period = shape.dashLength + shape.gapLength;
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            float start = along[i], end = along[i + 1];
            const float segment = end - start;
            // Adding a short step to a large running length can round it away, and the divisions
            // by `segment` below need a positive value.
            if (segment <= 0.0f) continue;
            // Split the segment at dash boundaries so dashes follow curves.
            float s = start;
            while (s < end) {
                float e = end;
                bool on = true;
                if (dashed && period > 0.0f) {
                    // The phase is taken from the distance along the whole road, so a dash cut off
                    // at the end of a segment carries on in the next. With 3 m dashes and gaps on
                    // a segment from 0 to 10, s steps through 0, 3, 6 and 9, and quads are drawn
                    // for 0 to 3 and 6 to 9.
                    const float phase = std::fmod(s, period);
                    on = phase < shape.dashLength;
                    const float boundary = s - phase + (on ? shape.dashLength : period);
                    e = std::min(end, std::max(boundary, s + 1e-4f));
                }
                if (on) {
                    const float t0 = (s - start) / segment, t1 = (e - start) / segment;
                    const Vector3 c0 = glm::mix(points[i], points[i + 1], t0) + lift;
                    const Vector3 c1 = glm::mix(points[i], points[i + 1], t1) + lift;
                    // Blending two unit vectors shortens the result, so without normalising the
                    // line would drift towards the centre in bends.
                    const Vector3 r0 = Normalized(glm::mix(rights[i], rights[i + 1], t0));
                    const Vector3 r1 = Normalized(glm::mix(rights[i], rights[i + 1], t1));
                    mesh->AddQuad(V(c0 + r0 * (offset - mw), up, {0, 0}, shape.markingColor),
                                  V(c0 + r0 * (offset + mw), up, {1, 0}, shape.markingColor),
                                  V(c1 + r1 * (offset + mw), up, {1, 1}, shape.markingColor),
                                  V(c1 + r1 * (offset - mw), up, {0, 1}, shape.markingColor));
                }
                s = e;
            }
        }
    };
    const int lanes = std::max(shape.laneCount, 1);
    for (int lane = 1; lane < lanes; ++lane) {
        // A 6 m road with 3 lanes gets lines at -1 and +1.
        line(-half + shape.width * static_cast<float>(lane) / static_cast<float>(lanes), true);
    }
    if (shape.edgeLines) {
        // Set in by a full marking width, so a 0.15 m line covers 0.075 to 0.225 m from the edge.
        line(-half + shape.markingWidth, false);
        line(half - shape.markingWidth, false);
    }
    return mesh;
}

// `into` and `part` must be different meshes, since the indices of `part` are read while those of
// `into` grow.
void Append(Mesh& into, const Mesh& part, const Matrix4& transform, const Color& tint) {
    const auto first = static_cast<uint32_t>(into.vertices.size());
    // The inverse transpose keeps normals perpendicular to the surface under uneven scaling:
    // scaling X by 2 turns the direction (1, 1, 0) into (0.5, 1, 0). It needs an invertible
    // transform, so no axis may be scaled to zero.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    into.vertices.reserve(into.vertices.size() + part.vertices.size());
    for (const MeshVertex& source : part.vertices) {
        MeshVertex v = source;
        v.position = Vector3(transform * glm::vec4(source.position, 1.0f));
        v.normal = Normalized(normalMatrix * source.normal);
        v.color = Color(source.color.r * tint.r, source.color.g * tint.g, source.color.b * tint.b,
                        source.color.a * tint.a);
        into.vertices.push_back(v);
    }
    // A mirroring transform turns the winding inside out: re-wind each triangle by its normal.
    into.indices.reserve(into.indices.size() + part.indices.size());
    // Indices left over after the last full triangle are dropped.
    for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
        const uint32_t a = first + part.indices[i], b = first + part.indices[i + 1], c = first + part.indices[i + 2];
        const Vector3 n = into.vertices[a].normal + into.vertices[b].normal + into.vertices[c].normal;
        into.AddTriangle(a, b, c, n);
    }
}

// Read from right to left, a point is scaled, then rotated, then moved: with scale 2, no rotation
// and position (5, 0, 0), the point (1, 0, 0) ends up at (7, 0, 0).
Matrix4 Placement(const Vector3& position, const Vector3& eulerDegrees, const Vector3& scale) {
    Matrix4 m = glm::translate(Matrix4(1.0f), position);
    m = m * glm::mat4_cast(Euler(eulerDegrees));
    return glm::scale(m, scale);
}

// Callers asking for the same name share one mesh, so changing its vertices changes it for
// everyone. The transparent comparator lets the lookup use the string_view without building a
// string.
std::shared_ptr<Mesh> BuiltIn(std::string_view name) {
    static std::map<std::string, std::shared_ptr<Mesh>, std::less<>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::shared_ptr<Mesh> mesh;
    if (name == "Box") mesh = Box();
    else if (name == "RoundedBox") mesh = RoundedBox();
    else if (name == "Cylinder") mesh = Cylinder();
    else if (name == "Sphere") mesh = Sphere();
    else if (name == "Plane") mesh = Plane();
    else if (name == "Quad") mesh = Quad();
    else if (name == "Wedge") mesh = Wedge();
    // Unknown names aren't stored, so the cache holds no null entries.
    if (mesh) cache.emplace(std::string(name), mesh);
    return mesh;
}

}  // namespace Engine::MeshFactory
