/*
 * Collects coloured parts into one mesh until Finish hands it over. Boxes, rounded boxes,
 * cylinders, spheres and wedges are made as meshes and go through Add, which places them and
 * applies the floor. Frustum, Cone and Quad compute their corners and write to the mesh directly.
 * Detail lowers the segment counts before a part is made.
 */
#include "road/ModelBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "engine/render/MeshFactory.h"

using namespace Engine;

namespace {

// Unit primitives by shape and tessellation, made once.
const Mesh& UnitPrimitive(char shape, int rings, int segments) {
    static std::map<std::tuple<char, int, int>, std::shared_ptr<Mesh>> cache;
    // The key holds all that shapes the mesh; size and colour are applied later by Add. Entries
    // are never erased, so the returned reference stays valid.
    auto& slot = cache[{shape, rings, segments}];
    if (!slot) {
        switch (shape) {
            case 'c': slot = MeshFactory::Cylinder(segments); break;
            case 's': slot = MeshFactory::Sphere(rings, segments); break;
            case 'w': slot = MeshFactory::Wedge(); break;
            default: slot = MeshFactory::Box(); break;
        }
    }
    return *slot;
}

}  // namespace

ModelBuilder::ModelBuilder(ModelDetail detail) : mesh_(std::make_shared<Mesh>()), detail_(detail) {}

int ModelBuilder::Segments(int wanted, int least, const Vector3& size) const {
    // A count already at or under the minimum is returned unchanged, not raised to it.
    if (detail_ == ModelDetail::Full || wanted <= least) return wanted;
    // Absolute values let a negative size count by its extent.
    const float largest = std::max({std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)});
    if (largest > kKeepsDetail) return wanted;
    // Keeps three fifths, rounded up: 12 segments become 40 / 5 = 8, and 8 become 28 / 5 = 5. The
    // result never falls under `least`.
    return std::max(least, (wanted * 3 + 4) / 5);
}

void ModelBuilder::Box(const Vector3& centre, const Vector3& size, const Color& color, const Vector3& euler) {
    if (keepNothing_) return;
    Add(UnitPrimitive('b', 0, 0), MeshFactory::Placement(centre, euler, size), color);
}

void ModelBuilder::Rounded(const Vector3& centre, const Vector3& size, float radius, const Color& color,
                           const Vector3& euler, int segments) {
    if (keepNothing_) return;
    if (detail_ == ModelDetail::Far) segments = std::min(segments, 1);
    // Made at its real size for each call, not scaled from a cached unit shape, since uneven
    // scaling would distort the edge radius. The placement therefore carries no size.
    const auto part = MeshFactory::RoundedBox(size, radius, segments);
    Add(*part, MeshFactory::Placement(centre, euler), color);
}

void ModelBuilder::Cylinder(const Vector3& centre, const Vector3& size, const Color& color, const Vector3& euler,
                            int segments) {
    if (keepNothing_) return;
    Add(UnitPrimitive('c', 0, Segments(segments, 4, size)), MeshFactory::Placement(centre, euler, size), color);
}

void ModelBuilder::Sphere(const Vector3& centre, const Vector3& size, const Color& color, int rings, int segments,
                          const Vector3& euler) {
    if (keepNothing_) return;
    Add(UnitPrimitive('s', Segments(rings, 3, size), Segments(segments, 5, size)), MeshFactory::Placement(centre, euler, size),
        color);
}

void ModelBuilder::Wedge(const Vector3& base, const Vector3& size, const Color& color, const Vector3& euler) {
    if (keepNothing_) return;
    Add(UnitPrimitive('w', 0, 0), MeshFactory::Placement(base, euler, size), color);
}

void ModelBuilder::Frustum(const Vector3& base, const Vector2& bottom, const Vector2& top, float height, float topShift,
                           const Color& color) {
    if (keepNothing_) return;
    // The top's centre; moving it along Z slants the front and back faces while both rims stay
    // level.
    const Vector3 tc = base + Vector3(0, height, topShift);
    // Both rims list their corners in the same order, so b[i] lies under t[i] and each side joins
    // two neighbouring pairs.
    const Vector3 b[4] = {base + Vector3(-bottom.x, 0, -bottom.y) * 0.5f, base + Vector3(bottom.x, 0, -bottom.y) * 0.5f,
                          base + Vector3(bottom.x, 0, bottom.y) * 0.5f, base + Vector3(-bottom.x, 0, bottom.y) * 0.5f};
    const Vector3 t[4] = {tc + Vector3(-top.x, 0, -top.y) * 0.5f, tc + Vector3(top.x, 0, -top.y) * 0.5f,
                          tc + Vector3(top.x, 0, top.y) * 0.5f, tc + Vector3(-top.x, 0, top.y) * 0.5f};
    const Vector3 centre = (base + tc) * 0.5f;
    auto face = [&](const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3) {
        Vector3 n = Normalized(glm::cross(p1 - p0, p3 - p0));
        // The cross product may point either way depending on corner order. A normal that points
        // towards the middle of the body is flipped, so every face looks outward.
        if (glm::dot(n, (p0 + p1 + p2 + p3) * 0.25f - centre) < 0.0f) n = -n;
        Quad(p0, p1, p2, p3, n, color);
    };
    face(b[0], b[1], t[1], t[0]);
    face(b[1], b[2], t[2], t[1]);
    face(b[2], b[3], t[3], t[2]);
    face(b[3], b[0], t[0], t[3]);
    face(t[0], t[1], t[2], t[3]);
    face(b[0], b[3], b[2], b[1]);
}

