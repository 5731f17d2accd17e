/*
 * Ties a mesh and a material to a scene object and hands itself to the render system while
 * enabled. The mesh comes either from code or from the built-in shape named in `mesh`, which is
 * looked up when first needed and again after the name changes.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/platform/Log.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(MeshRenderer);

void Material::Reflect(FieldVisitor& v) {
    v("color", color);
    v("emissive", emissive);
    v("texture", texture);
    v("tiling", tiling);
    v("unlit", unlit);
    v("shader", shader);
}

void MeshRenderer::Reflect(FieldVisitor& v) {
    v("mesh", mesh);
    v("material", material);
    v("castShadows", castShadows);
    v("isStatic", isStatic);
}

void MeshRenderer::OnValidate() {
    if (!custom_ && !MeshFactory::BuiltIn(mesh)) {
        Log::Error("MeshRenderer on '" + gameObject()->Name() + "': unknown mesh \"" + mesh +
                   "\"; use Box, Cylinder, Sphere, Plane, Quad or Wedge");
    }
}

Mesh* MeshRenderer::GetMesh() {
    if (custom_) return meshData_.get();
    // The null test also covers a custom mesh that was taken away again with SetMesh(nullptr): the
    // name may be unchanged, yet the built-in has to be fetched.
    if (!meshData_ || resolvedName_ != mesh) {
        meshData_ = MeshFactory::BuiltIn(mesh);
        resolvedName_ = mesh;
    }
    return meshData_.get();
}

Mesh* MeshRenderer::MeshSeenFrom(const Vector3& eye) {
    // The distance stays squared, as the switch to the far mesh compares squares and needs no
    // root.
    const Vector3 offset = transform().Position() - eye;
    return MeshAtSquaredDistance(glm::dot(offset, offset));
}

void MeshRenderer::OnEnable() {
    if (auto* system = GetWorld().GetSystem<RenderSystem>()) system->Add(this);
}

void MeshRenderer::OnDisable() {
    if (auto* system = GetWorld().GetSystem<RenderSystem>()) system->Remove(this);
}

}  // namespace Engine
