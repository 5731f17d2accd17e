/*
 * Builds triangle meshes on the CPU and summarises them: bounds, whether the data is valid, and
 * how uniform each triangle's normals are. Quads go through AddTriangle, which fixes the winding
 * from the given normal, so callers need not order corners by facing. Destroying a mesh also
 * releases its GPU objects.
 */
#include "engine/render/Mesh.h"

#include <cmath>

#include "engine/render/GpuResources.h"

namespace Engine {

bool EvenNormals(const Vector3& a, const Vector3& b, const Vector3& c) {
    // cos 10°, on normals of any length.
    constexpr float kEven = 0.985f;
    auto even = [](const Vector3& p, const Vector3& q) {
        const float lengths = glm::length(p) * glm::length(q);
        // Scaling the threshold by both lengths avoids normalising; a zero-length normal counts as
        // uneven.
        return lengths > 0.0f && glm::dot(p, q) >= kEven * lengths;
    };
    // All three pairs are needed: normals 8° either side of a are each close to it but 16° apart.
    return even(a, b) && even(a, c) && even(b, c);
}

uint32_t Mesh::AddVertex(const MeshVertex& vertex) {
    vertices.push_back(vertex);
    return static_cast<uint32_t>(vertices.size() - 1);
}

void Mesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c, const Vector3& normal) {
    // Coordinates are left-handed (X right, Y up, Z forward): a triangle appears counter-clockwise
    // from its front side when the plain cross product points away from the viewer, into the face.
    const Vector3 pa = vertices[a].position;
    const Vector3 cross = glm::cross(vertices[b].position - pa, vertices[c].position - pa);
    // For corners (0,0,0), (1,0,0), (0,1,0) the cross product is (0,0,1): a normal of (0,0,-1)
    // keeps the order, (0,0,1) swaps b and c.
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

const MeshSummary& Mesh::Summary() {
    // The result is cached per version, so edits show here only once version_ has changed.
    if (summaryVersion_ == version_) return summary_;
    summaryVersion_ = version_;
    summary_ = MeshSummary{};
    const auto [low, high] = Bounds();
    summary_.low = low;
    summary_.high = high;
    for (const MeshVertex& v : vertices) {
        if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y) || !std::isfinite(v.position.z)) {
            summary_.finite = false;
            break;
        }
    }
    const size_t count = vertices.size();
    for (const uint32_t index : indices) {
        if (index >= count) {
            summary_.indicesInRange = false;
            summary_.faceted = false;
            summary_.evenNormals = false;
            // Leaves before the loop below, which would read normals outside the vertex array.
            return summary_;
        }
    }
    // Stops once both flags are false, and skips leftover indices: with 7, only the triangles at 0
    // and 3 are read.
    for (size_t i = 0; i + 2 < indices.size() && (summary_.faceted || summary_.evenNormals); i += 3) {
        const Vector3& a = vertices[indices[i]].normal;
        const Vector3& b = vertices[indices[i + 1]].normal;
        const Vector3& c = vertices[indices[i + 2]].normal;
        if (b != a || c != a) summary_.faceted = false;
        if (summary_.evenNormals && !EvenNormals(a, b, c)) summary_.evenNormals = false;
    }
    return summary_;
}

Mesh::~Mesh() { GpuResources::ReleaseMesh(*this); }

}  // namespace Engine
