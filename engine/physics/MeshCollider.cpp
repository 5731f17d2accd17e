/*
 * Keeps a collider's vertices and triangle indices; both setters end in SetMesh, which replaces
 * the two lists together and then calls ShapeChanged.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/platform/Log.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(MeshCollider);

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    ShapeChanged();
}

void MeshCollider::SetTriangleList(const std::vector<Vector3>& corners) {
    if (corners.size() % 3 != 0) {
        Log::Error("MeshCollider on '" + gameObject()->Name() + "': SetTriangleList got " +
                   std::to_string(corners.size()) + " corners, not a multiple of 3; the last " +
                   std::to_string(corners.size() % 3) + " are left out");
    }
    // The remainder drops the incomplete triangle: 7 corners give 6 indices, 0 to 5. The seventh
    // corner still goes into vertices_, but no index refers to it.
    std::vector<int> triangles(corners.size() - corners.size() % 3);
    for (size_t i = 0; i < triangles.size(); ++i) triangles[i] = static_cast<int>(i);
    SetMesh(corners, std::move(triangles));
}

void MeshCollider::Reflect(FieldVisitor& v) {
    Collider::Reflect(v);
    v("vertices", vertices_);
    v("triangles", triangles_);
}

}  // namespace Engine
