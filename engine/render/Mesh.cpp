#include "engine/render/Mesh.h"

#include "engine/render/GpuResources.h"

namespace Engine {

uint32_t Mesh::AddVertex(const MeshVertex& vertex) {
    vertices.push_back(vertex);
    return static_cast<uint32_t>(vertices.size() - 1);
}

void Mesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c, const Vector3& normal) {
    // Coordinates are left-handed (X right, Y up, Z forward): a triangle appears counter-clockwise
    // from its front side when the plain cross product points away from the viewer, into the face.
    const Vector3 pa = vertices[a].position;
    const Vector3 cross = glm::cross(vertices[b].position - pa, vertices[c].position - pa);
    if (glm::dot(cross, normal) > 0.0f) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
}

void Mesh::AddQuad(const MeshVertex& v0, const MeshVertex& v1, const MeshVertex& v2, const MeshVertex& v3) {
    const uint32_t a = AddVertex(v0), b = AddVertex(v1), c = AddVertex(v2), d = AddVertex(v3);
    AddTriangle(a, b, c, v0.normal);
    AddTriangle(a, c, d, v0.normal);
}

std::pair<Vector3, Vector3> Mesh::Bounds() const {
    if (vertices.empty()) return {Vector3(0.0f), Vector3(0.0f)};
    Vector3 low = vertices[0].position, high = low;
    for (const MeshVertex& v : vertices) {
        low = glm::min(low, v.position);
        high = glm::max(high, v.position);
    }
    return {low, high};
}

Mesh::~Mesh() { GpuResources::ReleaseMesh(*this); }

}  // namespace Engine
