#pragma once
// Triangle mesh data on the CPU, uploaded to the GPU by the renderer on first use and again
// after MarkChanged(). Meshes are shared between renderers through std::shared_ptr.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Math.h"

namespace Engine {

struct MeshVertex {
    Vector3 position{0.0f};
    Vector3 normal{0.0f, 1.0f, 0.0f};
    Vector2 uv{0.0f};
    /// Per-vertex tint, multiplied with the material colour (lane markings use it).
    Color color = Color::White();
};

/// What the renderer needs to know of a mesh's data before drawing it (see Mesh::Summary).
struct MeshSummary {
    /// Axis-aligned bounds of the vertices.
    Vector3 low{0.0f};
    Vector3 high{0.0f};
    /// Every vertex position is a finite number.
    bool finite = true;
    /// Every index names a vertex.
    bool indicesInRange = true;
    /// The three corners of every triangle share one normal (flat-shaded): lighting per vertex
    /// then looks exactly like lighting per pixel.
    bool faceted = true;
    /// The corner normals of every triangle lie within about ten degrees of each other (a flat or
    /// gently curved surface such as a road): lit per vertex, it looks as lit per pixel.
    bool evenNormals = true;
};

/// Whether three corner normals (of any length) lie within about ten degrees of each other.
bool EvenNormals(const Vector3& a, const Vector3& b, const Vector3& c);

class Mesh {
public:
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;

    /// Adds a triangle, wound so that it faces along `normal` (front faces are drawn).
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c, const Vector3& normal);
    /// Adds a flat quad of four corners in order around its edge, facing along `normal`.
    void AddQuad(const MeshVertex& v0, const MeshVertex& v1, const MeshVertex& v2, const MeshVertex& v3);
    uint32_t AddVertex(const MeshVertex& vertex);

    size_t TriangleCount() const { return indices.size() / 3; }
    /// Axis-aligned bounds of the vertices (min, max).
    std::pair<Vector3, Vector3> Bounds() const;

    /// Bounds and checks of the data, worked out again only after MarkChanged().
    const MeshSummary& Summary();

    /// The GPU copy is rebuilt before the next draw.
    void MarkChanged() { ++version_; }
    uint32_t Version() const { return version_; }

    // GPU handles, owned by the renderer (0 = not uploaded).
    uint32_t gpuVao = 0;
    uint32_t gpuVbo = 0;
    uint32_t gpuIbo = 0;
    uint32_t gpuVersion = 0;
    uint32_t gpuIndexCount = 0;
    /// GL context the handles belong to (see GpuResources).
    uint32_t gpuContext = 0;

    ~Mesh();

private:
    uint32_t version_ = 1;
    uint32_t summaryVersion_ = 0;
    MeshSummary summary_;
};

}  // namespace Engine
