/*
 * Registers the light component, exposes its fields to reflection, and adds it to the world's
 * RenderSystem on enabling and removes it on disabling; without that system both hooks do nothing.
 */
#include "engine/render/Light.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/World.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(Light);

void Light::Reflect(FieldVisitor& v) {
    v("color", color);
    v("intensity", intensity);
    v("ambient", ambient);
    v("shadows", shadows);
}

void Light::OnEnable() {
    if (auto* system = GetWorld().GetSystem<RenderSystem>()) system->Add(this);
}

void Light::OnDisable() {
    if (auto* system = GetWorld().GetSystem<RenderSystem>()) system->Remove(this);
}

}  // namespace Engine
