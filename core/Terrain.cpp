#include "core/Terrain.h"

#include "engine/ComponentRegistry.h"
#include "engine/Reflection.h"

ENGINE_REGISTER_COMPONENT(Terrain);

void Terrain::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("size", size);
}
