/*
 * Two components that enlist with their world's RenderSystem while enabled and leave it when
 * disabled; a world without that system is simply skipped. Their fields are filled through
 * Reflect, after which OnValidate can report a sprite name that leads nowhere.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/platform/Log.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(SpriteRenderer);
ENGINE_REGISTER_COMPONENT(BlobShadow);

void SpriteRenderer::Reflect(FieldVisitor& v) {
    v("sprite", sprite);
    v("color", color);
    v("size", size);
}

void SpriteRenderer::OnValidate() {
    // This lookup may already load the PNG from disk, so later ones find it in the registry.
    if (!SpriteRegistry::Instance().Find(sprite)) {
        Log::Error("SpriteRenderer on '" + gameObject()->Name() + "': no sprite named \"" + sprite +
                   "\"; register it with SpriteRegistry first");
    }
}

// Comparing names spares a registry lookup per call. The answer, found or null, is kept until the
// name differs.
const Sprite* SpriteRenderer::GetSprite() {
    if (resolvedName_ != sprite) {
        resolved_ = SpriteRegistry::Instance().Find(sprite);
        resolvedName_ = sprite;
    }
    return resolved_;
}

void SpriteRenderer::OnEnable() {
    if (auto* system = GetWorld().GetSystem<RenderSystem>()) system->Add(this);
}

void SpriteRenderer::OnDisable() {
    if (auto* system = GetWorld().GetSystem<RenderSystem>()) system->Remove(this);
}

void BlobShadow::Reflect(FieldVisitor& v) {
    v("size", size);
    v("offsetY", offsetY);
    v("opacity", opacity);
}

void BlobShadow::OnEnable() {
    if (auto* system = GetWorld().GetSystem<RenderSystem>()) system->Add(this);
}

void BlobShadow::OnDisable() {
    if (auto* system = GetWorld().GetSystem<RenderSystem>()) system->Remove(this);
}

}  // namespace Engine