void ModelBuilder::Cone(const Vector3& base, float diameter, float height, const Color& color, int segments) {
    if (keepNothing_) return;
    // The outer limit of 3 catches callers that ask for fewer sides, which could not enclose a
    // cone.
    segments = std::max(Segments(segments, 5, Vector3(diameter, height, diameter)), 3);
    const float r = diameter * 0.5f;
    const Vector3 apex = base + Vector3(0, height, 0);
    // Tilt of the side normals above the horizontal. Diameter 2 and height 1 give 45 degrees; a
    // tall, thin cone gives nearly 0, so its sides face almost straight out.
    const float slant = std::atan2(r, height);
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2.0f * Mathf::PI * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vector3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
        const Vector3 mid = Normalized(d0 + d1);
        const Vector3 n = Normalized(mid * std::cos(slant) + Vector3(0, std::sin(slant), 0));
        // Each side has three vertices of its own, apex included, because all three carry that
        // side's flat normal. No bottom disc is made.
        MeshVertex v[3];
        v[0].position = base + d0 * r;
        v[1].position = base + d1 * r;
        v[2].position = apex;
        for (MeshVertex& x : v) {
            x.normal = n;
            x.color = color;
        }
        const uint32_t a = mesh_->AddVertex(v[0]), b = mesh_->AddVertex(v[1]), c = mesh_->AddVertex(v[2]);
        mesh_->AddTriangle(a, b, c, n);
    }
}

void ModelBuilder::Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& normal,
                        const Color& color) {
    if (keepNothing_) return;
    MeshVertex v[4];
    const Vector3 corners[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
        v[i].position = corners[i];
        v[i].normal = normal;
        v[i].color = color;
    }
    mesh_->AddQuad(v[0], v[1], v[2], v[3]);
}

void ModelBuilder::Add(const Mesh& part, const Matrix4& placement, const Color& color) {
    // Tested here as well because Add can be called directly with any mesh.
    if (keepNothing_) return;
    const size_t first = mesh_->indices.size();
    const auto firstVertex = static_cast<uint32_t>(mesh_->vertices.size());
    MeshFactory::Append(*mesh_, part, placement, color);
    // ClearFloor's -1e30 counts as no floor; the slightly higher limit avoids an exact float
    // comparison.
    if (floor_ <= -1e29f) return;
    // Keep the part's triangles that reach above the floor, then only the vertices they use.
    std::vector<uint32_t>& indices = mesh_->indices;
    std::vector<MeshVertex>& vertices = mesh_->vertices;
    size_t kept = first;
    for (size_t i = first; i + 2 < indices.size(); i += 3) {
        const auto below = [&](size_t k) { return vertices[indices[k]].position.y < floor_; };
        // A triangle that crosses the floor is kept whole, not cut, and a corner exactly at the
        // floor height counts as above it.
        if (below(i) && below(i + 1) && below(i + 2)) continue;
        // Kept triangles slide down over dropped ones. `kept` never passes `i`, so no unread index
        // is overwritten.
        for (size_t k = 0; k < 3; ++k) indices[kept + k] = indices[i + k];
        kept += 3;
    }
    indices.resize(kept);
    constexpr uint32_t kUnused = ~0u;
    // Covers only the vertices this part added; earlier parts keep their numbering. Used entries
    // are first marked 0, then given their new index.
    std::vector<uint32_t> remap(vertices.size() - firstVertex, kUnused);
    for (size_t i = first; i < indices.size(); ++i) {
        if (indices[i] >= firstVertex) remap[indices[i] - firstVertex] = 0;
    }
    uint32_t next = firstVertex;
    for (size_t v = 0; v < remap.size(); ++v) {
        if (remap[v] == kUnused) continue;
        // Moves used vertices together in their old order. If vertices 100 to 104 were added and
        // 101 and 103 are unused, then 102 becomes 101, 104 becomes 102 and the array ends at 103
        // entries.
        vertices[next] = vertices[firstVertex + v];
        remap[v] = next++;
    }
    vertices.resize(next);
    for (size_t i = first; i < indices.size(); ++i) {
        // Must follow the renumbering, as the indices still hold the old vertex numbers until
        // here.
        if (indices[i] >= firstVertex) indices[i] = remap[indices[i] - firstVertex];
    }
}

std::shared_ptr<Mesh> ModelBuilder::Finish() {
    auto out = std::move(mesh_);
    // The move leaves mesh_ empty, and Target and the part methods dereference it, so a new mesh
    // is set at once. Detail, floor and the KeepNothing state carry over to the next model.
    mesh_ = std::make_shared<Mesh>();
    return out;
}
