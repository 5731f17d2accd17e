/*
 * Registers the terrain component and exposes its size to field reflection.
 */
#include "core/Terrain.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"

ENGINE_REGISTER_COMPONENT(Terrain);

void Terrain::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("size", size);
}
