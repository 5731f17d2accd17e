#pragma once
// A static triangle mesh collider: the road surface and the ground. The triangles are authored
// (`vertices` and `triangles`, three vertex indices per triangle) or set from code, as the road
// mesh built from the spline is. Triangle meshes never move with a body: one found on a body's
// object is refused with an error line (use a ConvexHullCollider there).

#include <vector>

#include "engine/physics/Collider.h"

namespace Engine {

class MeshCollider : public Collider {
public:
    ColliderShape Shape() const override { return ColliderShape::Mesh; }

    const std::vector<Vector3>& Vertices() const { return vertices_; }
    /// Three indices into Vertices() per triangle.
    const std::vector<int>& Triangles() const { return triangles_; }
    int TriangleCount() const { return static_cast<int>(triangles_.size() / 3); }

    /// Indexed triangles (object space, before the object's scale, offset by `center`). A bad
    /// index or a count that is not a multiple of 3 is reported when the mesh joins, and the mesh
    /// is then left out.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
    /// A plain triangle list: every three corners make one triangle (a remainder is reported and
    /// left out).
    void SetTriangleList(const std::vector<Vector3>& corners);

    void Reflect(FieldVisitor& v) override;

private:
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
};

}  // namespace Engine
