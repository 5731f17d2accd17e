#pragma once
// Draws a mesh with a material at its object's placement while it is active and enabled.
// The mesh is a built-in shape named in `mesh` ("Box", "Cylinder", …) or one set in code.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace Engine {

class MeshRenderer : public Component {
public:
    /// Built-in mesh name; ignored once SetMesh gave a mesh.
    std::string mesh = "Box";
    Material material;
    /// Drawn into the shadow map when hard shadows are on.
    bool castShadows = true;
    /// Never moves, nor changes mesh or material, once enabled: the renderer merges it with its
    /// static neighbours of the same material into one mesh per area (static batching). Scenery.
    bool isStatic = false;

    void Reflect(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnValidate() override;

    /// Replaces the mesh (shared; the renderer keeps it alive).
    void SetMesh(std::shared_ptr<Mesh> custom) {
        meshData_ = std::move(custom);
        custom_ = meshData_ != nullptr;
    }
    /// The mesh drawn: the one set in code, else the built-in named by `mesh`.
    Mesh* GetMesh();

    /// A cheaper stand-in (fewer segments, no small details) drawn instead of the mesh once the
    /// camera is at least `distance` metres from this object's origin; nullptr (or a distance of
    /// 0 or less) draws the mesh at every distance; an empty one draws nothing from that far.
    /// Chosen each frame by the camera's culling pass; shared, the renderer keeps it alive.
    void SetFarMesh(std::shared_ptr<Mesh> far, float distance) {
        farMesh_ = std::move(far);
        farDistance_ = distance;
    }
    /// The mesh drawn seen from `eye`.
    Mesh* MeshSeenFrom(const Vector3& eye);
    /// The mesh drawn with the camera `squaredDistance` (metres squared) from this object's origin.
    Mesh* MeshAtSquaredDistance(float squaredDistance) {
        if (!farMesh_ || !(farDistance_ > 0.0f) || squaredDistance < farDistance_ * farDistance_) return GetMesh();
        return farMesh_.get();
    }
    Mesh* FarMesh() const { return farMesh_.get(); }
    float FarDistance() const { return farDistance_; }

    int registrySlot = -1;
    // Render system bookkeeping: the static area it was merged into, whether it is drawn as
    // part of a merged mesh, and whether the reason it can't be drawn was already logged.
    int64_t staticCell = 0;
    bool staticRegistered = false;
    bool staticMerged = false;
    bool problemReported = false;

private:
    std::shared_ptr<Mesh> meshData_;
    std::shared_ptr<Mesh> farMesh_;
    float farDistance_ = 0.0f;
    std::string resolvedName_;
    bool custom_ = false;
};

}  // namespace Engine
